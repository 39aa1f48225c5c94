#include "OperatorSettings.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QByteArray OperatorSettings::MakeVerifier(const QString& password)
{
    if (password.isEmpty() || !sodiumReady())
        return {};
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QByteArray(out);
}

bool OperatorSettings::Matches(const QString& userName, const QString& password) const
{
    if (userName != OperatorUserName)
        return false;
    if (verifier_.isEmpty())
        return password.isEmpty();
    if (password.isEmpty() || !sodiumReady())
        return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(verifier_.constData(), plain.constData(),
               static_cast<unsigned long long>(plain.size()))
        == 0;
}
