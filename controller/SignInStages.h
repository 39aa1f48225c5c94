#pragma once

#include "session/SignInThrottle.h"
#include "settings/OperatorSettings.h"
#include "ui/Form1Layout.h"

#include <QObject>
#include <QTimer>

class ReaderNotice;

// The sign-in panel's two stages, as its controls show them: the operator's (user name
// and masked password, checked against the settings, wrong ones slowed down and told on
// the panel and to a reader) and the subject's (code and name, unmasked, within the
// entry limits). The window decides when a stage begins; this shows it.
class SignInStages : public QObject {
    Q_OBJECT

public:
    SignInStages(Ui::SignInPanel& panel, const OperatorSettings& settings, ReaderNotice* notice);

    // What the Enter action's operator stage makes of the two fields.
    enum class Attempt {
        None, // two empty fields with an operator configured: no attempt at all
        Waiting, // wrong ones before: this one is not checked yet
        Passed, // the operator's credentials
        Refused, // anything else
    };
    // Checks the fields and shows what came of it: the focus where the next key goes, a
    // refusal (or the wait) on the panel and to a reader. `renewed` gets a verifier made
    // anew with the program's costs, where the settings' one had others.
    Attempt attempt(QByteArray* renewed);
    // Whether the operator stage's fields hold the operator's own user name and password,
    // a password being set: the way out of a testing station. Checked as a sign-in is,
    // wrong ones slowed down and counted (fields left empty are no attempt; one made
    // while the wait lasts is not checked).
    bool checkOperatorsPassword();
    // Keeps the count of wrong passwords and their wait in `file` (the state folder), so
    // that they outlive the program.
    void keepThrottleIn(const QString& file) { throttle_.keepIn(file); }

signals:
    // A wrong operator's password was checked; `inRow` wrong ones in a row so far.
    void passwordRefused(int inRow);

public:
    // A key pressed in the operator stage: a refusal shown goes (a wait stays).
    void keyPressed();

    // The subject stage's panel: its captions, the code field focused, both emptied
    // (the password's history too, while it is still masked), the entry limits.
    void showSubjectStage();
    // The operator stage's panel as at start: its captions, both fields empty, the
    // password masked.
    void showOperatorStage();

private:
    void showWait();
    // Counts a wrong password.
    void refused();

    Ui::SignInPanel& panel_;
    const OperatorSettings& settings_;
    ReaderNotice* notice_;
    SignInThrottle throttle_;
    QTimer waitTick_;
};
