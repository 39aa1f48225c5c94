#include "controller/VELKTarlenUnit.h"

#include "controller/StatusTexts.h"
#include "platform/KeyCodes.h"
#include "platform/SysCommand.h"
#include "platform/SystemServices.h"
#include "platform/WindowPlacement.h"
#include "ui/About.h"
#include "ui/Accessibility.h"
#include "ui/ReaderLine.h"
#include "ui/ReaderNotice.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QPushButton>
#include <QResizeEvent>
#include <QWindow>

#include <utility>

using namespace sys;

namespace {

const QString ThankYou = QStringLiteral("Анкета заполнена. Спасибо за работу.");

// What screen readers are told, and nobody sees.
// How to open the window menu: by the keys that open it where the program runs.
QString StartHint()
{
    return WindowMenuByAltSpace()
        ? QStringLiteral(
            "Для начала работы откройте меню окна клавишами Alt+Пробел и выберите «О программе».")
        : QStringLiteral("Для начала работы откройте меню окна клавишами Shift+F10 или клавишей "
                         "контекстного меню и выберите «О программе».");
}
const QString RatingChosen = QStringLiteral("%1: выбрано");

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
    ReadAsWindow(this);
    Ui::TForm1::setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    readerLine_ = new ReaderLine(this);
    signInNotice_ = new ReaderNotice(PaPassword);
    signIn_ = std::make_unique<SignInStages>(*this, settings_, signInNotice_);
    connect(signIn_.get(), &SignInStages::passwordRefused, this, &TForm1::operatorPasswordRefused);
    setAccessibleDescription(StartHint());
    session_.setOperator(settings_.OperatorUserName, ProgramVersion);
    // The rating chosen is told to a reader.
    connect(&session_, &TestSession::ratingChosen, this, [this](int, int rating) {
        if (rating >= 1 && rating <= 5)
            readerLine_->say(RatingChosen.arg(RatingButtons[rating]->accessibleName()));
    });
    design_ = std::make_unique<Form1Design>(*this, *this, *this, *this);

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
    if (!design_->makeSignInControls())
        return;
    connect(BtnEnter, &QPushButton::clicked, this, [this] { BtnEnterClick(BtnEnter); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExitClick(BtnExit); });
}

void TForm1::makeTestPanel()
{
    makeSignInControls();
    if (!design_->makeTestPanel())
        return;
    connect(bbTest, &QPushButton::clicked, this, [this] { bbTestClick(bbTest); });
    sbEnterTask->OnClick = [this](QObject* sender) { sbEnterTaskClick(sender); };
}

void TForm1::applyTestPanelDesign()
{
    makeTestPanel();
    design_->applyTestPanelDesign();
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
    const bool bothFilled = !EditUser->text().isEmpty() && !EditPassword->text().isEmpty();
    if (SubjectStage && bothFilled) {
        session_.setSubject(EditUser->text(), EditPassword->text());
        showTestPanel();
        setTag(ssInstructions);
        ahead_.firstItem(*this, RatingButtons);
        services_.MovePointerTo(520, 450);
        QStringList instruction{gbInstr->title()};
        for (const QString& line : mInstruction->toPlainText().split(u'\n'))
            if (!line.trimmed().isEmpty())
                instruction << line.trimmed();
        instruction << bbTest->text();
        readerLine_->say(instruction.join(u'\n'));
    } else if (SubjectStage) {
        EditPassword->setFocus();
    } else if (QByteArray renewed; signIn_->attempt(&renewed) == SignInStages::Attempt::Passed) {
        passOperatorStage(renewed);
    }
}

void TForm1::passOperatorStage(const QByteArray& renewedVerifier)
{
    services_.LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
    SubjectStage = true;
    setTag(ssSubject);
    signIn_->showSubjectStage();
    dropOwnClipboards();
    if (!renewedVerifier.isEmpty())
        emit verifierRenewed(renewedVerifier);
    // The test panel is made while the subject's entries are typed.
    ahead_.afterNextFrame([this] { makeTestPanel(); });
    QTimer::singleShot(0, this, [this] { emit operatorPassed(); }); // once this key is handled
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
    emit signedOut();
    // The test panel goes with everything on it; it is made anew, and given its design,
    // once the next operator has signed in.
    ahead_.forget();
    design_->discardTestPanel();
    // The style's pictures of the panel's controls go too: the new panel's controls have
    // palettes of their own, and the pictures kept for these would only fill the cache,
    // test after test, up to its limit.
    QPixmapCache::clear();
    RatingButtons = {};
    session_.reset(); // a test of no one
    // The sign-in panel as at start, before the About box's OK shows its fields.
    services_.LoadKeyboardLayoutA("00000409", KLF_ACTIVATE);
    SubjectStage = false;
    setTag(ssSignIn);
    signIn_->showOperatorStage();
    PaPassword->show();
    PaPassword->raise();
}

void TForm1::keepSignInThrottleIn(const QString& file)
{
    signIn_->keepThrottleIn(file);
}

void TForm1::BtnExitClick(QObject*)
{
    if (ExitEndsStation && !SubjectStage && tag_ == ssSignIn && signInControlsShown()
        && signIn_->checkOperatorsPassword())
        emit stationEnded();
    close();
}

void TForm1::showTestPanel()
{
    makeTestPanel();
    CreateRatingButtons(gbAnswer, RatingButtons); // a fresh set over any earlier one
    design_->adoptRatingButtons();
    hideSignInPanel();
}

void TForm1::resetRatingButtons()
{
    const TSpeedButton::ClickHandler select
        = [this](QObject* sender) { sbAnswerSelectClick(sender); };
    ResetRatingButtons(RatingButtons, &select);
}

void TForm1::bbTestClick(QObject*)
{
    resetRatingButtons();
    sbEnterTask->setEnabled(false);
    services_.MovePointerTo(520, 450);
    session_.begin();
    gbQuestions->setTitle(QString::fromUtf8(Resource::Statements(1)));
    mQuestion->setLines({QString::fromUtf8(Resource::Variants(1, 1))});
    ahead_.nextStatement(*this, 1);
    bbTest->hide();
    setTag(ssTesting);
    showItemStatus(std::nullopt);
    sayItem(true);
}

void TForm1::ResumeTest(const TestRecord& partial, int confirmed, int pendingRating)
{
    // The subject stage as it passed, then the test panel at the first item not yet
    // confirmed, as the begin-test action and the confirmations left it.
    makeSignInControls();
    EditUser->setText(partial.subjectCode);
    EditPassword->setText(partial.subjectName);
    showTestPanel();
    resetRatingButtons();
    session_.resume(partial, confirmed, pendingRating);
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
        sbEnterTask->setEnabled(true);
        showItemStatus(pendingRating);
    }
}

void TForm1::sbAnswerSelectClick(QObject*)
{
    const std::optional<int> rating = MarkChosenRating(RatingButtons);
    if (!rating)
        return; // nothing chosen: nothing to record or confirm
    sbEnterTask->setEnabled(true);
    showItemStatus(*rating);
    session_.choose(*rating); // told to a reader, the next counter painted ahead
}

void TForm1::sbEnterTaskClick(QObject*)
{
    const int statement = StatementNumber();
    if (session_.confirm()) { // the record is handed on, the sums computed
        services_.PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC);
        showCompletedScreen();
        return;
    }
    ResetRatingButtons(RatingButtons);
    sbEnterTask->setEnabled(false);
    showItemStatus(std::nullopt);
    showItem();
    sayItem(StatementNumber() != statement);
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
    StatusBar1->setPanelText(1, StatusTexts::ItemCounter(ItemNumber()));
    StatusBar1->setPanelText(2, StatusTexts::Answer(rating));
    StatusBar1->setPanelText(3, StatusTexts::Hint(rating));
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
    QFont font = design_->designFont(mInstruction);
    font.setPointSize(16);
    design_->setDesignFont(mInstruction, font);
    mInstruction->setTextAlignment(Qt::AlignHCenter);
    mInstruction->setLines({QString(), QString(), QString(), ThankYou, QString(), QString()});
    readerLine_->say(ThankYou);
}

void TForm1::showItem()
{
    const int statement = StatementNumber();
    mQuestion->setLines(
        {QString::fromUtf8(Resource::Variants(statement, Resource::VariantOfItem(ItemNumber())))});
    gbQuestions->showTitle(QString::fromUtf8(Resource::Statements(statement)));
    ahead_.nextStatement(*this, statement);
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest && ahead_.pending()) {
        // The frame first (painted by the request, and handed to the window system at
        // once), then the work ahead.
        const bool handled = QWidget::event(event);
        FlushToWindowSystem();
        for (const auto& work : ahead_.take())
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

bool TForm1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (quint32 command = 0; SysCommandOfNativeMessage(eventType, message, &command)) {
        SysCommandEvent sysCommand(command);
        QCoreApplication::sendEvent(this, &sysCommand);
    }
    return QWidget::nativeEvent(eventType, message, result); // then the system's own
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
            else if (!keyRepeats_) // a reader is told why nothing happened, once a press
                readerLine_->say(StatusTexts::Hint(std::nullopt));
        }
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A refused sign-in is shown until the next key (a wait shows its own text).
        if (ScreenState() == ssSignIn)
            signIn_->keyPressed();
        quint16 code = VirtualKeyOf(*key);
        // Enter on a focused push button is the button's own; every other key is
        // seen here first and then goes on as usual. The key goes to this window's
        // focus widget whichever window is active, so that is the one asked.
        const bool buttonTakesEnter
            = code == VK_RETURN && qobject_cast<QPushButton*>(focusWidget());
        keyRepeats_ = key->isAutoRepeat();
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
    design_->fitTo(rect().size());
    QWidget::resizeEvent(event);
}
