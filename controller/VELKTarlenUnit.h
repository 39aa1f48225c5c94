#pragma once

#include "DesignScale.h"
#include "Form1Layout.h"
#include "OperatorSettings.h"
#include "RatingButtons.h"
#include "Scoring.h"
#include "TestRecord.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ReaderLine;
class ReaderNotice;
class SystemServices;
class TAboutBox;

// The screen the main window shows, held in its Tag.
enum ScreenStateValue : qint32 {
    ssSignIn = 0,
    ssSubject = 1,
    ssInstructions = 2,
    ssTesting = 3,
    ssCompleted = 4,
};

// The program's name and version, as the application and every record carry it.
inline const QString ProgramVersion = QStringLiteral("VELK-Q12 v.1.00");

// The window-menu command of "О программе".
inline constexpr quint32 cmAbout = 1025;

// The main window: owner of the test's state and of the actions that take a test
// from sign-in to completion. The sign-in controls are made when they are first shown,
// the test panel's once the operator has signed in (either when first asked for):
// until then they are null.
class TForm1 : public QWidget, public Ui::TForm1, public Ui::SignInPanel, public Ui::TestPanel {
    Q_OBJECT

public:
    TForm1(SystemServices& services, const OperatorSettings& settings, QWidget* parent = nullptr);

    qint32 Tag() const { return tag_; }
    qint32 ScreenState() const { return tag_; }

    ~TForm1() override;

    // The About box that the window menu's "О программе" shows. It gets a window
    // menu of its own, so that Alt+Space and Alt+F4 there never reach its OK. Without
    // one set, the window makes its own when it is first asked for (not at start).
    void setAboutBox(TAboutBox* aboutBox);
    TAboutBox* aboutBox();

    // Test state.
    bool SubjectStage = false;
    qint32 ItemNumber = 0;
    qint32 StatementNumber = 0;
    Scoring Results; // Answers, ScaleSums, ProfileSums
    OneBased<qint32, Resource::ItemCount> ChosenRatings{}; // the rating 1..5 behind each answer
    RatingButtonSet RatingButtons{};

    // Called, when set, with the record of each completed test once the thank-you
    // text has been painted (keeping results is an option of the settings).
    std::function<void(const TestRecord&)> OnCompleted;
    // Asked, when set, whether the window may close now.
    std::function<bool()> CanClose;
    // Called, when set, with a verifier of the operator's password made anew with the
    // program's costs, after a sign-in with a verifier of other costs.
    std::function<void(const QByteArray&)> OnVerifierRenewed;
    // Called, when set, as the test goes: at the begin-test action (with the record's
    // head: who and when), at each rating chosen, and at each item confirmed. The
    // journal of a test in progress hangs on these.
    std::function<void(const TestRecord& head)> OnTestBegun;
    std::function<void(int item, int rating)> OnRatingChosen;
    std::function<void(int item)> OnItemConfirmed;
    // Called, when set, once the operator stage has passed, before the subject's
    // fields are used: an unfinished test may be taken up again there (ResumeTest).
    std::function<void()> OnOperatorPassed;

    // While results are kept, the About box's OK after the subject stage does not pass
    // the subject stage again with the entries still in the fields (a test that nobody
    // sees, filed under the previous subject): the window goes back to the operator's
    // sign-in, empty, as at start. `OnSignedOut` is called first: a test in progress
    // is left to its journal, to be offered as unfinished.
    bool AboutOkSignsOut = false;
    std::function<void()> OnSignedOut;

    // Takes up an interrupted test: the subject's entries, the F1 time and the ratings
    // of the items confirmed (1..confirmed), and the rating chosen for the next item
    // before the interruption (0 for none). The test panel then shows that item as it
    // looked then.
    void ResumeTest(const TestRecord& partial, int confirmed, int pendingRating);

    // The clock the test's start and completion are read from; tests set their own.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // After repeated wrong passwords the next attempt waits this long: nothing for
    // the first two, then 1, 2, 4 ... seconds, at most 30. Never a lock-out.
    static int SignInWaitSeconds(int failures);

    // Makes the sign-in controls (hidden), if they are not made yet. The window does it
    // itself when it first shows them.
    void makeSignInControls();
    // Makes the test panel's controls, if they are not made yet (the sign-in controls
    // first). The window does it itself once the operator has signed in.
    void makeTestPanel();
    // Gives the test panel its fonts, colours and label sizes, if it has not got them
    // yet (making it first). The window does it itself when the sign-in panel goes;
    // tests that read the design call it at once.
    void applyTestPanelDesign();

    // The actions; the sender is not used.
    void BtnEnterClick(QObject* sender);
    void BtnExitClick(QObject* sender);
    void bbTestClick(QObject* sender);
    void sbAnswerSelectClick(QObject* sender);
    void sbEnterTaskClick(QObject* sender);

    // What the About box's OK does here once the box is hidden: the four sign-in
    // controls shown, in this order, then the Enter action.
    void AboutBoxOk(QObject* sender);

    // The keyboard map: every key press for this window comes here first, with the
    // virtual-key code of its physical key, and then goes on to the focused control.
    void FormKeyDown(QObject* sender, quint16& Key, Qt::KeyboardModifiers Shift);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void setTag(qint32 value) { tag_ = value; }
    void showItem();
    // Work that no key waits for, done once the frame now due is out: faces painted
    // ahead, so that the key that brings them on is a blit.
    void afterNextFrame(std::function<void()> work);
    // The next statement's title, painted into its box ahead.
    void prepareNextStatement();
    // The faces the first item brings on: the statement's title, each rating latched,
    // the confirm button enabled, the status bar's texts.
    void prepareFirstItem();
    // The status bar of an item: its counter, and the rating chosen (none yet: the
    // hint to choose one).
    void showItemStatus(std::optional<int> rating);
    void showCompletedScreen();
    // What a screen reader says of the item on the screen: its statement when it is
    // new, its variant and its counter.
    void sayItem(bool withStatement);
    TestRecord record() const;
    void hideSignInPanel();
    bool signInControlsShown() const;
    void noteFailedSignIn();
    void showSignInWait();
    // Back to the operator's sign-in as at start: the test panel made anew when next
    // needed, the sign-in fields empty under the operator's captions.
    void signOut();

    // The scale the design is drawn at (below 1 on a client area smaller than it).
    void fitDesign();

    SystemServices& services_;
    const OperatorSettings& settings_;
    DesignScale design_;
    TAboutBox* aboutBox_ = nullptr;
    std::unique_ptr<TAboutBox> ownAboutBox_;
    ReaderLine* readerLine_ = nullptr;
    ReaderNotice* signInNotice_ = nullptr;
    qint32 tag_ = 0;
    bool testPanelDesigned_ = false;
    int preparedStatement_ = 0; // the statement whose title is to be or was painted ahead
    std::vector<std::function<void()>> afterNextFrame_;
    QDateTime testStarted_;
    QDateTime testResumed_;
    int failedSignIns_ = 0;
    QDeadlineTimer signInWait_;
    QTimer signInWaitTick_;
};
