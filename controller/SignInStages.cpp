#include "controller/SignInStages.h"

#include "record/TestRecord.h"
#include "ui/Accessibility.h"
#include "ui/ReaderNotice.h"

namespace {

const QString Rejected = QStringLiteral("Неверное имя пользователя или пароль");

// Empties a field together with its undo and redo history, so that nothing typed
// there before can be brought back.
void clearWithHistory(QLineEdit* edit)
{
    edit->setText(QString());
}

} // namespace

SignInStages::SignInStages(
    Ui::SignInPanel& panel, const OperatorSettings& settings, ReaderNotice* notice)
    : panel_(panel)
    , settings_(settings)
    , notice_(notice)
{
    waitTick_.setInterval(200);
    connect(&waitTick_, &QTimer::timeout, this, [this] { showWait(); });
}

SignInStages::Attempt SignInStages::attempt(QByteArray* renewed)
{
    const QString user = panel_.EditUser->text(), password = panel_.EditPassword->text();
    // With an operator configured, two empty fields are no attempt (the About box's OK
    // at start, say): not counted, not told, and the user name comes first.
    if (user.isEmpty() && password.isEmpty()
        && !(settings_.OperatorUserName.isEmpty()
            && settings_.OperatorPasswordVerifier().isEmpty())) {
        panel_.EditUser->setFocus();
        return Attempt::None;
    }
    if (throttle_.waiting()) {
        // Still waiting after wrong passwords: this attempt is not checked.
        panel_.EditPassword->setFocus();
        notice_->tell(panel_.LabelSignInWait->text());
        return Attempt::Waiting;
    }
    if (settings_.Matches(user, password, renewed)) {
        throttle_.reset();
        return Attempt::Passed;
    }
    clearWithHistory(panel_.EditPassword);
    panel_.EditPassword->setFocus();
    // Shown until the next key, unless the wait's own text takes its place.
    panel_.LabelSignInWait->setText(Rejected);
    panel_.LabelSignInWait->show();
    if (!settings_.OperatorPasswordVerifier().isEmpty()) { // a password to guess
        refused();
        if (throttle_.waiting()) {
            waitTick_.start();
            showWait();
        }
    }
    notice_->tell(panel_.LabelSignInWait->text());
    return Attempt::Refused;
}

bool SignInStages::checkOperatorsPassword()
{
    const QString user = panel_.EditUser->text(), password = panel_.EditPassword->text();
    if (settings_.OperatorPasswordVerifier().isEmpty() || (user.isEmpty() && password.isEmpty())
        || throttle_.waiting())
        return false;
    if (settings_.Matches(user, password)) {
        throttle_.reset();
        return true;
    }
    refused();
    return false;
}

void SignInStages::refused()
{
    throttle_.noteFailure();
    emit passwordRefused(throttle_.failures());
}

void SignInStages::keyPressed()
{
    if (panel_.LabelSignInWait && !throttle_.waiting())
        panel_.LabelSignInWait->hide();
}

void SignInStages::showWait()
{
    const qint64 left = throttle_.secondsLeft();
    if (left <= 0) {
        waitTick_.stop();
        panel_.LabelSignInWait->hide();
        return;
    }
    panel_.LabelSignInWait->setText(QStringLiteral("Неверное имя пользователя или пароль. "
                                                   "Следующая попытка возможна через %1 с.")
                                        .arg(left));
    panel_.LabelSignInWait->show();
}

void SignInStages::showSubjectStage()
{
    // The password field is emptied, history and all, while it is still masked: its
    // text never reaches the accessibility bus, and nothing the operator typed can be
    // brought back in the subject stage.
    clearWithHistory(panel_.EditPassword);
    panel_.EditPassword->setEchoMode(QLineEdit::Normal);
    EchoModeChanged(panel_.EditPassword);
    // The new captions before the focus, and the user field emptied after it: a reader
    // names the field by its caption when the focus arrives there, and so tells that the
    // subject stage has begun (a caret moved in the field before, handled once the focus
    // is there, would take the reader's focus silently).
    panel_.GroupBoxUser->setTitle(QStringLiteral("Введите код обследуемого"));
    panel_.GroupBoxPasswrd->setTitle(QStringLiteral("Введите Фамилию И.О. обследуемого"));
    // The subject's entries are no longer than every file and the database hold.
    panel_.EditUser->setMaxLength(EntryLimits::SubjectCode);
    panel_.EditPassword->setMaxLength(EntryLimits::SubjectName);
    panel_.LabelSignInWait->hide();
    panel_.EditUser->setFocus();
    clearWithHistory(panel_.EditUser);
}

void SignInStages::showOperatorStage()
{
    panel_.GroupBoxUser->setTitle(QStringLiteral("Введите имя пользователя"));
    panel_.GroupBoxPasswrd->setTitle(QStringLiteral("Введите пароль"));
    for (QLineEdit* edit : {panel_.EditUser, panel_.EditPassword}) {
        edit->setMaxLength(32767);
        clearWithHistory(edit);
    }
    panel_.EditPassword->setEchoMode(QLineEdit::Password);
    EchoModeChanged(panel_.EditPassword);
    panel_.LabelSignInWait->hide();
}
