// Focus, keys, pointer and drawing on a real X server without a window manager,
// with real X events and the activation left to the X server: the About box's
// window menu, focus that stays off hidden controls and covered buttons, keys that
// arrive while no window of the program is active, memos that take no typing, and a
// right click that opens the window menu alone.
#include "support/AboutOkByKey.h"
#include "support/ScoreList.h"
#include "support/XTools.h"

#include <QMenu>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

QPoint centreOf(const QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

bool isPushButton(QWidget* w)
{
    return qobject_cast<QPushButton*>(w) != nullptr;
}

} // namespace

class FocusX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aboutOkLeavesNoButtonFocused_data();
    void aboutOkLeavesNoButtonFocused();
    void enterOnFocusedButtonWithoutActiveWindow();
    void hiddenFieldsTakeNoKeys();
    void aboutBoxHasItsOwnWindowMenu();
    void memosKeepTabAndTakeNoText();
    void statusBarIsOpaque();
    void rightClickOpensOnlyWindowMenu_data();
    void rightClickOpensOnlyWindowMenu();

private:
    void toSubjectStage(AppFixture& app);
    void typeSubject(AppFixture& app, bool withName);
    void leaveNoWindowActive(TForm1& f);
};

void FocusX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InstallFontStandIns();
    runXTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
}

// The window menu's "О программе", then Return on the About box that has taken the
// keyboard by itself.
void FocusX11Test::toSubjectStage(AppFixture& app)
{
    aboutOkByKey(app);
    QCOMPARE(app.form->ScreenState(), ssSubject);
    QTRY_COMPARE(QApplication::focusWidget(), app.form->EditUser);
}

void FocusX11Test::typeSubject(AppFixture& app, bool withName)
{
    QVERIFY(xKeys({u"4"_s, u"2"_s, u"Tab"_s}));
    if (withName)
        QVERIFY(xKeys({u"b"_s, u"d"_s}));
    QCOMPARE(app.form->EditUser->text(), QStringLiteral("42"));
    // The recording services switch no layout: the keys type Latin letters.
    QCOMPARE(app.form->EditPassword->text(), withName ? QStringLiteral("bd") : QString());
}

// As on a bare X server: the X focus on the root window, the pointer over the
// program, so that keys reach the main window although Qt has no active window.
void FocusX11Test::leaveNoWindowActive(TForm1& f)
{
    xFocusRoot();
    QVERIFY(xMoveTo(centreOf(&f)));
    QTRY_VERIFY(!f.isActiveWindow());
    QTRY_VERIFY(!QApplication::activeWindow());
}

void FocusX11Test::aboutOkLeavesNoButtonFocused_data()
{
    QTest::addColumn<bool>("clickEnterButton"); // else Return on the About box's OK
    QTest::newRow("About box OK by Return") << false;
    QTest::newRow("BtnEnter clicked while the About box is active") << true;
}

void FocusX11Test::aboutOkLeavesNoButtonFocused()
{
    QFETCH(bool, clickEnterButton);
    AppFixture app;
    TForm1& f = *app.form;
    toSubjectStage(app);
    typeSubject(app, true);

    app.chooseAbout();
    QTRY_VERIFY(app.about->isActiveWindow());
    if (clickEnterButton)
        xClickAt(centreOf(f.BtnEnter));
    else
        xSend({u"Return"_s});
    QTRY_COMPARE(f.ScreenState(), ssInstructions);
    if (!clickEnterButton)
        QTRY_VERIFY(!app.about->isVisible());
    QTRY_VERIFY(f.isActiveWindow());

    // No push button holds the focus: Enter and Space do nothing here.
    QWidget* focused = f.focusWidget();
    QVERIFY2(!isPushButton(focused), focused ? qPrintable(focused->objectName()) : "none");
    QVERIFY(!isPushButton(QApplication::focusWidget()));
    QVERIFY(xKeys({u"Return"_s, u"space"_s}));
    QCOMPARE(f.ScreenState(), ssInstructions);
    QVERIFY(f.bbTest->isVisible());
}

void FocusX11Test::enterOnFocusedButtonWithoutActiveWindow()
{
    AppFixture app;
    TForm1& f = *app.form;
    toSubjectStage(app);
    typeSubject(app, false);
    QVERIFY(xKeys({u"Tab"_s, u"Tab"_s}));
    QTRY_COMPARE(f.focusWidget(), f.BtnExit);
    leaveNoWindowActive(f);

    // Enter is the focused button's own: Exit, which closes the window.
    xSend({u"Return"_s});
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(f.ScreenState(), ssSubject);
    QCOMPARE(f.focusWidget(), f.BtnExit);
}

void FocusX11Test::hiddenFieldsTakeNoKeys()
{
    AppFixture app;
    TForm1& f = *app.form;
    toSubjectStage(app);
    typeSubject(app, true);
    leaveNoWindowActive(f);

    QVERIFY(xKeys({u"Return"_s}));
    QCOMPARE(f.ScreenState(), ssInstructions);
    QVERIFY(!f.PaPassword->isAncestorOf(f.focusWidget()));
    QVERIFY(xKeys({u"BackSpace"_s, u"x"_s}));
    QCOMPARE(f.EditPassword->text(), QStringLiteral("bd"));
    QCOMPARE(f.EditUser->text(), QStringLiteral("42"));

    // The About box's OK passes the subject stage again with the entries intact.
    const RatingButtonSet first = f.RatingButtons;
    app.chooseAbout();
    QTRY_VERIFY(app.about->isActiveWindow());
    xSend({u"Return"_s});
    QTRY_VERIFY(f.RatingButtons[1] != first[1]);
    QCOMPARE(f.ScreenState(), ssInstructions);
}

void FocusX11Test::aboutBoxHasItsOwnWindowMenu()
{
    AppFixture app;
    TForm1& f = *app.form;
    QTRY_VERIFY(f.isActiveWindow());
    WindowMenu* boxMenu = WindowMenu::forWindow(app.about.get(), false);
    auto signInShown = [&f] { return f.GroupBoxUser->isVisibleTo(f.PaPassword); };

    app.chooseAbout();
    QTRY_VERIFY(app.about->isActiveWindow());
    xSend({u"alt+space"_s});
    QTRY_VERIFY(boxMenu->openPopup() && boxMenu->openPopup()->isVisible());
    QStringList texts;
    for (QAction* a : boxMenu->openPopup()->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{u"Переместить"_s, u""_s, u"Закрыть\tAlt+F4"_s}));
    QVERIFY(app.about->isVisible());
    QVERIFY(!signInShown());
    QCOMPARE(f.ScreenState(), ssSignIn);

    // Close from the box's menu, and Alt+F4, hide the box and do nothing of OK's.
    xSend({u"Up"_s, u"Return"_s});
    QTRY_VERIFY(!app.about->isVisible());
    app.chooseAbout();
    QTRY_VERIFY(app.about->isActiveWindow());
    xSend({u"alt+F4"_s});
    QTRY_VERIFY(!app.about->isVisible());
    QVERIFY(!signInShown());
    QCOMPARE(f.ScreenState(), ssSignIn);
    QVERIFY(f.isVisible());

    // The main window's own menu is untouched by the box's.
    QCOMPARE(app.menu()->items().last().id, cmAbout);
}

void FocusX11Test::memosKeepTabAndTakeNoText()
{
    AppFixture app;
    TForm1& f = *app.form;
    QTRY_VERIFY(f.isActiveWindow());
    app.toInstructions();
    app.click(f.bbTest);
    QTRY_VERIFY(f.isActiveWindow());
    const QStringList variant = f.mQuestion->Lines();
    const QStringList instruction = f.mInstruction->Lines();

    for (TMemo* memo : {f.mQuestion, f.mInstruction}) {
        xClickAt(centreOf(memo));
        QTRY_COMPARE(f.focusWidget(), memo);
        // A dead key and a letter make "é" through the input method (the dead acute
        // of the international US layout); then plain keys.
        runXTool(QStringLiteral("setxkbmap"), {u"us"_s, u"-variant"_s, u"intl"_s});
        QVERIFY(xKeys({u"48"_s, u"26"_s})); // dead_acute, e
        runXTool(QStringLiteral("setxkbmap"), {u"us"_s});
        QVERIFY(xKeys({u"x"_s, u"BackSpace"_s, u"Delete"_s}));
        QCOMPARE(f.mQuestion->Lines(), variant);
        QCOMPARE(f.mInstruction->Lines(), instruction);
        for (const QString& tab : {u"Tab"_s, u"shift+Tab"_s}) {
            QVERIFY(xKeys({tab}));
            QCOMPARE(f.focusWidget(), memo);
        }
    }
    QCOMPARE(f.ScreenState(), ssTesting);
    QCOMPARE(f.ItemNumber(), 1);
}

void FocusX11Test::statusBarIsOpaque()
{
    AppFixture app;
    TForm1& f = *app.form;
    // The client area of a maximised window on a 1024x768 desktop with a panel: the
    // design is drawn smaller, so Next stays above the bar.
    f.setGeometry(0, 0, 1024, 718);
    QTRY_COMPARE(f.size(), QSize(1024, 718));
    app.toInstructions();
    app.click(f.bbTest);
    app.rate(4);
    QVERIFY(f.sbEnterTask->isEnabled());
    const QRect bar(f.StatusBar1->mapToGlobal(QPoint(0, 0)), f.StatusBar1->size());
    const QRect next(f.sbEnterTask->mapToGlobal(QPoint(0, 0)), f.sbEnterTask->size());
    QVERIFY(!next.intersects(bar));
    // What the screen shows of the bar is the bar's own drawing alone: nothing of
    // Next beneath it shows through.
    auto onScreen = [&bar] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, bar.x(), bar.y(), bar.width(), bar.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage own = f.StatusBar1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTRY_VERIFY_WITH_TIMEOUT(onScreen() == own, 3000);
}

void FocusX11Test::rightClickOpensOnlyWindowMenu_data()
{
    QTest::addColumn<bool>("completed"); // else the subject stage
    QTest::newRow("memo on the thank-you screen") << true;
    QTest::newRow("edit field in the subject stage") << false;
}

void FocusX11Test::rightClickOpensOnlyWindowMenu()
{
    QFETCH(bool, completed);
    AppFixture app;
    TForm1& f = *app.form;
    QTRY_VERIFY(f.isActiveWindow());
    QWidget* target = f.EditUser;
    if (completed) {
        app.toInstructions();
        app.click(f.bbTest);
        app.answerAll(workedExampleRating);
        QCOMPARE(f.ScreenState(), ssCompleted);
        target = f.mInstruction;
    } else {
        toSubjectStage(app);
    }

    xClickAt(centreOf(target), 3);
    QTRY_VERIFY(app.menu()->openPopup() && app.menu()->openPopup()->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), app.menu()->openPopup());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible())
            QCOMPARE(w, app.menu()->openPopup());

    // From the bottom: "О программе", then "Закрыть".
    xSend({u"Up"_s, u"Up"_s, u"Return"_s});
    QTRY_VERIFY(!f.isVisible());
}

QTEST_MAIN(FocusX11Test)
#include "tst_focus_x11.moc"
