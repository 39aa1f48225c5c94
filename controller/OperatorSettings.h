#pragma once

#include <QByteArray>
#include <QString>

// The operator credentials of the sign-in panel. Both are empty by default, so that
// two empty fields pass. A configured password is never kept in the clear: only its
// Argon2id verifier is stored and compared.
class OperatorSettings {
public:
    QString OperatorUserName;

    // Sets the password by its verifier (as made by MakeVerifier); empty means the
    // password is empty.
    void setOperatorPasswordVerifier(const QByteArray& verifier) { verifier_ = verifier; }
    QByteArray OperatorPasswordVerifier() const { return verifier_; }
    // Sets the password from its text, keeping only the verifier.
    void setOperatorPassword(const QString& password) { verifier_ = MakeVerifier(password); }

    // True when both texts match the settings exactly.
    bool Matches(const QString& userName, const QString& password) const;

    // An Argon2id verifier of the password; empty for an empty password.
    static QByteArray MakeVerifier(const QString& password);

private:
    QByteArray verifier_;
};
