// The keyboard map under real X key events (xdotool) on a server of the test's own,
// with the real system services: physical keys whatever the modifiers, keypad
// keys, auto-repeat, and a whole test taken from the keyboard alone, its finishing
// sound recorded from the sound server's null sink.
#include "support/AppFixture.h"
#include "support/ScoreList.h"
#include "support/SoundRecording.h"
#include "support/XTools.h"

#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Counts the auto-repeated key presses that reach a window, and the key's last
// release.
class KeyCounter : public QObject {
public:
    int repeats = 0;
    bool released = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && key->isAutoRepeat())
            ++repeats;
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            released = true;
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
    void latinCodeOnAOneLayoutDesktop();
    void cyrillicOperatorOnAOneLayoutDesktop();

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
    QCOMPARE(int(f.Results().Answers[1]), 1);

    // The keypad's 5, with Num Lock on and off, is no rating key.
    for (int pass = 0; pass < 2; ++pass) {
        xKeys({u"Num_Lock"_s, u"KP_5"_s, u"KP_Begin"_s});
        QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ: 3"));
    }
    xKeys({u"F1"_s}); // F1 does nothing in the item cycle
    QCOMPARE(f.ItemNumber(), 1);
    QCOMPARE(f.ScreenState(), ssTesting);

    // Under the Russian desktop layout the digit keys are still the ratings.
    runXTool(QStringLiteral("setxkbmap"), {QStringLiteral("ru")});
    xKeys({digitKey(4)});
    QCOMPARE(int(f.Results().Answers[1]), 2);
    runXTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")});

    xKeys({u"KP_Enter"_s});
    QCOMPARE(f.ItemNumber(), 2);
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
    QTRY_VERIFY2(counter.repeats >= 10, "the X server sent no auto-repeat");
    runXTool(QStringLiteral("xdotool"), {u"keyup"_s, u"Return"_s});
    QTRY_VERIFY(counter.released);
    QCOMPARE(f.ItemNumber(), 2);
    QCOMPARE(int(f.Results().Answers[1]), 0);
}

void KeyboardX11Test::wholeTestFromKeyboard()
{
    SoundRecording rec;
    if (!rec.start())
        QSKIP("needs the sound server of with-servers.sh --pulse");

    AppFixture app({}, {}, services.get());
    TForm1& f = *app.form;
    QTRY_VERIFY(f.isActiveWindow());
    QVERIFY(rec.waitForSound(1.5) > 1.5); // the start sound, played out
    rec.skipRecorded();

    // The window menu from the keyboard; its last item is "О программе".
    xKeys({u"alt+space"_s});
    QTRY_VERIFY(app.menu()->openPopup());
    xKeys({u"Up"_s, u"Return"_s});
    QTRY_VERIFY(app.about->isVisible());
    QTRY_VERIFY(app.about->isActiveWindow());
    xSend({u"Return"_s}); // OK; the box is gone before the key's release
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
    QCOMPARE(f.ItemNumber(), 113);
    QCOMPARE(allSums(f.Results()), WorkedExampleSums);
    QCOMPARE(
        f.mInstruction->Lines().value(3), QStringLiteral("Анкета заполнена. Спасибо за работу."));

    // The finishing sound reached the sound server: the sound recorded after the
    // start sound lasts as long as the finishing sound.
    const double seconds = rec.waitForSound(1.0);
    QVERIFY2(seconds > 1.7 && seconds < 2.0, qPrintable(QString::number(seconds)));
}

void KeyboardX11Test::latinCodeOnAOneLayoutDesktop()
{
    // A desktop with the US layout alone: the subject's fields type Russian by the
    // physical keys, and the desktop's usual toggle switches that off and on again.
    AppFixture app({}, {}, services.get());
    TForm1& f = *app.form;
    f.activateWindow();
    QTRY_VERIFY(f.isActiveWindow());
    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssSubject);
    xKeys({u"alt+shift"_s, u"shift+a"_s, u"minus"_s, u"1"_s, u"7"_s, u"Tab"_s, u"ctrl+shift"_s,
        u"shift+b"_s, u"d"_s});
    QCOMPARE(f.EditUser->text(), u"A-17"_s);
    QCOMPARE(f.EditPassword->text(), u"Ив"_s);
    // The toggle is the subject stage's: the next operator types as at start.
    xKeys({u"Return"_s});
    QTRY_COMPARE(f.ScreenState(), ssInstructions);
}

void KeyboardX11Test::cyrillicOperatorOnAOneLayoutDesktop()
{
    // The sign-in types the US layout; on a desktop with it alone the toggle switches the
    // program's Russian typing on, so that a Cyrillic name and password can be typed.
    AppFixture app(u"петрова"_s, u"пароль"_s, services.get());
    TForm1& f = *app.form;
    f.activateWindow();
    QTRY_VERIFY(f.isActiveWindow());
    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssSignIn);
    xKeys({u"g"_s});
    QCOMPARE(f.EditUser->text(), u"g"_s); // the US layout first
    xKeys({u"BackSpace"_s, u"alt+shift"_s, u"g"_s, u"t"_s, u"n"_s, u"h"_s, u"j"_s, u"d"_s, u"f"_s});
    QCOMPARE(f.EditUser->text(), u"петрова"_s);
    xKeys({u"Tab"_s, u"g"_s, u"f"_s, u"h"_s, u"j"_s, u"k"_s, u"m"_s, u"Return"_s});
    QTRY_COMPARE(f.ScreenState(), ssSubject);
}

QTEST_MAIN(KeyboardX11Test)
#include "tst_keyboard_x11.moc"
