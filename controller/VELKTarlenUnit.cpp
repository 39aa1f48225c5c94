#include "VELKTarlenUnit.h"

#include "About.h"
#include "Accessibility.h"
#include "KeyCodes.h"
#include "ReaderLine.h"
#include "ReaderNotice.h"
#include "SysCommand.h"
#include "SystemServices.h"
#include "WindowPlacement.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

using namespace sys;

namespace {

const QString ChooseHint
    = QStringLiteral("Для выбора ответа используйте клавиши [1]-[5], либо кнопки [1]-[5]");
const QString NextHint
    = QStringLiteral("Для перехода к следующему заданию используйте клавишу [Enter]");
const QString AnswerLabel = QStringLiteral("Ответ:");
const QString ThankYou = QStringLiteral("Анкета заполнена. Спасибо за работу.");

// What screen readers are told, and nobody sees.
const QString StartHint = QStringLiteral(
    "Для начала работы откройте меню окна клавишами Alt+Пробел и выберите «О программе».");
const QString SignInRejected = QStringLiteral("Неверное имя пользователя или пароль");
const QString RatingChosen = QStringLiteral("%1: выбрано");

QString itemCounter(int item)
{
    return QStringLiteral("%1-й ответ из 112").arg(item);
}

// The status bar's answer panel and hint panel for the rating chosen (none yet).
QString answerText(std::optional<int> rating)
{
    return rating ? QStringLiteral("Ответ: %1").arg(*rating) : AnswerLabel;
}

QString hintText(std::optional<int> rating)
{
    return rating ? NextHint : ChooseHint;
}

// Empties a field together with its undo and redo history, so that nothing typed
// there before can be brought back.
void clearWithHistory(QLineEdit* edit)
{
    edit->setText(QString());
}

// What the operator may have put on the clipboards from the sign-in fields goes when
// the subject takes over; what another program holds there is left alone.
void dropOwnClipboards()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection})
        if ((mode == QClipboard::Clipboard && clipboard->ownsClipboard())
            || (mode == QClipboard::Selection && clipboard->ownsSelection()))
            clipboard->clear(mode);
}

} // namespace

TForm1::TForm1(SystemServices& services, const OperatorSettings& settings, QWidget* parent)
    : QWidget(parent)
    , Ui::TForm1()
    , Ui::SignInPanel() // every control null until made
    , Ui::TestPanel() // the same
    , services_(services)
    , settings_(settings)
{
    InstallAccessibility();
    Ui::TForm1::setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    readerLine_ = new ReaderLine(this);
    signInNotice_ = new ReaderNotice(PaPassword);
    setAccessibleDescription(StartHint);
    // The first frame shows the bare sign-in panel: its controls are made when they are
    // first shown, and the test panel's once the operator has signed in; the test panel
    // gets its fonts and sizes when it is uncovered (neither the controls nor their
    // faces are loaded before).
    ApplySignInDesign(*this, *this);
    design_.adoptFont(this);
    signInWaitTick_.setInterval(200);
    connect(&signInWaitTick_, &QTimer::timeout, this, [this] { showSignInWait(); });

    // While the sign-in panel covers the test panel, nothing beneath it can take the
    // focus or a click, and screen readers do not meet it.
    PaPassword->installEventFilter(this);
    paTest->setEnabled(false);
    SetCoveredForReaders(paTest, true);

    // The window can hold the focus itself (never by Tab), when no control has it.
    setFocusPolicy(Qt::ClickFocus);

    // Key preview: the window sees each key press before the control with the focus.
    create();
    windowHandle()->installEventFilter(this);

    FormCreate();
}

void TForm1::FormCreate()
{
    services_.PlaySoundA("ID_START", HInstance(), SND_RESOURCE | SND_ASYNC);
    services_.LoadKeyboardLayoutA("00000409", KLF_ACTIVATE);
    SubjectStage = false;
    PaPassword->raise();
    WindowMenu* menu = services_.GetSystemMenu(this, false);
    services_.InsertMenuA(menu, 0xFFFF, MF_SEPARATOR, cmAbout, "");
    services_.InsertMenuA(menu, 0xFFFF, MF_BYPOSITION, cmAbout, "О программе");
}

TForm1::~TForm1() = default;

void TForm1::makeSignInControls()
{
    if (EditUser)
        return;
    Ui::SignInPanel::setupUi(PaPassword); // each hidden, as the layout has them
    ApplySignInControlsDesign(*this);
    design_.adopt(PaPassword);
    connect(BtnEnter, &QPushButton::clicked, this, [this] { BtnEnterClick(BtnEnter); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(BtnExit); });
}

void TForm1::makeTestPanel()
{
    if (StatusBar1)
        return;
    makeSignInControls();
    Ui::TestPanel::setupUi(paTest);
    // Made into a panel already shown: its controls are shown as the layout has them.
    for (QWidget* control : paTest->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
    StatusBar1->setGeometry(0, height() - design_.scaled(24), width(), design_.scaled(24));
    StatusBar1->setScale(design_.scale());
    // The tab order runs on from the test panel into the sign-in panel, as one layout
    // would have it.
    for (const auto& [before, after] : {std::pair<QWidget*, QWidget*>{mInstruction, EditUser},
             {EditUser, EditPassword}, {EditPassword, BtnEnter}, {BtnEnter, BtnExit}})
        setTabOrder(before, after);
    connect(bbTest, &QPushButton::clicked, this, [this] { bbTestClick(bbTest); });
    sbEnterTask->OnClick = [this](QObject* sender) { sbEnterTaskClick(sender); };
}

TAboutBox* TForm1::aboutBox()
{
    if (!aboutBox_) {
        ownAboutBox_ = std::make_unique<TAboutBox>([this](QObject* sender) { AboutBoxOk(sender); });
        ownAboutBox_->hide();
        setAboutBox(ownAboutBox_.get());
    }
    return aboutBox_;
}

void TForm1::setAboutBox(TAboutBox* aboutBox)
{
    aboutBox_ = aboutBox;
    if (aboutBox_)
        services_.GetSystemMenu(aboutBox_, false);
}

void TForm1::BtnEnterClick(QObject*)
{
    makeSignInControls();
    const bool userFilled = !EditUser->text().isEmpty();
    const bool secondFilled = !EditPassword->text().isEmpty();
    // With an operator configured, two empty fields are no attempt (the About box's OK
    // at start, say): not counted, not told, and the user name comes first.
    const bool noAttempt = !SubjectStage && !userFilled && !secondFilled
        && !(
            settings_.OperatorUserName.isEmpty() && settings_.OperatorPasswordVerifier().isEmpty());
    if (SubjectStage && userFilled && secondFilled) {
        makeTestPanel();
        CreateRatingButtons(gbAnswer, RatingButtons);
        if (testPanelDesigned_)
            design_.adopt(gbAnswer); // a fresh set over the earlier one
        hideSignInPanel();
        setTag(ssInstructions);
        prepareFirstItem();
        services_.MovePointerTo(520, 450);
        QStringList instruction{gbInstr->title()};
        for (const QString& line : mInstruction->toPlainText().split(u'\n'))
            if (!line.trimmed().isEmpty())
                instruction << line.trimmed();
        instruction << bbTest->text();
        readerLine_->say(instruction.join(u'\n'));
    } else if (SubjectStage) {
        EditPassword->setFocus();
    } else if (noAttempt) {
        EditUser->setFocus();
    } else if (!signInWait_.hasExpired()) {
        // Still waiting after wrong passwords: this attempt is not checked.
        EditPassword->setFocus();
        signInNotice_->tell(LabelSignInWait->text());
    } else if (QByteArray renewed;
               settings_.Matches(EditUser->text(), EditPassword->text(), &renewed)) {
        services_.LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
        SubjectStage = true;
        // The password field is emptied, history and all, while it is still masked:
        // its text never reaches the accessibility bus, and nothing the operator
        // typed can be brought back in the subject stage.
        clearWithHistory(EditPassword);
        EditPassword->setEchoMode(QLineEdit::Normal);
        EchoModeChanged(EditPassword);
        setTag(ssSubject);
        // The new captions before the focus, and the user field emptied after it: a
        // reader names the field by its caption when the focus arrives there, and so
        // tells that the subject stage has begun (a caret moved in the field before,
        // handled once the focus is there, would take the reader's focus silently).
        GroupBoxUser->setTitle(QStringLiteral("Введите код обследуемого"));
        GroupBoxPasswrd->setTitle(QStringLiteral("Введите Фамилию И.О. обследуемого"));
        // The subject's entries are no longer than every file and the database hold.
        EditUser->setMaxLength(EntryLimits::SubjectCode);
        EditPassword->setMaxLength(EntryLimits::SubjectName);
        LabelSignInWait->hide();
        EditUser->setFocus();
        clearWithHistory(EditUser);
        dropOwnClipboards();
        failedSignIns_ = 0;
        if (!renewed.isEmpty() && OnVerifierRenewed)
            OnVerifierRenewed(renewed);
        // The test panel is made while the subject's entries are typed.
        afterNextFrame([this] { makeTestPanel(); });
        if (OnOperatorPassed) // once this key has been handled
            QTimer::singleShot(0, this, [this] { OnOperatorPassed(); });
    } else {
        clearWithHistory(EditPassword);
        EditPassword->setFocus();
        // Shown until the next key, unless the wait's own text takes its place.
        LabelSignInWait->setText(SignInRejected);
        LabelSignInWait->show();
        noteFailedSignIn();
        signInNotice_->tell(LabelSignInWait->text());
    }
}

int TForm1::SignInWaitSeconds(int failures)
{
    return failures < 3 ? 0 : std::min(1 << std::min(failures - 3, 5), 30);
}

void TForm1::noteFailedSignIn()
{
    if (settings_.OperatorPasswordVerifier().isEmpty())
        return; // no password to guess
    const int seconds = SignInWaitSeconds(++failedSignIns_);
    if (seconds == 0)
        return;
    signInWait_.setRemainingTime(std::chrono::seconds(seconds));
    signInWaitTick_.start();
    showSignInWait();
}

void TForm1::showSignInWait()
{
    const qint64 left = (signInWait_.remainingTime() + 999) / 1000;
    if (signInWait_.hasExpired() || left <= 0) {
        signInWaitTick_.stop();
        LabelSignInWait->hide();
        return;
    }
    LabelSignInWait->setText(QStringLiteral("Неверное имя пользователя или пароль. Следующая "
                                            "попытка возможна через %1 с.")
                                 .arg(left));
    LabelSignInWait->show();
}

void TForm1::AboutBoxOk(QObject*)
{
    if (AboutOkSignsOut && SubjectStage && ScreenState() >= ssInstructions)
        signOut();
    setAccessibleDescription(QString()); // the hint has served
    // The main window takes the keyboard back, also where no window manager hands it over.
    activateWindow();
    makeSignInControls();
    GroupBoxUser->setVisible(true);
    GroupBoxPasswrd->setVisible(true);
    BtnExit->setVisible(true);
    BtnEnter->setVisible(true);
    BtnEnterClick(BtnEnter);
}

void TForm1::signOut()
{
    if (OnSignedOut)
        OnSignedOut();
    // The test panel goes with everything on it; it is made anew, and given its design,
    // once the next operator has signed in.
    afterNextFrame_.clear();
    if (StatusBar1) {
        qDeleteAll(paTest->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        static_cast<Ui::TestPanel&>(*this) = Ui::TestPanel();
    }
    testPanelDesigned_ = false;
    preparedStatement_ = 0;
    RatingButtons = {};
    ItemNumber = 0;
    StatementNumber = 0;
    Results = Scoring();
    ChosenRatings = {};
    testStarted_ = {};
    testResumed_ = {};
    // The sign-in panel as at start, before the About box's OK shows its fields.
    services_.LoadKeyboardLayoutA("00000409", KLF_ACTIVATE);
    SubjectStage = false;
    setTag(ssSignIn);
    GroupBoxUser->setTitle(QStringLiteral("Введите имя пользователя"));
    GroupBoxPasswrd->setTitle(QStringLiteral("Введите пароль"));
    for (QLineEdit* edit : {EditUser, EditPassword}) {
        edit->setMaxLength(32767);
        clearWithHistory(edit);
    }
    EditPassword->setEchoMode(QLineEdit::Password);
    EchoModeChanged(EditPassword);
    LabelSignInWait->hide();
    PaPassword->show();
    PaPassword->raise();
}

void TForm1::BtnExitClick(QObject*)
{
    close();
}

void TForm1::bbTestClick(QObject*)
{
    const TSpeedButton::ClickHandler select
        = [this](QObject* sender) { sbAnswerSelectClick(sender); };
    ResetRatingButtons(RatingButtons, &select);
    sbEnterTask->setEnabled(false);
    services_.MovePointerTo(520, 450);
    testStarted_ = Now();
    ItemNumber = 1;
    StatementNumber = 1;
    gbQuestions->setTitle(QString::fromUtf8(Resource::Statements(1)));
    mQuestion->setLines({QString::fromUtf8(Resource::Variants(StatementNumber, ItemNumber))});
    prepareNextStatement();
    bbTest->hide();
    setTag(ssTesting);
    showItemStatus(std::nullopt);
    sayItem(true);
    testResumed_ = {};
    if (OnTestBegun)
        OnTestBegun(record());
}

void TForm1::ResumeTest(const TestRecord& partial, int confirmed, int pendingRating)
{
    // The subject stage as it passed, then the test panel at the first item not yet
    // confirmed, as the begin-test action and the confirmations left it.
    makeSignInControls();
    EditUser->setText(partial.subjectCode);
    EditPassword->setText(partial.subjectName);
    makeTestPanel();
    CreateRatingButtons(gbAnswer, RatingButtons);
    if (testPanelDesigned_)
        design_.adopt(gbAnswer);
    hideSignInPanel();
    const TSpeedButton::ClickHandler select
        = [this](QObject* sender) { sbAnswerSelectClick(sender); };
    ResetRatingButtons(RatingButtons, &select);
    Results = Scoring();
    ChosenRatings = {};
    for (int item = 1; item <= confirmed; ++item) {
        Results.RecordRating(item, partial.ratings[size_t(item - 1)]);
        ChosenRatings[item] = partial.ratings[size_t(item - 1)];
    }
    testStarted_ = partial.started;
    testResumed_ = Now();
    ItemNumber = confirmed + 1;
    bbTest->hide();
    setTag(ssTesting);
    showItem();
    sbEnterTask->setEnabled(false);
    showItemStatus(std::nullopt);
    sayItem(true);
    services_.MovePointerTo(520, 450);
    if (pendingRating >= 1 && pendingRating <= 5) {
        // Latched as a choice is: down, and in red.
        RatingButtons[pendingRating]->setDown(true);
        MarkChosenRating(RatingButtons);
        Results.RecordRating(ItemNumber, pendingRating);
        ChosenRatings[ItemNumber] = pendingRating;
        sbEnterTask->setEnabled(true);
        showItemStatus(pendingRating);
    }
}

void TForm1::sbAnswerSelectClick(QObject*)
{
    const std::optional<int> rating = MarkChosenRating(RatingButtons);
    if (!rating)
        return; // nothing chosen: nothing to record or confirm
    Results.RecordRating(ItemNumber, *rating);
    if (ItemNumber >= 1 && ItemNumber <= Resource::ItemCount)
        ChosenRatings[ItemNumber] = *rating;
    if (OnRatingChosen)
        OnRatingChosen(ItemNumber, *rating);
    sbEnterTask->setEnabled(true);
    showItemStatus(*rating);
    readerLine_->say(RatingChosen.arg(RatingButtons[*rating]->accessibleName()));
    // The counter that Enter brings on, painted once this rating is on the screen.
    if (ItemNumber < Resource::ItemCount)
        afterNextFrame([this, next = ItemNumber + 1] {
            if (ItemNumber + 1 == next)
                StatusBar1->preparePanelText(1, itemCounter(next));
        });
}

void TForm1::sbEnterTaskClick(QObject*)
{
    if (OnItemConfirmed)
        OnItemConfirmed(ItemNumber);
    ItemNumber = ItemNumber + 1;
    if (ItemNumber > Resource::ItemCount) {
        services_.PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC);
        showCompletedScreen();
        Results.ComputeScores();
        if (OnCompleted) {
            // The record is handed on once the thank-you text is on the screen.
            QTimer::singleShot(0, this, [this, r = record()] {
                repaint();
                OnCompleted(r);
            });
        }
        return;
    }
    ResetRatingButtons(RatingButtons);
    sbEnterTask->setEnabled(false);
    showItemStatus(std::nullopt);
    const int statement = StatementNumber;
    showItem();
    sayItem(StatementNumber != statement);
}

void TForm1::sayItem(bool withStatement)
{
    QStringList lines;
    if (withStatement)
        lines << gbQuestions->title();
    lines << mQuestion->toPlainText().trimmed() << StatusBar1->PanelText(1);
    readerLine_->say(lines.join(u'\n'));
}

void TForm1::showItemStatus(std::optional<int> rating)
{
    StatusBar1->setPanelText(1, itemCounter(ItemNumber));
    StatusBar1->setPanelText(2, answerText(rating));
    StatusBar1->setPanelText(3, hintText(rating));
}

void TForm1::showCompletedScreen()
{
    gbQuestions->hide();
    gbAnswer->hide();
    sbEnterTask->hide();
    StatusBar1->hide();
    setTag(ssCompleted);
    services_.MovePointerTo(0, 0);
    mInstruction->ClearLines();
    QFont font = design_.designFont(mInstruction);
    font.setPointSize(16);
    design_.setDesignFont(mInstruction, font);
    mInstruction->setTextAlignment(Qt::AlignHCenter);
    mInstruction->setLines({QString(), QString(), QString(), ThankYou, QString(), QString()});
    readerLine_->say(ThankYou);
}

TestRecord TForm1::record() const
{
    TestRecord r;
    r.started = testStarted_;
    r.resumed = testResumed_;
    r.completed = Now();
    // The sign-in fields still hold the entries with which the subject stage passed.
    r.subjectCode = EditUser->text();
    r.subjectName = EditPassword->text();
    r.operatorName = settings_.OperatorUserName;
    r.programVersion = ProgramVersion;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        r.ratings[size_t(item - 1)] = ChosenRatings[item];
    r.setSumsFrom(Results);
    return r;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (CanClose && !CanClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::showItem()
{
    StatementNumber = Resource::StatementOfItem(ItemNumber);
    mQuestion->setLines({QString::fromUtf8(
        Resource::Variants(StatementNumber, Resource::VariantOfItem(ItemNumber)))});
    gbQuestions->setTitle(QString::fromUtf8(Resource::Statements(StatementNumber)));
    prepareNextStatement();
}

void TForm1::prepareNextStatement()
{
    const int next = StatementNumber + 1;
    if (next <= Resource::StatementCount && next != preparedStatement_) {
        preparedStatement_ = next;
        afterNextFrame([this, next] {
            gbQuestions->prepareTitle(QString::fromUtf8(Resource::Statements(next)));
        });
    }
}

void TForm1::prepareFirstItem()
{
    afterNextFrame([this] {
        gbQuestions->prepareTitle(QString::fromUtf8(Resource::Statements(1)));
        for (int n = 1; n <= 5; ++n)
            RatingButtons[n]->prepareFace(true, true, clRed);
        sbEnterTask->prepareFace(false, true);
        sbEnterTask->prepareFace(false, false);
        StatusBar1->preparePanelText(1, itemCounter(1));
        for (const std::optional<int> rating : {std::optional<int>{}, {1}, {2}, {3}, {4}, {5}}) {
            StatusBar1->preparePanelText(2, answerText(rating));
            StatusBar1->preparePanelText(3, hintText(rating));
        }
    });
}

void TForm1::afterNextFrame(std::function<void()> work)
{
    afterNextFrame_.push_back(std::move(work));
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest && !afterNextFrame_.empty()) {
        // The frame first (painted by the request, and handed to the window system at
        // once), then the work ahead.
        const bool handled = QWidget::event(event);
        FlushToWindowSystem();
        for (const auto& work : std::exchange(afterNextFrame_, {}))
            work();
        return handled;
    }
    if (event->type() == SysCommandEvent::eventType()) {
        const quint32 command = static_cast<SysCommandEvent*>(event)->command();
        if (command == cmAbout)
            aboutBox()->ShowModeless();
        // Every command then goes on to the default processing.
    }
    return QWidget::event(event);
}

void TForm1::hideSignInPanel()
{
    // The focus goes with the panel to the window itself: no control beneath it
    // inherits it, now or when the window is next activated. The window's own focus
    // widget counts, not the application's: keys reach this window also while another
    // window (the About box) or none is active.
    QWidget* focused = focusWidget();
    if (focused && PaPassword->isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    PaPassword->hide();
}

bool TForm1::signInControlsShown() const
{
    if (!EditUser)
        return false; // not made yet
    for (const QWidget* w :
        {static_cast<QWidget*>(GroupBoxUser), static_cast<QWidget*>(GroupBoxPasswrd),
            static_cast<QWidget*>(BtnEnter), static_cast<QWidget*>(BtnExit)})
        if (!w->isVisibleTo(PaPassword))
            return false;
    return true;
}

void TForm1::FormKeyDown(QObject*, quint16& Key, Qt::KeyboardModifiers)
{
    const auto state = static_cast<quint32>(ScreenState());
    const quint8 digit = static_cast<quint8>((Key & 0xFF) - VK_1);
    const int rating = digit < 5 ? digit + 1 : 0;
    if (state < ssInstructions) {
        if (Key == VK_RETURN) {
            if (state != ssSignIn || signInControlsShown())
                BtnEnterClick(this);
        } else if (Key == VK_ESCAPE) {
            BtnExitClick(this);
        }
    } else if (state == ssInstructions) {
        if (Key == VK_F1)
            bbTestClick(this);
        if (rating)
            RatingButtons[rating]->setDown(true);
    } else if (state == ssTesting) {
        if (rating) {
            RatingButtons[rating]->setDown(true);
            sbAnswerSelectClick(this);
        } else if (Key == VK_RETURN) {
            if (sbEnterTask->isEnabled())
                sbEnterTaskClick(this);
        }
    }
}

void TForm1::applyTestPanelDesign()
{
    if (testPanelDesigned_)
        return;
    testPanelDesigned_ = true;
    makeTestPanel();
    ApplyTestPanelDesign(*this, *this);
    design_.adopt(paTest);
    if (design_.scale() != 1)
        SizeScaleLabels(*this, design_.scale());
}

void TForm1::fitDesign()
{
    const qreal scale = DesignScale::fitting(rect().size(), DesignClientSize);
    if (scale == design_.scale())
        return;
    design_.setScale(scale);
    if (StatusBar1) {
        StatusBar1->setScale(scale);
        if (testPanelDesigned_)
            SizeScaleLabels(*this, scale);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A refused sign-in is shown until the next key (a wait shows its own text).
        if (ScreenState() == ssSignIn && LabelSignInWait && signInWait_.hasExpired())
            LabelSignInWait->hide();
        quint16 code = VirtualKeyOf(*key);
        // Enter on a focused push button is the button's own; every other key is
        // seen here first and then goes on as usual. The key goes to this window's
        // focus widget whichever window is active, so that is the one asked.
        const bool buttonTakesEnter
            = code == VK_RETURN && qobject_cast<QPushButton*>(focusWidget());
        if (!buttonTakesEnter)
            FormKeyDown(this, code, key->modifiers());
        return false;
    }
    if (watched == PaPassword
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        const bool uncovered = event->type() == QEvent::HideToParent;
        if (uncovered)
            applyTestPanelDesign();
        paTest->setEnabled(uncovered);
        SetCoveredForReaders(paTest, !uncovered);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    // The window's size as it is now: a resize event posted while the window still had
    // its design size can arrive after the window manager's maximising has already
    // taken effect, and its size is then out of date.
    const QRect client = rect();
    paTest->setGeometry(client);
    PaPassword->setGeometry(client);
    fitDesign();
    if (StatusBar1) {
        const int h = design_.scaled(24);
        StatusBar1->setGeometry(0, client.height() - h, client.width(), h);
    }
    QWidget::resizeEvent(event);
}
