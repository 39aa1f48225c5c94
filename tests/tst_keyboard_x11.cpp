// The keyboard map under real X key events (xdotool) on a server of the test's own,
// with the real system services: physical keys whatever the modifiers, keypad
// keys, auto-repeat, and a whole test taken from the keyboard alone, its finishing
// sound recorded from the sound server's null sink.
#include "support/AppFixture.h"
#include "support/ScoreList.h"
#include "support/XTools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Counts key presses, and how many of them were auto-repeated, that reach a window.
class KeyCounter : public QObject {
public:
    int presses = 0;
    int repeats = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            ++presses;
            if (static_cast<QKeyEvent*>(event)->isAutoRepeat())
                ++repeats;
        }
        return false;
    }
};

// Digits of the main row by X key code: 1 is 10, 5 is 14.
QString digitKey(int n)
{
    return QString::number(9 + n);
}

} // namespace

class KeyboardX11Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void ratingKeysFollowPhysicalKeys();
    void heldEnterMovesOneItem();
    void wholeTestFromKeyboard();

private:
    void startAtItemOne(AppFixture& app);
    std::unique_ptr<SystemServices> services;
};

void KeyboardX11Test::init()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    services = CreateSystemServices();
    runXTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
}

void KeyboardX11Test::startAtItemOne(AppFixture& app)
{
    TForm1& f = *app.form;
    f.activateWindow();
    QTRY_VERIFY(f.isActiveWindow());
    app.toInstructions();
    xKeys({u"F1"_s});
    QTRY_COMPARE(f.ScreenState(), ssTesting);
}

void KeyboardX11Test::ratingKeysFollowPhysicalKeys()
{
    AppFixture app({}, {}, services.get());
    TForm1& f = *app.form;
    startAtItemOne(app);

    xKeys({u"shift+"_s + digitKey(3)});
    QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ: 3"));
    QCOMPARE(int(f.Results.Answers[1]), 1);

    // The keypad's 5, with Num Lock on and off, is no rating key.
    for (int pass = 0; pass < 2; ++pass) {
        xKeys({u"Num_Lock"_s, u"KP_5"_s, u"KP_Begin"_s});
        QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ: 3"));
    }
    xKeys({u"F1"_s}); // F1 does nothing in the item cycle
    QCOMPARE(f.ItemNumber, 1);
    QCOMPARE(f.ScreenState(), ssTesting);

    // Under the Russian desktop layout the digit keys are still the ratings.
    runXTool(QStringLiteral("setxkbmap"), {QStringLiteral("ru")});
    xKeys({digitKey(4)});
    QCOMPARE(int(f.Results.Answers[1]), 2);
    runXTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")});

    xKeys({u"KP_Enter"_s});
    QCOMPARE(f.ItemNumber, 2);
}

void KeyboardX11Test::heldEnterMovesOneItem()
{
    AppFixture app({}, {}, services.get());
    TForm1& f = *app.form;
    startAtItemOne(app);
    xKeys({digitKey(2)});
    KeyCounter counter;
    f.windowHandle()->installEventFilter(&counter);
    runXTool(QStringLiteral("xdotool"), {u"keydown"_s, u"Return"_s});
    QTest::qWait(1500);
    runXTool(QStringLiteral("xdotool"), {u"keyup"_s, u"Return"_s});
    QTest::qWait(200);
    QVERIFY2(counter.repeats > 0, "the X server sent no auto-repeat");
    QCOMPARE(f.ItemNumber, 2);
    QCOMPARE(int(f.Results.Answers[1]), 0);
}

void KeyboardX11Test::wholeTestFromKeyboard()
{
    const QString monitor = qEnvironmentVariable("VELK_PULSE_MONITOR");
    if (monitor.isEmpty())
        QSKIP("needs the sound server of with-servers.sh --pulse");
    QTemporaryDir dir;
    QProcess parec;
    parec.setStandardOutputFile(dir.filePath(QStringLiteral("rec.raw")));
    parec.start(QStringLiteral("parec"),
        {u"--raw"_s, u"--format=s16le"_s, u"--channels=1"_s, u"--rate=22050"_s,
            u"--latency-msec=20"_s, u"-d"_s, monitor});
    QVERIFY(parec.waitForStarted());

    AppFixture app({}, {}, services.get());
    TForm1& f = *app.form;
    f.activateWindow();
    QTRY_VERIFY(f.isActiveWindow());
    QTest::qWait(3000); // the start sound plays out first

    // The window menu from the keyboard; its last item is "О программе".
    xKeys({u"alt+space"_s});
    QTRY_VERIFY(app.menu()->openPopup());
    xKeys({u"Up"_s, u"Return"_s});
    QTRY_VERIFY(app.about->isVisible());
    QTRY_VERIFY(app.about->isActiveWindow());
    xKeys({u"Return"_s});
    QTRY_COMPARE(f.ScreenState(), ssSubject);
    QTRY_VERIFY(f.isActiveWindow());

    xKeys({digitKey(4), digitKey(2), u"Return"_s}); // the name still missing: second field focused
    QCOMPARE(f.ScreenState(), ssSubject);
    QCOMPARE(QApplication::focusWidget(), f.EditPassword);
    xKeys({u"shift+b"_s, u"d"_s, u"f"_s, u"y"_s, u"j"_s, u"d"_s, u"Return"_s});
    QCOMPARE(f.EditUser->text(), QStringLiteral("42"));
    QCOMPARE(f.EditPassword->text(), QStringLiteral("Иванов"));
    QTRY_COMPARE(f.ScreenState(), ssInstructions);

    xKeys({u"F1"_s});
    QTRY_COMPARE(f.ScreenState(), ssTesting);
    QStringList keys;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        keys << digitKey(workedExampleRating(item)) << u"Return"_s;
    runXTool(QStringLiteral("xdotool"), QStringList{u"key"_s, u"--delay"_s, u"12"_s} + keys, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(f.ScreenState(), ssCompleted, 10000);
    QCOMPARE(f.ItemNumber, 113);
    QCOMPARE(allSums(f.Results), WorkedExampleSums);
    QCOMPARE(
        f.mInstruction->Lines().value(3), QStringLiteral("Анкета заполнена. Спасибо за работу."));

    // The finishing sound reached the sound server: the last audible stretch of the
    // recording lasts as long as the sound.
    QTest::qWait(4500);
    parec.terminate();
    parec.waitForFinished();
    QFile file(dir.filePath(QStringLiteral("rec.raw")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    qsizetype last = -1, first = -1;
    for (qsizetype i = raw.size() / 2 - 1; i >= 0; --i) {
        const bool loud = std::abs(int(s[i])) > 600;
        if (loud && last < 0)
            last = i;
        if (last >= 0) {
            if (loud)
                first = i;
            else if (first - i > 22050 / 2)
                break; // half a second of silence before it: the start of this sound
        }
    }
    const double seconds = last < 0 ? 0.0 : double(last - first + 1) / 22050;
    QVERIFY2(seconds > 1.7 && seconds < 2.0, qPrintable(QString::number(seconds)));
}

QTEST_MAIN(KeyboardX11Test)
#include "tst_keyboard_x11.moc"
