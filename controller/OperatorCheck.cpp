/*
 * Runs a modal dialog whose sign-in button checks the entries against the settings and reports the
 * result to the throttle. A match resets the throttle and accepts; a mismatch notes a failure and
 * starts a timer that keeps the button and the countdown current until the wait ends. The lambdas
 * refer to local variables, which stay alive because exec() returns only when the dialog ends.
 */
#include "controller/OperatorCheck.h"

#include "session/SignInThrottle.h"
#include "settings/OperatorSettings.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

bool AskOperator(QWidget* parent, const OperatorSettings& settings, SignInThrottle& throttle)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OperatorCheck"));
    dialog.setWindowTitle(QStringLiteral("VELK-Q12 — результаты"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("Результаты тестов открывает оператор: введите имя и пароль."), &dialog));
    auto* form = new QFormLayout;
    auto* user = new QLineEdit(&dialog);
    user->setObjectName(QStringLiteral("UserName"));
    auto* password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Имя:"), user);
    form->addRow(QStringLiteral("&Пароль:"), password);
    layout->addLayout(form);
    auto* said = new QLabel(&dialog);
    said->setObjectName(QStringLiteral("Refused"));
    layout->addWidget(said);
    auto* buttons = new QHBoxLayout;
    auto* signIn = new QPushButton(QStringLiteral("&Войти"), &dialog);
    signIn->setObjectName(QStringLiteral("SignIn"));
    signIn->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Отмена"), &dialog);
    cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(signIn);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // While a wrong guess's wait runs, nothing is checked: the button says how long.
    QTimer tick;
    // Four looks a second keep the shown seconds close to the throttle's own count.
    tick.setInterval(250);
    // Runs at opening, after a failure and on each tick. With 3 seconds left the button is off and
    // the text ends in "Подождите 3 с."; when the wait is over the button comes back, the text
    // loses the seconds and the timer stops.
    const auto showWait = [&] {
        const bool waiting = throttle.waiting();
        signIn->setEnabled(!waiting);
        if (waiting)
            said->setText(QStringLiteral("Неверное имя или пароль. Подождите %1 с.")
                              .arg(throttle.secondsLeft()));
        else if (throttle.failures() > 0)
            said->setText(QStringLiteral("Неверное имя или пароль."));
        if (!waiting)
            tick.stop();
    };
    QObject::connect(&tick, &QTimer::timeout, &dialog, showWait);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(signIn, &QPushButton::clicked, &dialog, [&] {
        // The throttle is asked again here, whatever state the button was last given, so that no
        // password is checked during a wait.
        if (throttle.waiting())
            return;
        if (settings.Matches(user->text(), password->text())) {
            throttle.reset();
            dialog.accept();
            return;
        }
        throttle.noteFailure();
        password->clear();
        password->setFocus(Qt::OtherFocusReason);
        showWait();
        tick.start();
    });
    // The throttle outlives the dialog: a wait begun earlier holds here too, and closing and
    // reopening the dialog does not reset it.
    showWait();
    if (throttle.waiting())
        tick.start();
    user->setFocus(Qt::OtherFocusReason);
    return dialog.exec() == QDialog::Accepted;
}
