/*
 * Checks a user name and password against stored credentials with libsodium's password hashing.
 * MakeVerifier turns a password into the text held in verifier_, and Matches tests a typed
 * password against it. An empty verifier stands for an empty password, so a failure to hash has to
 * be kept apart from it.
 */
#include "OperatorSettings.h"

#include <sodium.h>

namespace {

// A verifier that no password matches, for when none could be made.
const QByteArray Unmatchable = QByteArrayLiteral("!");

} // namespace

void OperatorSettings::Wipe(void* data, std::size_t length)
{
    sodium_memzero(data, length);
}

bool OperatorSettings::HashingAvailable()
{
    // sodium_init gives 0 at first, 1 when already initialised and -1 on failure; the static keeps
    // the first answer for the whole run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QByteArray> OperatorSettings::MakeVerifier(const char* password, std::size_t length)
{
    if (length == 0)
        return QByteArray();
    if (!HashingAvailable())
        return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password, static_cast<unsigned long long>(length),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    // The hash ends with a zero byte, so the copy stops there and leaves out the rest of the
    // buffer.
    return QByteArray(out);
}

std::optional<QByteArray> OperatorSettings::MakeVerifier(const QString& password)
{
    QByteArray plain = password.toUtf8();
    auto verifier = MakeVerifier(plain.constData(), static_cast<std::size_t>(plain.size()));
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return verifier;
}

bool OperatorSettings::IsWellFormedVerifier(const QByteArray& verifier)
{
    if (!verifier.startsWith("$argon2id$") || !HashingAvailable())
        return false;
    // -1: not a verifier of this algorithm; 0 or 1: one it can check.
    return crypto_pwhash_str_needs_rehash(verifier.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
               crypto_pwhash_MEMLIMIT_INTERACTIVE)
        >= 0;
}

bool OperatorSettings::setOperatorPassword(const QString& password)
{
    const auto verifier = MakeVerifier(password);
    // After a failure verifier_ holds "!", which is not empty, so Matches refuses the empty
    // password as well as any other.
    verifier_ = verifier.value_or(Unmatchable);
    return verifier.has_value();
}

bool OperatorSettings::Matches(const QString& userName, const QString& password) const
{
    if (userName != OperatorUserName)
        return false;
    if (verifier_.isEmpty())
        return password.isEmpty();
    // MakeVerifier hashes no empty password, so an empty one cannot match here and needs no costly
    // check.
    if (password.isEmpty() || !HashingAvailable())
        return false;
    QByteArray plain = password.toUtf8();
    const bool match = crypto_pwhash_str_verify(verifier_.constData(), plain.constData(),
                           static_cast<unsigned long long>(plain.size()))
        == 0;
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return match;
}
