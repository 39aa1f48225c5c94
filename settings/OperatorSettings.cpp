#include "settings/OperatorSettings.h"

#include <QList>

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
    return QByteArray(out);
}

std::optional<QByteArray> OperatorSettings::MakeVerifier(const QString& password)
{
    QByteArray plain = password.toUtf8();
    auto verifier = MakeVerifier(plain.constData(), static_cast<std::size_t>(plain.size()));
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return verifier;
}

namespace {

// The cost parameters of an Argon2id verifier string ("$argon2id$v=19$m=65536,t=2,p=1$...").
struct Cost {
    qint64 memoryKiB = 0, passes = 0, lanes = 0;
};

std::optional<Cost> costOf(const QByteArray& verifier)
{
    const QList<QByteArray> fields = verifier.split('$');
    if (fields.size() != 6 || fields[1] != "argon2id" || fields[2] != "v=19")
        return std::nullopt;
    Cost cost;
    for (const QByteArray& part : fields[3].split(',')) {
        bool ok = false;
        const qint64 value = part.mid(2).toLongLong(&ok);
        if (!ok || part.size() < 3 || part[1] != '=')
            return std::nullopt;
        if (part.startsWith("m="))
            cost.memoryKiB = value;
        else if (part.startsWith("t="))
            cost.passes = value;
        else if (part.startsWith("p="))
            cost.lanes = value;
        else
            return std::nullopt;
    }
    return cost;
}

} // namespace

bool OperatorSettings::IsWellFormedVerifier(const QByteArray& verifier)
{
    if (!verifier.startsWith("$argon2id$") || !HashingAvailable())
        return false;
    // A sane cost only: too little is no protection, too much stops the sign-in for
    // minutes (and a file could ask for any amount).
    const auto cost = costOf(verifier);
    if (!cost || cost->memoryKiB < MinMemoryKiB || cost->memoryKiB > MaxMemoryKiB
        || cost->passes < 1 || cost->passes > MaxPasses || cost->lanes < 1 || cost->lanes > MaxLanes
        || cost->memoryKiB * cost->passes > MaxMemoryKiB * 4)
        return false;
    // -1: not a verifier of this algorithm; 0 or 1: one it can check.
    return crypto_pwhash_str_needs_rehash(verifier.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
               crypto_pwhash_MEMLIMIT_INTERACTIVE)
        >= 0;
}

bool OperatorSettings::setOperatorPassword(const QString& password)
{
    const auto verifier = MakeVerifier(password);
    verifier_ = verifier.value_or(Unmatchable);
    return verifier.has_value();
}

bool OperatorSettings::Matches(
    const QString& userName, const QString& password, QByteArray* renewed) const
{
    const bool nameMatches = userName == OperatorUserName;
    if (verifier_.isEmpty())
        return nameMatches && password.isEmpty();
    if (!HashingAvailable())
        return false;
    // The password is checked whatever the name, so that the time of the answer does
    // not tell whether the name was right.
    QByteArray plain = password.toUtf8();
    const bool match = crypto_pwhash_str_verify(verifier_.constData(), plain.constData(),
                           static_cast<unsigned long long>(plain.size()))
            == 0
        && !password.isEmpty() && nameMatches;
    if (match && renewed
        && crypto_pwhash_str_needs_rehash(verifier_.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
               crypto_pwhash_MEMLIMIT_INTERACTIVE)
            == 1)
        *renewed = MakeVerifier(plain.constData(), static_cast<std::size_t>(plain.size()))
                       .value_or(QByteArray());
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return match;
}
