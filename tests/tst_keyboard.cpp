// The keyboard map: virtual-key codes from key events, the map state by state, and
// how keys reach it through the window past the focused control.
#include "platform/KeyCodes.h"
#include "support/AppFixture.h"

#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// What the map can change, in one line.
QString summary(const TForm1& f)
{
    // A button that is up and a slot of RatingButtons that holds none both give a dash, so the
    // line can be built at stages without rating buttons. With only button 4 down it reads ---4-.
    QString downs;
    for (int n = 1; n <= 5; ++n)
        downs += f.RatingButtons[n] && f.RatingButtons[n]->Down() ? QChar(u'0' + n) : QChar(u'-');
    // Answers is read only for items 1 to 112; item 0 (no item yet) and item 113 (completed) give
    // code -1 instead of an index out of range. Code 0 is ambiguous, since an unrated item and a
    // rating of 2 both have it; "next" on or off tells them apart.
    return QStringLiteral("state %1 item %2 down %3 code %4 next %5 %6")
        .arg(f.ScreenState())
        .arg(f.ItemNumber())
        .arg(downs)
        .arg(f.ItemNumber() >= 1 && f.ItemNumber() <= 112 ? int(f.Results().Answers[f.ItemNumber()])
                                                          : -1)
        .arg(f.sbEnterTask->isEnabled() ? u"on"_s : u"off"_s)
        .arg(f.isVisible() ? u"open"_s : u"closed"_s);
}

// Brings the fixture to a named starting point.
void setUp(AppFixture& app, const QString& where)
{
    TForm1& f = *app.form;
    if (where == u"sign-in hidden"_s)
        return;
    if (where == u"sign-in shown"_s) { // configured credentials: the first OK stays here
        app.aboutOk();
        // keyMap() builds this fixture with the password "ok", so the pair typed here is wrong on
        // purpose and Enter must leave the summary as it was.
        f.EditUser->setText(QStringLiteral("op"));
        f.EditPassword->setText(QStringLiteral("pw"));
        return;
    }
    // Without configured credentials the first OK leads straight to the subject stage, where the
    // same two fields take the subject's code and name.
    if (where == u"subject"_s) {
        app.aboutOk();
        f.EditUser->setText(QStringLiteral("7"));
        f.EditPassword->setText(QStringLiteral("Петров П.П."));
        return;
    }
    // From here on the points build on each other: each one goes through those before it and
    // returns early. Any other name runs through to the end, which is how "completed" gets there;
    // a misspelt name would do the same.
    app.toInstructions();
    if (where == u"instructions"_s)
        return;
    app.click(f.bbTest);
    if (where == u"testing"_s)
        return;
    app.rate(2);
    if (where == u"testing rated"_s)
        return;
    app.answerAll([](int) { return 3; });
}

} // namespace

// The slots share no members. Each test that needs the window makes its own AppFixture, so none
// depends on the order they run in.
class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void virtualKeys_data();
    void virtualKeys();
    void virtualKeysWithoutScanCode_data();
    void virtualKeysWithoutScanCode();
    void keyMap_data();
    void keyMap();
    void keysReachMapPastFocusedControl();
    void pushButtonsAndFocus();
    void tabStaysOnSignInPanel();
    void keysForOtherWindowsDoNotReachMap();
};

void KeyboardTest::virtualKeys_data()
{
    // Scan codes are X key codes, where digit n of the main row is 9 + n; the expected virtual-key
    // code is 48 + n. So 3 has scan code 12 and code 51.
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<quint32>("nativeModifiers");
    QTest::addColumn<int>("code");
    QTest::newRow("3") << 12u << int(Qt::Key_3) << 0 << 0u << 51;
    // Qt reports the shifted character here, yet the code must equal that of the plain 3 above:
    // the physical key decides, not what it types.
    QTest::newRow("Shift+3 is 3, not #")
        << 12u << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier) << 1u << 51;
    QTest::newRow("3 under a Russian layout") << 12u << int(Qt::Key_3) << 0 << 0x2000u << 51;
    QTest::newRow("Shift+5") << 14u << int(Qt::Key_Percent) << int(Qt::ShiftModifier) << 1u << 53;
    QTest::newRow("1") << 10u << int(Qt::Key_1) << 0 << 0u << 49;
    // Keypad digits have codes of their own, 96 + n, so 5 is 101 and not 53. With Num Lock off the
    // same scan code 84 must give the key's other meaning, Clear (12).
    QTest::newRow("keypad 5, Num Lock on")
        << 84u << int(Qt::Key_5) << int(Qt::KeypadModifier) << 0x10u << 101;
    QTest::newRow("keypad 5, Num Lock off")
        << 84u << int(Qt::Key_Clear) << int(Qt::KeypadModifier) << 0u << 12;
    QTest::newRow("keypad 1, Num Lock off")
        << 87u << int(Qt::Key_End) << int(Qt::KeypadModifier) << 0u << 35;
    QTest::newRow("Return") << 36u << int(Qt::Key_Return) << 0 << 0u << 13;
    QTest::newRow("keypad Enter") << 104u << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0u
                                  << 13;
    QTest::newRow("Esc") << 9u << int(Qt::Key_Escape) << 0 << 0u << 27;
    QTest::newRow("F1") << 67u << int(Qt::Key_F1) << 0 << 0u << 112;
    // 0x0439 is the Cyrillic letter on the key that types q in the US layout; 81 is the code of Q,
    // so letters follow the physical key as well.
    QTest::newRow("q under a Russian layout") << 24u << 0x0439 << 0 << 0u << 81;
}

void KeyboardTest::virtualKeys()
{
    QFETCH(quint32, scanCode);
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(quint32, nativeModifiers);
    QFETCH(int, code);
    // The native virtual key is passed as 0, so the result can rest only on the scan code, the Qt
    // key and the modifiers.
    const QKeyEvent event(
        QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(modifiers), scanCode, 0, nativeModifiers);
    QCOMPARE(int(VirtualKeyOf(event)), code);
}

void KeyboardTest::virtualKeysWithoutScanCode_data()
{
    // Keys sent by QTest::keyClick, as in the window tests below, carry no native scan code; only
    // the Qt key and the modifiers are left to work from.
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::newRow("3") << int(Qt::Key_3) << 0 << 51;
    // With no physical key to go by, the shifted character is taken back to its digit as on a US
    // keyboard.
    QTest::newRow("Shift+3 as #") << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier) << 51;
    // The keypad modifier alone separates this 99 (96 + 3) from the 51 of the main row.
    QTest::newRow("keypad 3") << int(Qt::Key_3) << int(Qt::KeypadModifier) << 99;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 27;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 112;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 32;
    // A key without a mapping gives 0, not some neighbouring code.
    QTest::newRow("unknown") << int(Qt::Key_Launch0) << 0 << 0;
}

void KeyboardTest::virtualKeysWithoutScanCode()
{
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QCOMPARE(int(VirtualKeyFromQtKey(qtKey, Qt::KeyboardModifiers(modifiers))), code);
}

void KeyboardTest::keyMap_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after"); // empty: nothing changes
    const QString unchanged;
    QTest::newRow("sign-in hidden: Enter") << "sign-in hidden" << 13 << unchanged;
    QTest::newRow("sign-in hidden: Space") << "sign-in hidden" << 32 << unchanged;
    QTest::newRow("sign-in hidden: F1") << "sign-in hidden" << 112 << unchanged;
    QTest::newRow("sign-in hidden: 3") << "sign-in hidden" << 51 << unchanged;
    // Esc closes the window without changing the stage: the state stays 0. It does so at sign-in
    // and at the subject stage; from the instructions on, the rows expect it to do nothing.
    QTest::newRow("sign-in hidden: Esc")
        << "sign-in hidden" << 27 << "state 0 item 0 down ----- code -1 next off closed";
    QTest::newRow("sign-in shown: Enter, wrong pair") << "sign-in shown" << 13 << unchanged;
    QTest::newRow("sign-in shown: Esc")
        << "sign-in shown" << 27 << "state 0 item 0 down ----- code -1 next off closed";
    QTest::newRow("subject: Enter")
        << "subject" << 13 << "state 2 item 0 down ----- code -1 next off open";
    QTest::newRow("subject: Esc") << "subject" << 27
                                  << "state 1 item 0 down ----- code -1 next off closed";
    QTest::newRow("subject: 1") << "subject" << 49 << unchanged;
    QTest::newRow("subject: F1") << "subject" << 112 << unchanged;
    QTest::newRow("instructions: F1")
        << "instructions" << 112 << "state 3 item 1 down ----- code 0 next off open";
    // The button goes down, but there is no current item, so nothing is stored and "next" stays
    // off.
    QTest::newRow("instructions: 3 only shows")
        << "instructions" << 51 << "state 2 item 0 down --3-- code -1 next off open";
    // The map ignores Enter here. In the window Return can still start the test, but only through
    // a focused bbTest; see pushButtonsAndFocus().
    QTest::newRow("instructions: Enter") << "instructions" << 13 << unchanged;
    QTest::newRow("instructions: Esc") << "instructions" << 27 << unchanged;
    QTest::newRow("instructions: keypad 1") << "instructions" << 97 << unchanged;
    // Ratings are stored shifted by two: 4 as 2 and, in the next row, 5 as 3. A rating also
    // switches "next" on, without which Enter does not move on.
    QTest::newRow("testing: 4") << "testing" << 52
                                << "state 3 item 1 down ---4- code 2 next on open";
    QTest::newRow("testing: 5") << "testing" << 53
                                << "state 3 item 1 down ----5 code 3 next on open";
    QTest::newRow("testing: Enter before a rating") << "testing" << 13 << unchanged;
    QTest::newRow("testing: F1") << "testing" << 112 << unchanged;
    QTest::newRow("testing: Esc") << "testing" << 27 << unchanged;
    QTest::newRow("testing: keypad 5") << "testing" << 101 << unchanged;
    QTest::newRow("testing: Space") << "testing" << 32 << unchanged;
    // The new item starts with every button up and "next" off; its code 0 is the unrated value,
    // not a rating of 2.
    QTest::newRow("rated: Enter moves on")
        << "testing rated" << 13 << "state 3 item 2 down ----- code 0 next off open";
    QTest::newRow("rated: 4 replaces 2")
        << "testing rated" << 52 << "state 3 item 1 down ---4- code 2 next on open";
    // Pressing the chosen rating again must not release its button.
    QTest::newRow("rated: 2 again") << "testing rated" << 50 << unchanged;
    QTest::newRow("completed: Enter") << "completed" << 13 << unchanged;
    QTest::newRow("completed: F1") << "completed" << 112 << unchanged;
    QTest::newRow("completed: 3") << "completed" << 51 << unchanged;
    QTest::newRow("completed: Esc") << "completed" << 27 << unchanged;
}

void KeyboardTest::keyMap()
{
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(QString, after);
    // Only the shown sign-in needs credentials; with them in any other case the first OK would
    // stop at sign-in and setUp() would not reach its stage.
    const auto fixture = where == u"sign-in shown"_s
        ? std::make_unique<AppFixture>(QStringLiteral("op"), QStringLiteral("ok"))
        : std::make_unique<AppFixture>();
    AppFixture& app = *fixture;
    setUp(app, where);
    const QString before = summary(*app.form);
    // The handler takes the code by reference, hence a variable to check afterwards. Calling it
    // directly leaves out focus and key delivery, which the next test covers.
    quint16 code = quint16(key);
    app.form->FormKeyDown(app.form.get(), code, Qt::NoModifier);
    QCOMPARE(int(code), key); // the key is never changed
    QCOMPARE(summary(*app.form), after.isEmpty() ? before : after);
    // The summary has no colours, so the replaced button's font is checked separately: 52 is the
    // key 4, pressed after a rating of 2.
    if (where == u"testing rated"_s && key == 52)
        QCOMPARE(app.form->RatingButtons[2]->FontColor(), clBlack);
}

void KeyboardTest::keysReachMapPastFocusedControl()
{
    AppFixture app;
    TForm1& f = *app.form;
    QWindow* window = f.windowHandle();
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(f.ScreenState(), ssSignIn);
    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssSubject);
    // Digits and letters reach the focused field; Enter in either field is the Enter action.
    QTest::keyClick(window, '1');
    QTest::keyClick(window, '2');
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, 'b');
    QCOMPARE(f.EditUser->text(), QStringLiteral("12"));
    QCOMPARE(f.EditPassword->text(), QStringLiteral("b"));
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(f.ScreenState(), ssInstructions);
    QCOMPARE(QApplication::focusWidget(), &f); // no control holds the focus now
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(f.ScreenState(), ssInstructions);
    QTest::keyClick(window, Qt::Key_F1);
    QCOMPARE(f.ScreenState(), ssTesting);
    QTest::keyClick(window, Qt::Key_3, Qt::ShiftModifier);
    QCOMPARE(int(f.Results().Answers[1]), 1);
    // Were the keypad's 5 taken as a rating, the stored 1 (rating 3) would become 3.
    QTest::keyClick(window, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(int(f.Results().Answers[1]), 1);
    QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.ItemNumber(), 2);
}

void KeyboardTest::pushButtonsAndFocus()
{
    {
        AppFixture app;
        TForm1& f = *app.form;
        app.aboutOk();
        f.EditUser->setText(QStringLiteral("1"));
        f.EditPassword->setText(QStringLiteral("2"));
        // With this button focused, one Return could act twice, as the button's click and as the
        // map's Enter. The count of rating buttons below would show a second run.
        f.BtnEnter->setFocus();
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        QCOMPARE(f.ScreenState(), ssInstructions);
        QCOMPARE(f.gbAnswer->findChildren<TSpeedButton*>().size(), 5); // the action ran once
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        QCOMPARE(f.ScreenState(), ssInstructions); // no push button holds the focus

        QTest::keyClick(f.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.bbTest);
        // The map ignores Space, so the test can only have started through the focused button.
        QTest::keyClick(f.windowHandle(), Qt::Key_Space);
        QCOMPARE(f.ScreenState(), ssTesting);
    }
    {
        AppFixture app;
        TForm1& f = *app.form;
        app.toInstructions();
        f.bbTest->setFocus();
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        QCOMPARE(f.ScreenState(), ssTesting);
    }
    {
        AppFixture app;
        TForm1& f = *app.form;
        app.aboutOk();
        f.EditUser->setText(QStringLiteral("1"));
        f.EditPassword->setText(QStringLiteral("2"));
        // Both fields are filled in, so the map's Enter would move on to the instructions; the
        // focused exit button must win.
        f.BtnExit->setFocus();
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        QVERIFY(!f.isVisible());
    }
}

void KeyboardTest::tabStaysOnSignInPanel()
{
    AppFixture app(QStringLiteral("op"), QStringLiteral("pw"));
    TForm1& f = *app.form;
    QWindow* window = f.windowHandle();
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(!QApplication::focusWidget()
        || QApplication::focusWidget() == &f); // no control on the empty panel
    app.aboutOk();
    QCOMPARE(QApplication::focusWidget(), f.EditUser); // the user name comes first
    QList<QWidget*> seen;
    // Eight Tabs make two rounds of the four controls. Focus starts in EditUser, so each round
    // begins at EditPassword and ends at EditUser.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    const QList<QWidget*> cycle{f.EditPassword, f.BtnEnter, f.BtnExit, f.EditUser};
    QCOMPARE(seen, cycle + cycle);
    // The click lands on the sign-in panel at the coordinates of bbTest's centre; the button must
    // neither take the focus nor start the test.
    QTest::mouseClick(f.PaPassword, Qt::LeftButton, {}, f.bbTest->geometry().center());
    QVERIFY(!f.bbTest->hasFocus());
    QCOMPARE(f.ScreenState(), ssSignIn);
}

void KeyboardTest::keysForOtherWindowsDoNotReachMap()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.chooseAbout();
    QTest::keyClick(app.about->windowHandle(), Qt::Key_Escape); // Esc would end the program here
    QVERIFY(f.isVisible());
    QVERIFY(app.about->isVisible());
    QTest::keyClick(app.about->windowHandle(), Qt::Key_Return); // OK, and the Enter action once
    QCOMPARE(f.ScreenState(), ssSubject);
    QVERIFY(f.isVisible());

    // At the subject stage Esc closes the main window, so a key meant for the open menu must close
    // the menu alone.
    app.menu()->popup();
    QMenu* popup = app.menu()->openPopup();
    QVERIFY(popup);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!app.menu()->openPopup());
    QVERIFY(f.isVisible());
    QCOMPARE(f.ScreenState(), ssSubject);
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
