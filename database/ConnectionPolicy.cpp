#include "database/ConnectionPolicy.h"

#include "database/PqConnection.h"
#include "platform/FileChecks.h"
#include "record/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

QString quotedValue(const QString& value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// Whether `text` is an IPv4 address of the loopback range, 127.x.y.z, written the one
// way that no resolver takes for a name (decimal parts, no leading zeros).
bool isLoopbackV4(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4 || parts[0] != QLatin1String("127"))
        return false;
    static const QRegularExpression part(QStringLiteral("^(0|[1-9][0-9]{0,2})$"));
    for (const QString& p : parts)
        if (!part.match(p).hasMatch() || p.toInt() > 255)
            return false;
    return true;
}

// Whether a host of the connection is this machine: a socket folder, localhost, or an
// address of the loopback range written as an address. A name is never taken for one by
// its look ("127.example" may resolve anywhere).
bool isLocalHost(const QString& host)
{
    return host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@')
        || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || isLoopbackV4(host)
        || host == QLatin1String("::1") || host == QLatin1String("0:0:0:0:0:0:0:1");
}

} // namespace

namespace {

using Options = QMap<QString, QString>;

// Where libpq looks for an option a connection string leaves unset: its environment
// variable, then its compiled-in default (after the service file, when one is named).
struct Origin {
    QString envvar, compiled;
};

// The options a string sets (false when it cannot be parsed), and each option's origin.
bool optionsOf(const QString& conninfo, Options* options, QString* why,
    QMap<QString, Origin>* origins = nullptr)
{
    char* error = nullptr;
    PQconninfoOption* parsed = pq().PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!parsed) {
        *why = ResultsWords::tr("the database connection cannot be read (%1)")
                   .arg(error ? QString::fromLocal8Bit(error).trimmed() : QStringLiteral("?"));
        pq().PQfreemem(error);
        return false;
    }
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (o->val)
            options->insert(QString::fromLatin1(o->keyword), QString::fromUtf8(o->val));
        if (origins)
            origins->insert(QString::fromLatin1(o->keyword),
                {o->envvar ? QString::fromLatin1(o->envvar) : QString(),
                    o->compiled ? QString::fromUtf8(o->compiled) : QString()});
    }
    pq().PQconninfoFree(parsed);
    return true;
}

// The value given to the option that libpq checks last of all when it takes a
// connection's options: a value it refuses, so that it resolves everything else (the
// service file, the environment, the password file) and then stops, before it looks up
// a host or opens a socket.
constexpr char ResolveOnly[] = "velk-resolve-only";

// What libpq itself makes of the options `given`: the options of a connection it was
// asked for and stopped before any network, as PQconninfo gives them.
bool resolvedOptions(const Options& given, Options* used, QString* why)
{
    std::vector<QByteArray> keys, values;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (it.key() != QLatin1String("target_session_attrs")) {
            keys.push_back(it.key().toLatin1());
            values.push_back(it.value().toUtf8());
        }
    keys.push_back("target_session_attrs");
    values.push_back(ResolveOnly);
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* probe = pq().PQconnectStartParams(k.data(), v.data(), 0);
    if (!probe) {
        *why = ResultsWords::tr("the database connection cannot be read (%1)")
                   .arg(ResultsWords::tr("out of memory"));
        return false;
    }
    const QString error = pgError(probe);
    const bool stopped = pq().PQstatus(probe) == CONNECTION_BAD;
    if (stopped && !error.contains(QLatin1String(ResolveOnly))) {
        // libpq could not take the options before it came to the last one.
        pq().PQfinish(probe);
        *why = ResultsWords::tr("the database connection cannot be used (%1)").arg(error);
        return false;
    }
    if (PQconninfoOption* info = pq().PQconninfo(probe)) {
        for (PQconninfoOption* o = info; o->keyword; ++o)
            if (o->val && qstrcmp(o->keyword, "target_session_attrs") != 0)
                used->insert(QString::fromLatin1(o->keyword), QString::fromUtf8(o->val));
        pq().PQconninfoFree(info);
    }
    pq().PQfinish(probe);
    if (given.contains(QStringLiteral("target_session_attrs")))
        used->insert(QStringLiteral("target_session_attrs"),
            given.value(QStringLiteral("target_session_attrs")));
    return true;
}

// Whether a service file that libpq may read has a line that makes it ask a directory
// server (LDAP) for a connection's options: libpq would do so, unverified, while it takes
// the options, before anything of them could be judged. Every line of every file libpq
// may read counts, whatever group it is in. `file` gets the first such file.
bool serviceFilesAskDirectory(QString* file)
{
    QStringList files;
    if (qEnvironmentVariableIsSet("PGSERVICEFILE"))
        files << qEnvironmentVariable("PGSERVICEFILE");
    files << QDir::home().filePath(QStringLiteral(".pg_service.conf"));
    if (qEnvironmentVariableIsSet("APPDATA")) // libpq's home on Windows
        files << qEnvironmentVariable("APPDATA") + QStringLiteral("/postgresql/.pg_service.conf");
    if (qEnvironmentVariableIsSet("PGSYSCONFDIR"))
        files << qEnvironmentVariable("PGSYSCONFDIR") + QStringLiteral("/pg_service.conf");
    files << QStringLiteral("/etc/postgresql-common/pg_service.conf");
    for (const QString& name : files) {
        QFile f(name);
        if (!QFileInfo(name).isFile() || !f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd())
            if (f.readLine().trimmed().startsWith("ldap")) {
                *file = name;
                return true;
            }
    }
    return false;
}

QString homeFile(const QString& name)
{
    return QDir::home().filePath(name);
}

} // namespace

bool EffectiveConnection(
    const QString& conninfo, bool weakTlsAllowed, ConnectionFacts* facts, QString* why)
{
    *facts = {};
    if (!DatabaseLibraryLoads(why))
        return false;
    Options given;
    QMap<QString, Origin> origins;
    if (!optionsOf(conninfo, &given, why, &origins)) {
        facts->refusal = ConnectionFacts::Refusal::Unreadable;
        return false;
    }
    // What libpq will use is what libpq itself makes of the string, its service file and
    // the environment: judged on its own reading, so that the rule and libpq cannot
    // disagree on a file's lines, its groups, its size or its links.
    const QString service
        = given.value(QStringLiteral("service"), qEnvironmentVariable("PGSERVICE"));
    if (!service.isEmpty()) {
        QString file;
        if (serviceFilesAskDirectory(&file)) {
            facts->refusal = ConnectionFacts::Refusal::Directory;
            *why = ResultsWords::tr("the service file %1 asks a directory server (ldap) for "
                                    "connections, which libpq would ask unverified before "
                                    "anything could be checked; refused")
                       .arg(file);
            return false;
        }
    }
    Options used;
    if (!resolvedOptions(given, &used, why)) {
        facts->refusal = ConnectionFacts::Refusal::Unreadable;
        return false;
    }
    // Where each value came from, for the refusals: the string; else a service file
    // where the value is not what the environment or libpq's default would give; else
    // the environment; else libpq's default.
    QMap<QString, QString> placeOf;
    QSet<QString> fromString, fromDefault;
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        const QString& keyword = it.key();
        const Origin origin = origins.value(keyword);
        const QString fromEnvironment = origin.envvar.isEmpty()
            ? QString()
            : qEnvironmentVariable(origin.envvar.toLatin1().constData());
        if (given.contains(keyword)) {
            placeOf[keyword] = ResultsWords::tr("the connection string");
            fromString << keyword;
        } else if (!service.isEmpty()
            && it.value() != (fromEnvironment.isEmpty() ? origin.compiled : fromEnvironment)) {
            placeOf[keyword] = ResultsWords::tr("the service file [%1]").arg(service);
        } else if (!fromEnvironment.isEmpty()) {
            placeOf[keyword] = ResultsWords::tr("%1 in the environment").arg(origin.envvar);
        } else {
            placeOf[keyword] = ResultsWords::tr("libpq's default");
            fromDefault << keyword;
        }
    }

    // A password never comes from the settings, a service file or the environment.
    if (!used.value(QStringLiteral("password")).isEmpty()) {
        facts->refusal = ConnectionFacts::Refusal::Password;
        const QString place = placeOf.value(QStringLiteral("password"));
        *why = (fromString.contains(QStringLiteral("password"))
                       ? ResultsWords::tr("the database connection holds a password")
                       : ResultsWords::tr("%1 holds a password for the database").arg(place))
            + ResultsWords::tr("; keep it in the password file (~/.pgpass) instead, or use a "
                               "client certificate");
        return false;
    }
    const QString cert = QDir::toNativeSeparators(used.value(
        QStringLiteral("sslcert"), homeFile(QStringLiteral(".postgresql/postgresql.crt"))));
    const QString passfile = QDir::toNativeSeparators(
        used.value(QStringLiteral("passfile"), homeFile(QStringLiteral(".pgpass"))));
    facts->passwordFrom = QFileInfo::exists(passfile)
        ? ResultsWords::tr("the password file %1").arg(passfile)
        : QFileInfo::exists(cert)
        ? ResultsWords::tr("the client certificate %1").arg(cert)
        : ResultsWords::tr("nowhere: neither %1 nor a client certificate exists").arg(passfile);
#ifndef Q_OS_WIN
    // libpq reads no password file that its group or others may open (where it says so at
    // all, on its own stderr).
    constexpr auto othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (QFileInfo::exists(passfile) && (QFile::permissions(passfile) & othersMay))
        facts->passwordFrom = ResultsWords::tr("nowhere: libpq ignores the password file %1, "
                                               "which others may open (chmod 600 %1)")
                                  .arg(passfile);
#endif

    // The server is verified wherever it is on the network.
    QStringList remote;
    for (const QString& keyword : {QStringLiteral("host"), QStringLiteral("hostaddr")})
        for (const QString& host : used.value(keyword).split(u',', Qt::SkipEmptyParts))
            if (!isLocalHost(host.trimmed()))
                remote << host.trimmed();
    const QString sslmode = used.value(QStringLiteral("sslmode"));
    const bool explicitMode
        = !fromDefault.contains(QStringLiteral("sslmode")) && !sslmode.isEmpty();
    bool verifyFull = false;
    if (!remote.isEmpty()) {
        const bool verified = sslmode == QLatin1String("verify-full")
            || (sslmode == QLatin1String("verify-ca")
                && used.contains(QStringLiteral("sslrootcert")));
        const bool weak = explicitMode
            && QStringList{QStringLiteral("disable"), QStringLiteral("allow"),
                QStringLiteral("prefer"), QStringLiteral("require")}
                   .contains(sslmode);
        if (weak && !weakTlsAllowed) {
            facts->refusal = ConnectionFacts::Refusal::WeakTls;
            *why
                = ResultsWords::tr("sslmode=%1 (from %2) does not verify the database server %3; "
                                   "refused (Database/AllowWeakTls=true in the settings allows it)")
                      .arg(sslmode, placeOf.value(QStringLiteral("sslmode")), remote.first());
            return false;
        }
        if (weak)
            facts->warning
                = ResultsWords::tr("warning: the connection to %1 does not verify the "
                                   "server (sslmode=%2), as Database/AllowWeakTls allows")
                      .arg(remote.first(), sslmode);
        verifyFull = !verified && !weak;
    }

    QStringList parts;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (!(verifyFull && it.key() == QLatin1String("sslmode")))
            parts << it.key() + u'=' + quotedValue(it.value());
    if (verifyFull)
        parts << QStringLiteral("sslmode='verify-full'");
    // A server that does not answer is given up on after a while, never waited for:
    // the connection's own time out, and a connection that goes silent is found out by
    // the system (keepalives, unacknowledged data) rather than waited on.
    for (const auto& [keyword, value] :
        {std::pair{"connect_timeout", ConnectSeconds}, std::pair{"keepalives", 1},
            std::pair{"keepalives_idle", 15}, std::pair{"keepalives_interval", 5},
            std::pair{"keepalives_count", 3}, std::pair{"tcp_user_timeout", 30000}})
        if (!given.contains(QLatin1String(keyword)))
            parts << QStringLiteral("%1='%2'").arg(QLatin1String(keyword)).arg(value);
    facts->effective = parts.join(u' ');
    return true;
}

bool EffectiveConnection(const QString& conninfo, QString* effective, QString* why)
{
    ConnectionFacts facts;
    if (!EffectiveConnection(conninfo, false, &facts, why))
        return false;
    *effective = facts.effective;
    return true;
}
