#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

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
    // Sets the password from its text, keeping only the verifier. When no verifier
    // can be made, no password at all matches any more (false).
    bool setOperatorPassword(const QString& password);

    // True when both texts match the settings exactly. A password is verified even
    // when the name is wrong, so that the answer takes as long either way. When it
    // matches a verifier made with other costs than the program's, `renewed` (when
    // given) receives a verifier of the same password made with the program's costs.
    bool Matches(
        const QString& userName, const QString& password, QByteArray* renewed = nullptr) const;

    // An Argon2id verifier of the password (UTF-8); empty for an empty password;
    // none when the hashing library cannot be used.
    static std::optional<QByteArray> MakeVerifier(const char* password, std::size_t length);
    static std::optional<QByteArray> MakeVerifier(const QString& password);

    // Overwrites a buffer that held a password, so that the compiler cannot skip it.
    static void Wipe(void* data, std::size_t length);

    // Whether the hashing library can be used at all.
    static bool HashingAvailable();
    // Whether `verifier` is an Argon2id verifier string the library can check, with
    // costs in the accepted range: memory MinMemoryKiB..MaxMemoryKiB, 1..MaxPasses
    // passes, 1..MaxLanes lanes, and memory times passes at most 4 GiB.
    static bool IsWellFormedVerifier(const QByteArray& verifier);
    static constexpr qint64 MinMemoryKiB = 19 * 1024; // the least that is still advised
    static constexpr qint64 MaxMemoryKiB = 1024 * 1024;
    static constexpr qint64 MaxPasses = 10;
    static constexpr qint64 MaxLanes = 4;

private:
    QByteArray verifier_;
};
