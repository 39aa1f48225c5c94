#pragma once

#include "controller/FacesAhead.h"
#include "controller/SignInStages.h"
#include "record/ProgramVersion.h"
#include "session/TestSession.h"
#include "settings/OperatorSettings.h"
#include "ui/Form1Design.h"
#include "ui/RatingButtons.h"

#include <QWidget>

#include <memory>
#include <optional>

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
inline const QString ProgramVersion = QString::fromLatin1(ProgramVersionText);

// The window-menu command of "О программе".
inline constexpr quint32 cmAbout = 1025;

// The main window: the sign-in panel and the test panel, and the actions that take a
// test from sign-in to completion. What the test is (its item, its ratings, its record)
// the window's TestSession holds; the window turns keys and clicks into the session's
// calls and shows what it says. The sign-in controls are made when they are first
// shown, the test panel's once the operator has signed in (either when first asked for):
// until then they are null.
class TForm1 : public QWidget, public Ui::TForm1, public Ui::SignInPanel, public Ui::TestPanel {
    Q_OBJECT

public:
    TForm1(SystemServices& services, const OperatorSettings& settings, QWidget* parent = nullptr);
    ~TForm1() override;

    qint32 Tag() const { return tag_; }
    qint32 ScreenState() const { return tag_; }

    // The test and its state, as the test controller names it.
    TestSession& session() { return session_; }
    qint32 ItemNumber() const { return session_.ItemNumber(); }
    qint32 StatementNumber() const { return session_.StatementNumber(); }
    const Scoring& Results() const { return session_.Results(); }

    // The About box that the window menu's "О программе" shows. It gets a window
    // menu of its own, so that Alt+Space and Alt+F4 there never reach its OK. Without
    // one set, the window makes its own when it is first asked for (not at start).
    void setAboutBox(TAboutBox* aboutBox);
    TAboutBox* aboutBox();

    bool SubjectStage = false;
    RatingButtonSet RatingButtons{};

    // While results are kept, the About box's OK after the subject stage does not pass
    // the subject stage again with the entries still in the fields (a test that nobody
    // sees, filed under the previous subject): the window goes back to the operator's
    // sign-in, empty, as at start (signedOut is emitted first).
    bool AboutOkSignsOut = false;

    // At a testing station, the operator's own user name and password in the sign-in
    // fields with the Exit action end the station, not only the program (stationEnded
    // is emitted before the window closes). With no operator password set, or with
    // other entries, the Exit action only closes the window, as everywhere.
    bool ExitEndsStation = false;

    // Keeps the count of wrong operator's passwords, and the wait they bring, in `file`,
    // so that a program started anew (as a station does after each Exit) goes on
    // slowing them down.
    void keepSignInThrottleIn(const QString& file);

    // Takes up an interrupted test: the subject's entries, the F1 time and the ratings
    // of the items confirmed (1..confirmed), and the rating chosen for the next item
    // before the interruption (0 for none). The test panel then shows that item as it
    // looked then.
    void ResumeTest(const TestRecord& partial, int confirmed, int pendingRating);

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

signals:
    // The operator stage has passed, before the subject's fields are used: an
    // unfinished test may be taken up again then (ResumeTest).
    void operatorPassed();
    // The window went back to the operator's sign-in (AboutOkSignsOut).
    void signedOut();
    // A verifier of the operator's password made anew with the program's costs, after a
    // sign-in with a verifier of other costs.
    void verifierRenewed(const QByteArray& verifier);
    // The operator ended the testing station (ExitEndsStation).
    void stationEnded();
    // A wrong operator's password was checked (at the sign-in or on the way out of a
    // station); `inRow` wrong ones in a row so far.
    void operatorPasswordRefused(int inRow);

protected:
    bool event(QEvent* event) override;
    // The window system's messages for this window: a window-menu command among them
    // (where the system's own window menu sends it) comes to event() as SysCommandEvent.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void setTag(qint32 value) { tag_ = value; }
    // The subject stage passes (or passes again): rating buttons made, the test panel
    // uncovered.
    void showTestPanel();
    // The rating buttons raised and black, attached to the rating selection.
    void resetRatingButtons();
    void showItem();
    // The status bar of an item: its counter, and the rating chosen (none yet: the
    // hint to choose one).
    void showItemStatus(std::optional<int> rating);
    void showCompletedScreen();
    // What a screen reader says of the item on the screen: its statement when it is
    // new, its variant and its counter.
    void sayItem(bool withStatement);
    void hideSignInPanel();
    bool signInControlsShown() const;
    void passOperatorStage(const QByteArray& renewedVerifier);
    // Back to the operator's sign-in as at start: the test panel made anew when next
    // needed, the sign-in fields empty under the operator's captions.
    void signOut();

    SystemServices& services_;
    const OperatorSettings& settings_;
    TestSession session_;
    std::unique_ptr<SignInStages> signIn_;
    std::unique_ptr<Form1Design> design_;
    FacesAhead ahead_;
    TAboutBox* aboutBox_ = nullptr;
    std::unique_ptr<TAboutBox> ownAboutBox_;
    ReaderLine* readerLine_ = nullptr;
    bool keyRepeats_ = false; // the key FormKeyDown has is the key held down
    ReaderNotice* signInNotice_ = nullptr;
    qint32 tag_ = 0;
};
