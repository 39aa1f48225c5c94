// The test controller driven through the main window's controls, as a mouse user
// drives it, from start to completion, including the About box's re-entry paths.
#include "controller/KeepingResults.h"
#include "controller/ResultsKeeper.h"
#include "support/AppFixture.h"
#include "support/RecordingResultsStore.h"
#include "support/SampleRecord.h"
#include "support/ScoreList.h"
#include "ui/ReaderLine.h"
#include "ui/ResultsDialogs.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <QScopeGuard>

#include <chrono>

#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace Resource;

namespace {

const QString ChooseHint
    = QStringLiteral("Для выбора ответа используйте клавиши [1]-[5], либо кнопки [1]-[5]");
const QString NextHint
    = QStringLiteral("Для перехода к следующему заданию используйте клавишу [Enter]");
const QStringList ThankYou{
    u""_s, u""_s, u""_s, u"Анкета заполнена. Спасибо за работу."_s, u""_s, u""_s};

QStringList panels(const TForm1& f)
{
    return {f.StatusBar1->PanelText(1), f.StatusBar1->PanelText(2), f.StatusBar1->PanelText(3)};
}

// What the screen shows at the moment of a system call: the state, the sign-in
// panel, the four controls that completion hides, and the instruction memo.
QString screenOf(const TForm1& f)
{
    int shown = 0;
    for (const QWidget* w :
        std::initializer_list<QWidget*>{f.gbQuestions, f.gbAnswer, f.sbEnterTask, f.StatusBar1})
        shown += w->isVisible();
    return QStringLiteral("state %1, sign-in %2, test controls %3, memo %4")
        .arg(f.ScreenState())
        .arg(f.PaPassword->isVisible() ? u"shown"_s : u"hidden"_s)
        .arg(shown == 4      ? u"shown"_s
                : shown == 0 ? u"hidden"_s
                             : u"partly shown"_s)
        .arg(f.mInstruction->Lines() == ThankYou    ? u"thanks"_s
                : f.mInstruction->Lines().isEmpty() ? u"empty"_s
                                                    : u"instruction"_s);
}

} // namespace

class ControllerTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DialogSeam::setNextAnswers({}); }
    void startUp();
    void firstOkWithDefaultSettings();
    void configuredCredentials_data();
    void configuredCredentials();
    void passwordIsNotKeptInClear();
    void nothingTypedByTheOperatorComesBack();
    void verifierCosts();
    void wrongNameTakesAsLongAsRightName();
    void waitAfterWrongPasswords();
    void subjectStage_data();
    void subjectStage();
    void beginTest();
    void choosingRatings();
    void readerHearsEachStep();
    void movingThroughItems_data();
    void movingThroughItems();
    void wholeTestByMouse();
    void recordTakesItsTimesFromTheClock();
    void recordGoesThroughTheOneDoor();
    void unfinishedTestsOfferedInTurn();
    void journalThatCannotBeWrittenIsToldOnce();
    void journalOnAFullDiskIsToldAtCompletion();
    void recordsThatCannotReachTheServerAreToldAtSignIn();
    void enteredTextIsShownAsTyped();
    void aboutOkAfterTheSubjectStageSignsOut();
    void reenterFromInstructions();
    void reenterFromTesting();
    void reenterFromTestingAtLastItem();
    void reenterFromCompleted();
    void exitButtonCloses();
};

void ControllerTest::startUp()
{
    AppFixture app;
    TForm1& f = *app.form;
    QCOMPARE(app.services.calls,
        (QStringList{u"PlaySoundA(ID_START, HInstance, 0x40005)"_s,
            u"LoadKeyboardLayoutA(00000409, 1)"_s, u"GetSystemMenu(Form1, false)"_s,
            u"InsertMenuA(0xffff, 0x800, 1025, \"\")"_s,
            u"InsertMenuA(0xffff, 0x400, 1025, \"О программе\")"_s,
            u"GetSystemMenu(AboutBox, false)"_s}));
    QCOMPARE(f.ScreenState(), ssSignIn);
    QVERIFY(!f.SubjectStage);
    QList<QWidget*> panelsInOrder; // the reader's lines take no room and are left out
    for (QWidget* w : f.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->geometry().isEmpty())
            panelsInOrder << w;
    QCOMPARE(panelsInOrder, (QList<QWidget*>{f.paTest, f.PaPassword})); // sign-in panel in front
    for (QWidget* w :
        std::initializer_list<QWidget*>{f.GroupBoxUser, f.GroupBoxPasswrd, f.BtnEnter, f.BtnExit})
        QVERIFY(!w->isVisible());
    QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget() == &f);
    QVERIFY(!app.about->isVisible());
    const auto& items = app.menu()->items();
    QVERIFY(items[items.size() - 2].separator);
    QCOMPARE(items.last().id, cmAbout);
    QCOMPARE(items.last().text, QStringLiteral("О программе"));
}

void ControllerTest::firstOkWithDefaultSettings()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.chooseAbout();
    QVERIFY(app.about->isVisible());
    app.services.calls.clear();
    app.clickOk();
    QVERIFY(!app.about->isVisible());
    QCOMPARE(f.ScreenState(), ssSubject);
    QVERIFY(f.SubjectStage);
    QCOMPARE(app.services.calls, QStringList{u"LoadKeyboardLayoutA(00000419, 1)"_s});
    QCOMPARE(QApplication::focusWidget(), f.EditUser);
    QCOMPARE(f.GroupBoxUser->title(), QStringLiteral("Введите код обследуемого"));
    QCOMPARE(f.GroupBoxPasswrd->title(), QStringLiteral("Введите Фамилию И.О. обследуемого"));
    QCOMPARE(f.EditPassword->echoMode(), QLineEdit::Normal);
    for (QWidget* w :
        std::initializer_list<QWidget*>{f.GroupBoxUser, f.GroupBoxPasswrd, f.BtnEnter, f.BtnExit})
        QVERIFY(w->isVisible());
}

void ControllerTest::configuredCredentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("passes");
    QTest::newRow("right pair") << "operator"
                                << "s3cret пароль" << true;
    QTest::newRow("wrong password") << "operator"
                                    << "secret" << false;
    QTest::newRow("wrong user") << "Operator"
                                << "s3cret пароль" << false;
    QTest::newRow("trailing blank") << "operator "
                                    << "s3cret пароль" << false;
    QTest::newRow("empty password") << "operator"
                                    << "" << false;
    QTest::newRow("both empty") << ""
                                << "" << false;
}

void ControllerTest::configuredCredentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, passes);
    AppFixture app(QStringLiteral("operator"), QStringLiteral("s3cret пароль"));
    TForm1& f = *app.form;

    // The first OK shows the sign-in: two empty fields are no attempt, and the user
    // name comes first.
    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssSignIn);
    QCOMPARE(QApplication::focusWidget(), f.EditUser);
    QCOMPARE(f.GroupBoxPasswrd->title(), QStringLiteral("Введите пароль"));
    QCOMPARE(f.EditPassword->echoMode(), QLineEdit::Password);

    f.EditUser->setText(user);
    f.EditPassword->setText(password);
    app.click(f.BtnEnter);
    QCOMPARE(f.ScreenState(), passes ? ssSubject : ssSignIn);
    QCOMPARE(f.SubjectStage, passes);
    if (passes) {
        QCOMPARE(f.EditUser->text(), QString());
        QCOMPARE(f.EditPassword->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f.EditUser);
    } else {
        QCOMPARE(f.EditUser->text(), user);
        QCOMPARE(f.EditPassword->text(), QString());
        // A refused attempt is shown; two empty fields are none.
        const bool attempt = !user.isEmpty() || !password.isEmpty();
        QCOMPARE(QApplication::focusWidget(), attempt ? f.EditPassword : f.EditUser);
        QCOMPARE(f.LabelSignInWait->isVisible(), attempt);
        if (attempt)
            QCOMPARE(f.LabelSignInWait->text(), u"Неверное имя пользователя или пароль"_s);
        QVERIFY(!app.services.calls.contains(u"LoadKeyboardLayoutA(00000419, 1)"_s));
    }
}

void ControllerTest::passwordIsNotKeptInClear()
{
    OperatorSettings settings;
    settings.setOperatorPassword(QStringLiteral("s3cret"));
    const QByteArray verifier = settings.OperatorPasswordVerifier();
    QVERIFY(verifier.startsWith("$argon2id$"));
    QVERIFY(!verifier.contains("s3cret"));
    QVERIFY(settings.Matches({}, QStringLiteral("s3cret")));
    QVERIFY(!settings.Matches({}, QStringLiteral("s3cre")));
    QVERIFY(!settings.Matches({}, {}));

    OperatorSettings defaults;
    QVERIFY(defaults.Matches({}, {}));
    QVERIFY(!defaults.Matches({}, QStringLiteral(" ")));
    QVERIFY(!defaults.Matches(QStringLiteral(" "), {}));
}

void ControllerTest::nothingTypedByTheOperatorComesBack()
{
    AppFixture app(QStringLiteral("operator"), QStringLiteral("s3cret"));
    TForm1& f = *app.form;
    app.aboutOk();
    // Typed, as an operator types: a wrong password, then the right one.
    QTest::keyClicks(f.EditUser, u"operator"_s);
    QTest::keyClicks(f.EditPassword, u"wrong"_s);
    app.click(f.BtnEnter);
    QCOMPARE(f.ScreenState(), ssSignIn);
    QTest::keyClicks(f.EditPassword, u"s3cret"_s);
    app.click(f.BtnEnter);
    QCOMPARE(f.ScreenState(), ssSubject);

    // Undo and redo, by key and by the context menu, bring back nothing in either field.
    for (QLineEdit* edit : {f.EditUser, f.EditPassword}) {
        QVERIFY(!edit->isUndoAvailable());
        QVERIFY(!edit->isRedoAvailable());
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        int found = 0;
        for (const QAction* action : menu->actions())
            for (const auto key : {QKeySequence::Undo, QKeySequence::Redo})
                if (action->text().endsWith(
                        u'\t' + QKeySequence(key).toString(QKeySequence::NativeText))) {
                    ++found;
                    QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
                }
        QCOMPARE(found, 2);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
    }
}

void ControllerTest::verifierCosts()
{
    // "s3cret" with 64 MiB and 3 passes: accepted, and renewed with the program's costs.
    const QByteArray threePasses = "$argon2id$v=19$m=65536,t=3,p=1$C4IxEef/GsmWA/JfaYTDjg$"
                                   "EAxhQUAJ2Q57z2Lf4ZAPBgu1r5v2qhLEmZcukDFzyfo";
    QVERIFY(OperatorSettings::IsWellFormedVerifier(threePasses));
    OperatorSettings op;
    op.setOperatorPasswordVerifier(threePasses);
    QByteArray renewed;
    QVERIFY(!op.Matches({}, u"wrong"_s, &renewed));
    QVERIFY(renewed.isEmpty());
    QVERIFY(op.Matches({}, u"s3cret"_s, &renewed));
    QVERIFY2(renewed.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), renewed.constData());
    op.setOperatorPasswordVerifier(renewed);
    QByteArray again;
    QVERIFY(op.Matches({}, u"s3cret"_s, &again));
    QVERIFY(again.isEmpty()); // the program's own costs: nothing to renew

    // Costs outside the accepted range are no verifier at all.
    const QByteArray salted = "$C4IxEef/GsmWA/JfaYTDjg$EAxhQUAJ2Q57z2Lf4ZAPBgu1r5v2qhLEmZcukDFzyfo";
    for (const char* cost :
        {"m=8,t=1,p=1", "m=65536,t=4294967295,p=1", "m=65536,t=11,p=1", "m=4194304,t=1,p=1",
            "m=1048576,t=5,p=1", "m=65536,t=2,p=255", "m=65536,t=2", "m=65536,t=2,p=1,x=1"})
        QVERIFY2(
            !OperatorSettings::IsWellFormedVerifier("$argon2id$v=19$" + QByteArray(cost) + salted),
            cost);
}

void ControllerTest::wrongNameTakesAsLongAsRightName()
{
    // The answer to a wrong name must not come at once: it would tell the name.
    OperatorSettings op;
    op.OperatorUserName = u"operator"_s;
    QVERIFY(op.setOperatorPassword(u"s3cret"_s));
    auto measure = [&op](const QString& name) {
        const auto start = std::chrono::steady_clock::now();
        const bool match = op.Matches(name, u"guess"_s);
        return std::make_pair(match, std::chrono::steady_clock::now() - start);
    };
    const auto right = measure(u"operator"_s);
    const auto wrong = measure(u"someone"_s);
    QVERIFY(!right.first && !wrong.first);
    // A whole verification each time: far more than the microseconds of a comparison.
    QVERIFY2(wrong.second * 4 > right.second,
        qPrintable(
            u"%1 us against %2 us"_s
                .arg(std::chrono::duration_cast<std::chrono::microseconds>(wrong.second).count())
                .arg(std::chrono::duration_cast<std::chrono::microseconds>(right.second).count())));
}

void ControllerTest::waitAfterWrongPasswords()
{
    AppFixture app(QStringLiteral("operator"), QStringLiteral("s3cret"));
    TForm1& f = *app.form;
    app.aboutOk(); // no attempt: two empty fields
    f.EditUser->setText(u"operator"_s);
    // Two wrong passwords: each shown until the next key, and no wait yet.
    for (int i = 0; i < 2; ++i) {
        f.EditPassword->setText(u"wrong"_s);
        app.click(f.BtnEnter);
        QVERIFY(f.LabelSignInWait->isVisible());
        QCOMPARE(f.LabelSignInWait->text(), u"Неверное имя пользователя или пароль"_s);
        QTest::keyClick(f.windowHandle(), Qt::Key_W);
        QVERIFY(!f.LabelSignInWait->isVisible());
    }
    // Then the right one passes at once.
    f.EditPassword->setText(u"s3cret"_s);
    app.click(f.BtnEnter);
    QCOMPARE(f.ScreenState(), ssSubject);

    // A third wrong one: the next attempt waits a second, and the operator sees why.
    AppFixture other(QStringLiteral("operator"), QStringLiteral("s3cret"));
    TForm1& g = *other.form;
    other.aboutOk();
    g.EditUser->setText(u"operator"_s);
    for (int i = 0; i < 3; ++i) {
        g.EditPassword->setText(u"wrong"_s);
        other.click(g.BtnEnter);
    }
    QVERIFY(g.LabelSignInWait->isVisible());
    QCOMPARE(g.LabelSignInWait->text(),
        u"Неверное имя пользователя или пароль. Следующая попытка возможна через 1 с."_s);
    g.EditPassword->setText(u"s3cret"_s);
    other.click(g.BtnEnter);
    QCOMPARE(g.ScreenState(), ssSignIn); // not checked while waiting
    QCOMPARE(g.EditPassword->text(), u"s3cret"_s); // and nothing typed is lost
    QTRY_VERIFY(!g.LabelSignInWait->isVisible());
    other.click(g.BtnEnter);
    QCOMPARE(g.ScreenState(), ssSubject);
}

void ControllerTest::subjectStage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passes");
    QTest::newRow("both filled") << "17"
                                 << "Иванов И.И." << true;
    QTest::newRow("only blanks") << " "
                                 << "   " << true;
    QTest::newRow("only second") << ""
                                 << "Иванов" << false;
    QTest::newRow("only first") << "17"
                                << "" << false;
    QTest::newRow("none") << ""
                          << "" << false;
}

void ControllerTest::subjectStage()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, passes);
    AppFixture app;
    TForm1& f = *app.form;
    app.aboutOk();
    f.EditUser->setText(code);
    f.EditPassword->setText(name);
    f.EditUser->setFocus();
    app.services.calls.clear();
    app.services.describe = [&f] { return screenOf(f); };
    app.click(f.BtnEnter);
    QCOMPARE(f.ScreenState(), passes ? ssInstructions : ssSubject);
    QCOMPARE(f.PaPassword->isVisible(), !passes);
    QCOMPARE(f.EditUser->text(), code); // nothing is cleared
    QCOMPARE(f.EditPassword->text(), name);
    if (passes) {
        // The pointer moves once the instruction screen is up.
        QCOMPARE(app.services.calls,
            QStringList{u"MovePointerTo(520, 450) @ state 2, sign-in hidden, test controls shown, "
                        "memo instruction"_s});
        QCOMPARE(f.gbAnswer->findChildren<TSpeedButton*>().size(), 5);
        for (int n = 1; n <= 5; ++n)
            QVERIFY(f.RatingButtons[n] && f.RatingButtons[n]->isVisible());
        QVERIFY(f.bbTest->isVisible() && f.bbTest->isEnabled());
    } else {
        QCOMPARE(QApplication::focusWidget(), f.EditPassword);
        QVERIFY(app.services.calls.isEmpty());
    }
}

void ControllerTest::beginTest()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.services.calls.clear();
    app.click(f.bbTest);
    QCOMPARE(f.ScreenState(), ssTesting);
    QCOMPARE(f.ItemNumber(), 1);
    QCOMPARE(f.StatementNumber(), 1);
    QCOMPARE(panels(f), (QStringList{u"1-й ответ из 112"_s, u"Ответ:"_s, ChooseHint}));
    QCOMPARE(f.gbQuestions->title(), QString::fromUtf8(Statements(1)));
    QCOMPARE(f.mQuestion->Lines(), QStringList{QString::fromUtf8(Variants(1, 1))});
    QVERIFY(!f.bbTest->isVisible());
    QVERIFY(!f.sbEnterTask->isEnabled());
    QCOMPARE(app.services.calls, QStringList{u"MovePointerTo(520, 450)"_s});
    const QStringList instruction = f.mInstruction->Lines();
    QCOMPARE(instruction.size(), 23); // unchanged during the item cycle
}

void ControllerTest::choosingRatings()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);

    app.rate(4);
    QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ: 4"));
    QCOMPARE(f.StatusBar1->PanelText(3), NextHint);
    QCOMPARE(int(f.Results().Answers[1]), 2);
    QVERIFY(f.sbEnterTask->isEnabled());

    app.rate(5);
    QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ: 5"));
    QCOMPARE(int(f.Results().Answers[1]), 3);
    QVERIFY(f.RatingButtons[5]->Down() && !f.RatingButtons[4]->Down());
    QCOMPARE(f.RatingButtons[5]->FontColor(), clRed);
    QCOMPARE(f.RatingButtons[4]->FontColor(), clBlack);

    app.rate(5); // the latched button again: the same choice once more
    QVERIFY(f.RatingButtons[5]->Down());
    QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ: 5"));
    QCOMPARE(int(f.Results().Answers[1]), 3);

    app.next();
    QCOMPARE(f.ItemNumber(), 2);
    QVERIFY(!f.sbEnterTask->isEnabled());
    for (int n = 1; n <= 5; ++n) {
        QVERIFY(!f.RatingButtons[n]->Down());
        QCOMPARE(f.RatingButtons[n]->FontColor(), clBlack);
    }
    QCOMPARE(panels(f), (QStringList{u"2-й ответ из 112"_s, u"Ответ:"_s, ChooseHint}));
    app.next(); // a disabled Next takes no click
    QCOMPARE(f.ItemNumber(), 2);
}

void ControllerTest::readerHearsEachStep()
{
    AppFixture app;
    TForm1& f = *app.form;
    const auto* line = f.findChild<ReaderLine*>(u"ReaderLine"_s);
    QVERIFY(line);
    QVERIFY(!f.accessibleDescription().isEmpty()); // how to begin, until the About box's OK
    app.toInstructions();
    QVERIFY(f.accessibleDescription().isEmpty());
    QVERIFY(line->text().startsWith(u"Инструкция к заданию\nВaшему вниманию"_s));
    QVERIFY(line->text().endsWith(u"\nF1 - Тест"_s));
    app.click(f.bbTest);
    const auto item = [](int statement, int variant, int n) {
        return QString::fromUtf8(Variants(statement, variant)) + u"\n%1-й ответ из 112"_s.arg(n);
    };
    QCOMPARE(line->text(), QString::fromUtf8(Statements(1)) + u'\n' + item(1, 1, 1));
    // Enter before a rating moves nothing on: the reader hears why, once a press (the
    // key held down repeats nothing).
    const auto enter = [&f](bool repeated) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, u"\r"_s, repeated);
            QCoreApplication::sendEvent(f.windowHandle(), &key);
        }
    };
    const auto* twin = f.findChild<ReaderLine*>(u"ReaderLineTwin"_s);
    const bool firstHeld = line->holdsReaderFocus();
    enter(false);
    QCOMPARE(f.ItemNumber(), 1);
    QCOMPARE(line->text(), ChooseHint);
    QCOMPARE(twin->holdsReaderFocus(), firstHeld); // said: the other of the pair speaks
    enter(true);
    QCOMPARE(twin->holdsReaderFocus(), firstHeld); // not said again
    enter(false);
    QCOMPARE(twin->holdsReaderFocus(), !firstHeld); // a new press: said again
    app.rate(2);
    QCOMPARE(line->text(), u"2 — Не знаю: выбрано"_s);
    app.next();
    QCOMPARE(line->text(), item(1, 2, 2)); // the same statement: not said again
    for (int n = 2; n <= 8; ++n) {
        app.rate(3);
        app.next();
    }
    QCOMPARE(line->text(),
        QString::fromUtf8(Statements(StatementOfItem(9))) + u'\n'
            + item(StatementOfItem(9), VariantOfItem(9), 9));
    for (int n = 9; n <= 112; ++n) {
        app.rate(1);
        app.next();
    }
    QCOMPARE(line->text(), u"Анкета заполнена. Спасибо за работу."_s);
}

void ControllerTest::movingThroughItems_data()
{
    QTest::addColumn<int>("item");
    for (int item : {2, 8, 9, 10, 16, 17, 23, 97, 105, 112})
        QTest::addRow("item %d", item) << item;
}

void ControllerTest::movingThroughItems()
{
    QFETCH(int, item);
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);
    while (f.ItemNumber() < item) {
        app.rate(3);
        app.next();
    }
    const int s = (item - 1) / 8 + 1;
    QCOMPARE(f.StatementNumber(), s);
    QCOMPARE(f.gbQuestions->title(), QString::fromUtf8(Statements(s)));
    QCOMPARE(f.mQuestion->Lines(), QStringList{QString::fromUtf8(Variants(s, item - (s - 1) * 8))});
    QCOMPARE(f.StatusBar1->PanelText(1), QStringLiteral("%1-й ответ из 112").arg(item));
    QCOMPARE(f.ScreenState(), ssTesting);
}

void ControllerTest::wholeTestByMouse()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);
    app.services.calls.clear();
    app.services.describe = [&f] { return screenOf(f); };
    app.answerAll(workedExampleRating);

    QCOMPARE(f.ScreenState(), ssCompleted);
    QCOMPARE(f.ItemNumber(), 113);
    // The sound starts before anything changes; the pointer moves once the test
    // controls are gone and the state is 4, before the memo is rewritten.
    QCOMPARE(app.services.calls,
        (QStringList{u"PlaySoundA(ID_FINISH, HInstance, 0x40005) @ state 3, sign-in hidden, test "
                     "controls shown, memo instruction"_s,
            u"MovePointerTo(0, 0) @ state 4, sign-in hidden, test controls hidden, memo "
            "instruction"_s}));
    for (QWidget* w :
        std::initializer_list<QWidget*>{f.gbQuestions, f.gbAnswer, f.sbEnterTask, f.StatusBar1})
        QVERIFY(!w->isVisible());
    QVERIFY(f.gbInstr->isVisible());
    QCOMPARE(f.gbInstr->title(), QStringLiteral("Инструкция к заданию"));
    QCOMPARE(f.mInstruction->Lines(), ThankYou);
    QCOMPARE(f.mInstruction->font().pointSize(), 16);
    QCOMPARE(f.mInstruction->TextAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(allSums(f.Results()), WorkedExampleSums);
    QVERIFY(f.RatingButtons[workedExampleRating(112)]->Down()); // the last choice stays latched
}

void ControllerTest::recordTakesItsTimesFromTheClock()
{
    AppFixture app;
    TForm1& f = *app.form;
    QDateTime now(QDate(2026, 12, 22), QTime(10, 8, 36));
    f.session().setClock([&now] { return now; });
    std::optional<TestRecord> kept;
    connect(&f.session(), &TestSession::completed, [&kept](const TestRecord& r) { kept = r; });
    app.toInstructions();
    app.click(f.bbTest);
    now = now.addSecs(17 * 60 + 5);
    app.answerAll(workedExampleRating);
    QTRY_VERIFY(kept);
    // The worked example, started at F1 and completed at the last Enter.
    TestRecord expected = SampleRecord(kept->subjectCode, kept->subjectName);
    expected.operatorName = kept->operatorName;
    QCOMPARE(kept->started, QDateTime(QDate(2026, 12, 22), QTime(10, 8, 36)));
    QCOMPARE(kept->durationSeconds(), 1025);
    QVERIFY(*kept == expected);
}

void ControllerTest::recordGoesThroughTheOneDoor()
{
    // The keeper's whole part in a test, against a store that keeps nothing: the journal
    // follows the session, the record goes to the store once it is complete, a failure
    // to keep it is asked about (retried here), and only then is its journal done with.
    AppFixture app;
    auto store = std::make_unique<RecordingResultsStore>();
    RecordingResultsStore& door = *store;
    door.failures = 1;
    ResultsKeeper keeper(std::move(store), app.form.get());
    KeepResultsOf(*app.form, keeper);
    DialogSeam::setNextAnswers({u"Retry"_s});
    app.toInstructions(u"A-17"_s);
    app.click(app.form->bbTest);
    app.answerAll([](int) { return 3; });
    QTRY_VERIFY(door.calls.endsWith(u"done"_s));
    QVERIFY(door.calls.contains(u"leftovers"_s)); // after the operator's sign-in
    QCOMPARE(door.calls.filter(u"begin"_s), QStringList{u"begin A-17"_s});
    QCOMPARE(door.calls.filter(u"rating "_s).size(), 112);
    QCOMPARE(door.calls.filter(u"confirmed "_s).size(), 112);
    QCOMPARE(door.calls.mid(door.calls.size() - 4),
        (QStringList{u"completed"_s, u"keep 0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b"_s,
            u"keep 0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b"_s, u"done"_s}));
    QCOMPARE(DialogSeam::asked().size(), 1);
    QVERIFY(DialogSeam::asked()[0].startsWith(u"ResultsSaveFailed: no room"_s));
    QVERIFY(!keeper.unsaved());
}

void ControllerTest::unfinishedTestsOfferedInTurn()
{
    // Three journals left by interruptions: a completed record whose row was never
    // written, and two unfinished tests. The completed one is offered first, then the
    // unfinished ones, oldest first.
    QTemporaryDir dir;
    const QString results = dir.filePath(u"results"_s), journals = dir.filePath(u"journal"_s);
    QVERIFY(QDir().mkpath(results));
    auto plant = [&](const QString& code, int hour, int confirmed, bool completed) {
        JournalState s;
        s.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        s.started = QDateTime(QDate(2026, 12, 22), QTime(hour, 0));
        s.subjectCode = code;
        s.subjectName = u"Иванов И.И."_s;
        s.programVersion = ProgramVersion;
        TestJournal j;
        QString why;
        QVERIFY2(j.begin(journals, s, &why), qPrintable(why));
        for (int item = 1; item <= confirmed; ++item) {
            j.recordRating(item, workedExampleRating(item), QDateTime::currentDateTime());
            j.confirm(item, QDateTime::currentDateTime());
        }
        if (completed)
            j.complete(s.started.addSecs(1000));
        else
            j.recordRating(confirmed + 1, 4, QDateTime::currentDateTime());
        j.flush();
    };
    plant(u"B"_s, 11, 3, false);
    plant(u"A"_s, 10, 5, false);
    plant(u"C"_s, 12, 112, true);

    AppFixture app;
    ResultsKeeper keeper(results, app.form.get(), nullptr, journals);
    KeepResultsOf(*app.form, keeper);
    // The operator's answers: save C, a new test instead of A, go on with B.
    DialogSeam::setNextAnswers({u"Save"_s, u"StartNew"_s, u"Continue"_s});
    app.aboutOk();
    QTRY_COMPARE(app.form->ScreenState(), ssTesting);
    QStringList asked;
    for (const QString& question : DialogSeam::asked())
        asked << question.section(u':', 0, 0) + u' ' + question.section(u'\n', 2, 2);
    QCOMPARE(asked,
        (QStringList{u"JournaledRecord "_s, u"ResumeTest Код обследуемого: A"_s,
            u"ResumeTest Код обследуемого: B"_s}));

    // C's row is in the table; A's partial record is a file of its own.
    QFile table(QDir(results).filePath(u"results.csv"_s));
    QVERIFY(table.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(table.readAll()).count(u"\r\n"_s), 2);
    const QStringList partial = QDir(results).entryList({u"*_A_unfinished.csv"_s});
    QCOMPARE(partial.size(), 1);
    QFile a(QDir(results).filePath(partial[0]));
    QVERIFY(a.open(QIODevice::ReadOnly));
    const QStringList row = QString::fromUtf8(a.readAll()).split(u"\r\n"_s).value(1).split(u';');
    QCOMPARE(row.mid(7, 6), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, QString()}));
    QCOMPARE(row.value(119), QString()); // no sums

    // B goes on at item 4, its rating chosen before the interruption latched again.
    TForm1& f = *app.form;
    QCOMPARE(f.ItemNumber(), 4);
    QCOMPARE(f.StatusBar1->PanelText(1), u"4-й ответ из 112"_s);
    QCOMPARE(f.StatusBar1->PanelText(2), u"Ответ: 4"_s);
    QVERIFY(f.RatingButtons[4]->Down());
    QVERIFY(f.sbEnterTask->isEnabled());
    // Latched exactly as a rating chosen by hand: the same pixels (its digit red).
    const QImage restored = f.RatingButtons[4]->grab().toImage();
    app.rate(4);
    QCOMPARE(restored, f.RatingButtons[4]->grab().toImage());
    QCOMPARE(QDir(journals).entryList({u"*.journal"_s}).size(), 1); // B's alone, held
    QCOMPARE(keeper.journal().state().subjectCode, u"B"_s);
}

void ControllerTest::journalThatCannotBeWrittenIsToldOnce()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    AppFixture app;
    ResultsKeeper keeper(dir.path(), app.form.get(), nullptr, blocker.fileName() + u"/journal"_s);
    KeepResultsOf(*app.form, keeper);
    DialogSeam::setNextAnswers(QStringList(4, u"Ok"_s));
    for (int test = 0; test < 2; ++test) {
        app.toInstructions();
        app.click(app.form->bbTest);
        QCOMPARE(app.form->ScreenState(), ssTesting); // the test runs all the same
        app.aboutOk(); // back to the sign-in, for the next test
    }
    QCOMPARE(DialogSeam::asked().size(), 1);
    QVERIFY(DialogSeam::asked()[0].startsWith(u"ResultsNotice: "_s));
}

void ControllerTest::journalOnAFullDiskIsToldAtCompletion()
{
    // The journal's folder on a small file system that fills up during the test: the
    // subject answers on and nothing is shown over the items; the entries that could
    // not be written are written once there is room again, and the operator hears of
    // it once, after the last item.
    if (geteuid() != 0)
        QSKIP("needs root to mount a small file system");
    QTemporaryDir dir;
    const QString state = dir.filePath(u"state"_s), results = dir.filePath(u"results"_s);
    QVERIFY(QDir().mkpath(state) && QDir().mkpath(results));
    if (mount("tmpfs", QFile::encodeName(state).constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("no file system could be mounted here");
    const auto unmount = qScopeGuard([&] { umount(QFile::encodeName(state).constData()); });
    const QString journals = state + u"/journal"_s;
    AppFixture app;
    ResultsKeeper keeper(results, app.form.get(), nullptr, journals);
    KeepResultsOf(*app.form, keeper);
    DialogSeam::setNextAnswers(QStringList(4, u"Ok"_s));
    const auto confirmedInJournal = [&] {
        keeper.journal().flush();
        QFile f(QDir(journals).filePath(QDir(journals).entryList({u"*.journal"_s}).value(0)));
        JournalState s;
        QString why;
        return f.open(QIODevice::ReadOnly) && ParseJournal(f.readAll(), &s, &why) ? s.confirmed
                                                                                  : -1;
    };
    app.toInstructions();
    app.click(app.form->bbTest);
    for (int item = 1; item <= 10; ++item) {
        app.rate(workedExampleRating(item));
        app.next();
    }
    QCOMPARE(confirmedInJournal(), 10);
    // The disk fills; each item is rated several times, so that the journal outgrows
    // the room its file has left.
    {
        QFile filler(state + u"/filler"_s);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) { }
    }
    int item = 11;
    for (; item <= 100 && keeper.journal().error().isEmpty(); ++item) {
        for (int rating = 1; rating <= 5; ++rating)
            app.rate(rating);
        app.rate(workedExampleRating(item));
        app.next();
        keeper.journal().flush();
    }
    QVERIFY2(!keeper.journal().error().isEmpty(), "the journal never met the full disk");
    QVERIFY(DialogSeam::asked().isEmpty()); // nothing over the items
    QVERIFY(QFile::remove(state + u"/filler"_s));
    for (const int until = item + 5; item < until; ++item) {
        app.rate(workedExampleRating(item));
        app.next();
    }
    QCOMPARE(confirmedInJournal(), item - 1); // nothing lost in between
    app.answerAll(workedExampleRating);
    QTRY_COMPARE(DialogSeam::asked().size(), 1);
    QVERIFY2(DialogSeam::asked()[0].contains(u"не удавалось записать на диск"_s),
        qPrintable(DialogSeam::asked()[0]));
    QTRY_VERIFY(QFileInfo::exists(QDir(results).filePath(u"results.csv"_s)));
}

void ControllerTest::recordsThatCannotReachTheServerAreToldAtSignIn()
{
    // A record the server refused and a spool file that cannot be read: the operator
    // hears of both, with the server's reason, after each sign-in.
    QTemporaryDir dir;
    const QString spool = dir.filePath(u"spool"_s);
    QVERIFY(QDir().mkpath(spool + u"/refused"_s));
    for (const auto& [name, contents] :
        {std::pair{u"/refused/a.record"_s, "x"}, {u"/refused/a.record.reason"_s, "value too long"},
            {u"/b.record"_s, "VELK-Q12 spool 1\ncut sh"}}) {
        QFile f(spool + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    AppFixture app;
    ResultsKeeper keeper({}, app.form.get(), nullptr, dir.filePath(u"journal"_s));
    KeepResultsOf(*app.form, keeper);
    keeper.sendTo(spool, u"room-2"_s, nullptr);
    DialogSeam::setNextAnswers(QStringList(4, u"Ok"_s));
    app.aboutOk();
    QTRY_COMPARE(DialogSeam::asked().size(), 1);
    for (const QString& expected :
        {spool + u"/refused/a.record — отклонён сервером: value too long"_s,
            spool + u"/b.record — не читается"_s})
        QVERIFY2(DialogSeam::asked()[0].contains(expected), qPrintable(DialogSeam::asked()[0]));
}

void ControllerTest::enteredTextIsShownAsTyped()
{
    // A code typed with markup in it, in the question about its record: shown (and
    // read to a screen reader) as the very characters typed, never as a link.
    QTemporaryDir dir;
    const QString journals = dir.filePath(u"journal"_s);
    const QString code = u"<a href=\"file:///etc/\">x</a><img src=\"/etc/x.png\"><h1>y</h1>"_s;
    {
        JournalState s;
        s.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        s.started = QDateTime(QDate(2026, 12, 22), QTime(10, 0));
        s.subjectCode = code.left(EntryLimits::SubjectCode);
        TestJournal j;
        QString why;
        QVERIFY2(j.begin(journals, s, &why), qPrintable(why));
        for (int item = 1; item <= ItemCount; ++item) {
            j.recordRating(item, 3, QDateTime::currentDateTime());
            j.confirm(item, QDateTime::currentDateTime());
        }
        j.complete(s.started.addSecs(1000));
        j.flush();
    }
    AppFixture app;
    ResultsKeeper keeper(dir.filePath(u"results"_s), app.form.get(), nullptr, journals);
    KeepResultsOf(*app.form, keeper);
    QString shown, read;
    QTimer answering;
    connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        shown = label->text().replace(u'\n', u' ');
        // (lines broken at blanks)
        read = QAccessible::queryAccessibleInterface(label)
                   ->text(QAccessible::Name)
                   .replace(u'\n', u' ');
        box->findChild<QPushButton*>(u"Later"_s)->click();
    });
    answering.start(10);
    app.aboutOk();
    QTRY_VERIFY(!read.isEmpty());
    QVERIFY2(read.contains(code.left(EntryLimits::SubjectCode)), qPrintable(read));
    QVERIFY(shown.contains(u"<a href="_s));
}

void ControllerTest::aboutOkAfterTheSubjectStageSignsOut()
{
    // While results are kept, the About box's OK in the middle of a test goes back to
    // the operator's sign-in, empty; the test waits in its journal and is offered at
    // the next sign-in, and the fields take the subject's entry limits again.
    QTemporaryDir dir;
    const QString journals = dir.filePath(u"journal"_s);
    AppFixture app(u"op"_s, u"pw"_s);
    TForm1& f = *app.form;
    ResultsKeeper keeper(dir.filePath(u"results"_s), &f, nullptr, journals);
    KeepResultsOf(f, keeper);
    DialogSeam::setNextAnswers({u"Continue"_s});
    auto signIn = [&] {
        f.EditUser->setText(u"op"_s);
        f.EditPassword->setText(u"pw"_s);
        app.click(f.BtnEnter);
        QCOMPARE(f.ScreenState(), ssSubject);
    };
    app.aboutOk();
    signIn();
    QCOMPARE(f.EditUser->maxLength(), EntryLimits::SubjectCode);
    QCOMPARE(f.EditPassword->maxLength(), EntryLimits::SubjectName);
    f.EditUser->setText(u"17"_s);
    f.EditPassword->setText(u"Иванов И.И."_s);
    app.click(f.BtnEnter);
    app.click(f.bbTest);
    for (int item = 1; item <= 10; ++item) {
        app.rate(workedExampleRating(item));
        app.next();
    }
    keeper.journal().flush();

    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssSignIn);
    QVERIFY(!f.SubjectStage);
    QVERIFY(f.PaPassword->isVisible());
    QCOMPARE(f.GroupBoxUser->title(), u"Введите имя пользователя"_s);
    QCOMPARE(f.GroupBoxPasswrd->title(), u"Введите пароль"_s);
    QCOMPARE(f.EditUser->text(), QString());
    QCOMPARE(f.EditPassword->text(), QString());
    QCOMPARE(f.EditPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(QApplication::focusWidget(), f.EditUser);
    QVERIFY(app.services.calls.endsWith(u"LoadKeyboardLayoutA(00000409, 1)"_s));
    QVERIFY(!keeper.journal().isOpen()); // left to its file
    QVERIFY(DialogSeam::asked().isEmpty());

    signIn();
    QTRY_COMPARE(DialogSeam::asked().size(), 1);
    QVERIFY(DialogSeam::asked()[0].startsWith(u"ResumeTest: "_s));
    QCOMPARE(f.ScreenState(), ssTesting);
    QCOMPARE(f.ItemNumber(), 11);
    QCOMPARE(f.EditUser->text(), u"17"_s); // the subject whose test it is
    app.answerAll(workedExampleRating);
    QCOMPARE(f.mInstruction->Lines(), ThankYou);
}

void ControllerTest::reenterFromInstructions()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    const RatingButtonSet first = f.RatingButtons;
    app.services.calls.clear();
    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssInstructions);
    QCOMPARE(app.services.calls, QStringList{u"MovePointerTo(520, 450)"_s});
    QCOMPARE(f.gbAnswer->findChildren<TSpeedButton*>().size(), 10);
    QVERIFY(f.RatingButtons[1] != first[1]);
    QVERIFY(f.bbTest->isVisible());
    app.click(f.bbTest);
    QCOMPARE(f.ScreenState(), ssTesting);
    app.rate(2);
    QCOMPARE(int(f.Results().Answers[1]), 0);
    QVERIFY(f.sbEnterTask->isEnabled());
}

void ControllerTest::reenterFromTesting()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);
    for (int item = 1; item <= 4; ++item) {
        app.rate(5);
        app.next();
    }
    app.rate(4); // item 5 chosen, Next enabled
    const QStringList before = panels(f);
    const QString variant = f.mQuestion->toPlainText();
    const RatingButtonSet old = f.RatingButtons;

    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssInstructions);
    QCOMPARE(panels(f), before);
    QCOMPARE(f.mQuestion->toPlainText(), variant);
    QVERIFY(!f.bbTest->isVisible());
    QVERIFY(old[4]->Down()); // the earlier set stays beneath

    // The fresh buttons only latch: nothing is recorded.
    app.rate(1);
    QVERIFY(f.RatingButtons[1]->Down());
    QVERIFY(!old[4]->Down()); // same group: latching a fresh button raised the old one
    QCOMPARE(int(f.Results().Answers[5]), 2);
    QCOMPARE(f.RatingButtons[1]->FontColor(), clBlack);
    QCOMPARE(panels(f), before);

    // Next is still enabled: it shows the following item, still in the instruction state.
    app.next();
    QCOMPARE(f.ScreenState(), ssInstructions);
    QCOMPARE(f.ItemNumber(), 6);
    QVERIFY(!f.sbEnterTask->isEnabled());
    QVERIFY(!f.RatingButtons[1]->Down());

    // The begin-test action starts again at item 1; earlier codes stay until answered anew.
    f.bbTestClick(nullptr);
    QCOMPARE(f.ScreenState(), ssTesting);
    QCOMPARE(f.ItemNumber(), 1);
    QCOMPARE(int(f.Results().Answers[1]), 3);
    app.rate(1);
    QCOMPARE(int(f.Results().Answers[1]), 0);
    QCOMPARE(int(f.Results().Answers[2]), 3);
}

void ControllerTest::reenterFromTestingAtLastItem()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);
    while (f.ItemNumber() < 112) {
        app.rate(3);
        app.next();
    }
    app.rate(3);
    app.aboutOk();
    app.services.calls.clear();
    app.next();
    QCOMPARE(f.ScreenState(), ssCompleted);
    QCOMPARE(f.ItemNumber(), 113);
    QCOMPARE(
        app.services.calls.first(), QStringLiteral("PlaySoundA(ID_FINISH, HInstance, 0x40005)"));
    QCOMPARE(allSums(f.Results()), QList<int>(32, 4));
}

void ControllerTest::reenterFromCompleted()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);
    app.answerAll(workedExampleRating);
    QCOMPARE(f.ScreenState(), ssCompleted);

    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssInstructions);
    QVERIFY(!f.gbAnswer->isVisible());
    QCOMPARE(f.mInstruction->Lines(), ThankYou);

    // The unseen second pass: as the keys drive it, latching and choosing.
    f.bbTestClick(nullptr);
    QCOMPARE(f.ScreenState(), ssTesting);
    QCOMPARE(f.ItemNumber(), 1);
    app.services.calls.clear();
    for (int item = 1; item <= Resource::ItemCount; ++item) {
        f.RatingButtons[5]->setDown(true);
        f.sbAnswerSelectClick(f.RatingButtons[5]);
        f.sbEnterTaskClick(nullptr);
    }
    QCOMPARE(f.ScreenState(), ssCompleted);
    QCOMPARE(
        app.services.calls.first(), QStringLiteral("PlaySoundA(ID_FINISH, HInstance, 0x40005)"));
    QCOMPARE(f.mInstruction->Lines(), ThankYou);
    QCOMPARE(allSums(f.Results()), QList<int>(32, 12));
}

void ControllerTest::exitButtonCloses()
{
    AppFixture app;
    app.aboutOk();
    app.click(app.form->BtnExit);
    QVERIFY(!app.form->isVisible());
}

QTEST_MAIN(ControllerTest)
#include "tst_controller.moc"
