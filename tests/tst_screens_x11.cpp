// Each screen of a test on a real X server, reached with real pointer clicks and
// typed text. Writes a screenshot of every screen into the build tree (screens/)
// for people to look at, and checks what the X server and the pixels show.
#include "support/AppFixture.h"
#include "support/ScoreList.h"
#include "support/XTools.h"

#include <QDir>
#include <QMenu>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// Counts exact matches only, so blended edge pixels don't count. QRect's bottom and right are the
// last row and column inside the area, hence the <= in both loops.
int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeTestOnScreen();

private:
    QImage shoot(const QString& name);
    // The default point stands for the widget's centre; a negative x is what selects it.
    void clickAt(QWidget* w, QPoint local = QPoint(-1, -1));
    QDir dir;
};

void ScreensTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    dir.setPath(QStringLiteral(VELK_SCREENSHOT_DIR));
    // Creates the folder itself, with its parents; one that exists already is fine.
    QVERIFY(dir.mkpath(QStringLiteral(".")));
    InstallFontStandIns();
}

// Returns the very image it saves, so the pixel checks look at what people will see in the file.
QImage ScreensTest::shoot(const QString& name)
{
    const QImage image = settledScreen();
    image.save(dir.filePath(name + QStringLiteral(".png")));
    return image;
}

void ScreensTest::clickAt(QWidget* w, QPoint local)
{
    if (local.x() < 0)
        local = w->rect().center();
    xClickAt(w->mapToGlobal(local));
}

void ScreensTest::wholeTestOnScreen()
{
    // The services are declared before the fixture, which gets only a bare pointer to them, so
    // they outlive it.
    const auto services = CreateSystemServices();
    AppFixture app({}, {}, services.get());
    TForm1& f = *app.form;
    f.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    const QString id = QString::number(f.winId());
    // With -notype the output has no property type and can be compared whole. WM_NAME below is
    // printed with its type, so only the quoted title is looked for.
    QCOMPARE(runXTool(QStringLiteral("xprop"), {u"-id"_s, id, u"-notype"_s, u"_NET_WM_NAME"_s})
                 .trimmed(),
        QStringLiteral("_NET_WM_NAME = \"VELK - Анкета Тарлена\""));
    QVERIFY(runXTool(QStringLiteral("xprop"), {u"-id"_s, id, u"WM_NAME"_s})
                .contains(QStringLiteral("\"VELK - Анкета Тарлена\"")));

    QImage image = shoot(QStringLiteral("1-sign-in"));
    // An empty raised panel: nothing of the test panel shows through.
    const QRect instr(f.gbInstr->mapTo(&f, QPoint(0, 0)), f.gbInstr->size());
    QCOMPARE(countColour(image, instr, clWhite), 0);

    // The window menu by a right click, "О программе" by a click on it.
    clickAt(&f, QPoint(500, 500));
    // Button 3 is the right one; it is pressed where the click before has left the pointer.
    runXTool(QStringLiteral("xdotool"), {u"click"_s, u"3"_s});
    QTRY_VERIFY(app.menu()->openPopup());
    QMenu* popup = app.menu()->openPopup();
    QAction* about = popup->actions().last();
    QCOMPARE(about->text(), QStringLiteral("О программе"));
    clickAt(popup, popup->actionGeometry(about).center());
    QTRY_VERIFY(app.about->isVisible());
    image = shoot(QStringLiteral("2-about"));

    clickAt(app.about->OKButton);
    QTRY_COMPARE(f.ScreenState(), ssSubject);
    // xdotool types into whatever has the focus, so typing must wait for the field.
    QTRY_VERIFY(f.EditUser->hasFocus());
    runXTool(QStringLiteral("xdotool"), {u"type"_s, u"--delay"_s, u"30"_s, u"123"_s});
    clickAt(f.EditPassword);
    runXTool(QStringLiteral("xdotool"), {u"type"_s, u"--delay"_s, u"30"_s, u"bdfyjd"_s});
    // The Latin keys come out as the Russian letters in the same places: b gives и, d gives в, f
    // gives а, y gives н and j gives о.
    QTRY_COMPARE(f.EditPassword->text(), QStringLiteral("иванов"));
    QCOMPARE(f.EditUser->text(), QStringLiteral("123"));
    shoot(QStringLiteral("3-subject"));

    clickAt(f.BtnEnter);
    QTRY_COMPARE(f.ScreenState(), ssInstructions);
    image = shoot(QStringLiteral("4-instruction"));
    // The same rectangle had no white pixel at sign-in; now more than half of it must be white.
    QVERIFY(countColour(image, instr, clWhite) > instr.width() * instr.height() / 2);

    clickAt(f.bbTest);
    QTRY_COMPARE(f.ScreenState(), ssTesting);
    // The index into RatingButtons is the rating itself, as the status bar confirms.
    clickAt(f.RatingButtons[4]);
    QTRY_COMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ: 4"));
    image = shoot(QStringLiteral("5-item"));
    auto area = [&](QWidget* w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };
    // A red mark must show on the chosen button and none on another; its exact shape is left open.
    QVERIFY(countColour(image, area(f.RatingButtons[4]), clRed) > 20);
    QCOMPARE(countColour(image, area(f.RatingButtons[2]), clRed), 0);

    clickAt(f.sbEnterTask);
    QTRY_COMPARE(f.ItemNumber(), 2);
    // Real clicks have covered one item; the fixture answers the rest to reach the last screen.
    app.answerAll(workedExampleRating);
    QCOMPARE(f.ScreenState(), ssCompleted);
    image = shoot(QStringLiteral("6-thank-you"));
    QCOMPARE(countColour(image, area(f.RatingButtons[4]), clRed), 0); // the answer box is gone
}

QTEST_MAIN(ScreensTest)
#include "tst_screens_x11.moc"
