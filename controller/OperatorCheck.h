#pragma once

class OperatorSettings;
class SignInThrottle;
class QWidget;

// Asks the operator's name and password before the results window opens (dialog
// "OperatorCheck": "UserName", "Password", buttons "SignIn" and "Cancel"), with the
// sign-in's own check and its slowing of wrong guesses (`throttle`, kept where the
// sign-in keeps it). True once they match; false when the operator gives up.
bool AskOperator(QWidget* parent, const OperatorSettings& settings, SignInThrottle& throttle);
