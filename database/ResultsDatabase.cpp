#include "database/ResultsDatabase.h"

#include "record/RecordFields.h"

#include "record/Language.h"

#include "formats/ResultsTable.h"
#include "platform/FileChecks.h"
#include "platform/FileWriter.h"
#include "platform/LoadedLibrary.h"

#include "platform/SocketWait.h"
#include "platform/StateFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <libpq-fe.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
// libpq, opened when a connection is first asked for.
#define PQ_FUNCTIONS(F) \
    F(PQclear) \
    F(PQconnectPoll) \
    F(PQconnectStart) \
    F(PQconnectStartParams) \
    F(PQconninfo) \
    F(PQconndefaults) \
    F(PQconninfoFree) \
    F(PQconninfoParse) \
    F(PQconsumeInput) \
    F(PQerrorMessage) \
    F(PQfinish) \
    F(PQflush) \
    F(PQfreemem) \
    F(PQgetResult) \
    F(PQgetvalue) \
    F(PQisBusy) \
    F(PQntuples) \
    F(PQresultErrorField) \
    F(PQresultErrorMessage) \
    F(PQresultStatus) \
    F(PQsendQueryParams) \
    F(PQsetnonblocking) \
    F(PQsocket) \
    F(PQstatus)
struct Pq : LoadedLibrary {
    Pq() : LoadedLibrary(OptionalLibrary::PostgreSql) { PQ_FUNCTIONS(VELK_BIND_FUNCTION) }
    PQ_FUNCTIONS(VELK_DECLARE_FUNCTION)
};
// clang-format on

const Pq& pq()
{
    return Loaded<Pq>();
}

QString pgError(PGconn* pg)
{
    return QString::fromLocal8Bit(pq().PQerrorMessage(pg)).trimmed();
}

// A result of libpq's, freed with it.
using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// What a statement gave.
enum class Answer { Rows, Refused, Failed };

// One connection to the server, made and used without ever waiting unbounded: every
// wait is on the socket, in short slices, until its deadline or until `stop` is set.
class Connection {
public:
    explicit Connection(const std::atomic<bool>* stop, bool weakTlsAllowed = false)
        : stop_(stop)
        , weakTlsAllowed_(weakTlsAllowed)
    {
    }
    ~Connection()
    {
        if (pg_)
            pq().PQfinish(pg_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open(const QString& conninfo, QString* why)
    {
        ConnectionFacts facts;
        if (!EffectiveConnection(conninfo, weakTlsAllowed_, &facts, why))
            return false;
        const QString& effective = facts.effective;
        pg_ = pq().PQconnectStart(effective.toUtf8().constData());
        if (!pg_ || pq().PQstatus(pg_) == CONNECTION_BAD) {
            *why = ResultsWords::tr("the database server did not accept the connection: %1")
                       .arg(pg_ ? pgError(pg_) : ResultsWords::tr("out of memory"));
            return false;
        }
        // libpq's own connect_timeout holds only for a connection that waits; here the
        // time is kept by the wait itself, per host tried.
        const int hosts = int(qMax<qsizetype>(1, hostCount(effective)));
        const QDeadlineTimer deadline{std::chrono::seconds(ConnectSeconds * hosts)};
        for (PostgresPollingStatusType state = PGRES_POLLING_WRITING;;) {
            if (state == PGRES_POLLING_OK)
                break;
            if (state == PGRES_POLLING_FAILED) {
                *why = ResultsWords::tr("the database server did not accept the connection: %1")
                           .arg(pgError(pg_));
                return false;
            }
            if (!wait(state == PGRES_POLLING_WRITING, deadline, why,
                    ResultsWords::tr("connecting, %1 s").arg(ConnectSeconds * hosts)))
                return false;
            state = pq().PQconnectPoll(pg_);
        }
        if (pq().PQsetnonblocking(pg_, 1) != 0) {
            *why = pgError(pg_);
            return false;
        }
        return true;
    }

    // The value of a parameter that is SQL's NULL.
    static inline const QByteArray SqlNull = ::SqlNull;
    // Runs one statement with its parameters (text; SqlNull for NULL), to its end or its
    // deadline.
    // `result` gets the rows; `why` the reason when refused or failed.
    Answer exec(const char* sql, const std::vector<QByteArray>& values, Result* result,
        QString* why, QByteArray* sqlState = nullptr)
    {
        std::vector<const char*> params;
        for (const QByteArray& v : values)
            params.push_back(v == SqlNull ? nullptr : v.constData());
        const QDeadlineTimer deadline{std::chrono::seconds(StatementSeconds)};
        const QString waiting
            = ResultsWords::tr("waiting for its answer, %1 s").arg(StatementSeconds);
        if (!pq().PQsendQueryParams(
                pg_, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0)) {
            *why = pgError(pg_);
            return Answer::Failed;
        }
        for (int left; (left = pq().PQflush(pg_)) != 0;)
            if (left < 0 || !wait(true, deadline, why, waiting))
                return failed(why);
        Result last(nullptr, pq().PQclear);
        for (;;) {
            while (pq().PQisBusy(pg_)) {
                if (!wait(false, deadline, why, waiting))
                    return failed(why);
                if (!pq().PQconsumeInput(pg_))
                    return failed(why);
            }
            PGresult* r = pq().PQgetResult(pg_);
            if (!r)
                break;
            last.reset(r); // the last result of the statement is its answer
        }
        if (last && pq().PQresultStatus(last.get()) == PGRES_TUPLES_OK) {
            *result = std::move(last);
            return Answer::Rows;
        }
        const QByteArray state = last
            ? QByteArray(pq().PQresultErrorField(last.get(), PG_DIAG_SQLSTATE))
            : QByteArray();
        if (sqlState)
            *sqlState = state;
        *why = last ? QString::fromUtf8(pq().PQresultErrorMessage(last.get())).trimmed()
                    : pgError(pg_);
        // A value the server does not take (class 22, data exception) or a constraint
        // it holds (class 23, integrity constraint violation, its checks included) is
        // the record's fault; anything else is the connection's or the server's.
        return state.startsWith("22") || state.startsWith("23") ? Answer::Refused : Answer::Failed;
    }

private:
    static qsizetype hostCount(const QString& effective)
    {
        static const QRegularExpression hosts(QStringLiteral("\\bhost(?:addr)?='([^']*)'"));
        qsizetype most = 1;
        for (const auto& match : hosts.globalMatch(effective))
            most = std::max(most, match.captured(1).count(u',') + 1);
        return most;
    }

    Answer failed(QString* why)
    {
        if (why->isEmpty())
            *why = pgError(pg_);
        return Answer::Failed;
    }

    // Waits for the socket in slices, so that a stop is heard at once; `what` says
    // what was waited for when the deadline passes.
    bool wait(bool forWriting, const QDeadlineTimer& deadline, QString* why, const QString& what)
    {
        for (;;) {
            if (stop_ && stop_->load()) {
                *why = ResultsWords::tr("the program is ending");
                return false;
            }
            if (deadline.hasExpired()) {
                *why = ResultsWords::tr("the database server did not answer (%1)").arg(what);
                return false;
            }
            const int slice = int(std::min<qint64>(deadline.remainingTime(), 100));
            switch (WaitForSocket(pq().PQsocket(pg_), forWriting, slice)) {
            case SocketWait::Ready:
                return true;
            case SocketWait::TimedOut:
                continue;
            case SocketWait::Failed:
                *why = ResultsWords::tr("the connection to the database server failed");
                return false;
            }
        }
    }

    const std::atomic<bool>* stop_;
    bool weakTlsAllowed_;
    PGconn* pg_ = nullptr;
};

// The call of the submitting function, its parameters in the order of DatabaseFields,
// each cast to its type: "SELECT velk.submit_result($1::uuid, $2, ...)".
QByteArray submitCall()
{
    QStringList params;
    for (const DatabaseField& f : DatabaseFields())
        params << (f.sqlType == u"text"_s
                ? QStringLiteral("$%1").arg(params.size() + 1)
                : QStringLiteral("$%1::%2").arg(params.size() + 1).arg(f.sqlType));
    return QStringLiteral("SELECT velk.submit_result(%1)")
        .arg(params.join(QStringLiteral(", ")))
        .toUtf8();
}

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

bool DatabaseLibraryLoads(QString* why)
{
    if (pq().error().isEmpty())
        return true;
    *why = ResultsWords::tr("the PostgreSQL client library cannot be loaded: %1").arg(pq().error());
    return false;
}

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
            + QStringLiteral("; keep it in the password file (~/.pgpass) instead, or use a "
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

bool CheckDatabase(const QString& conninfo, QString* why, bool weakTlsAllowed)
{
    Connection c(nullptr, weakTlsAllowed);
    if (!c.open(conninfo, why))
        return false;
    Result r(nullptr, pq().PQclear);
    QString error;
    if (c.exec("SELECT max(version) FROM velk.schema_version", {}, &r, &error) != Answer::Rows) {
        *why = ResultsWords::tr("the server has no schema of this program: %1").arg(error);
        return false;
    }
    const int version
        = pq().PQntuples(r.get()) == 1 ? QByteArray(pq().PQgetvalue(r.get(), 0, 0)).toInt() : 0;
    if (version == DatabaseSchemaVersion)
        return true;
    *why = version > 0 && version < DatabaseSchemaVersion
        ? ResultsWords::tr("the server's schema is version %1, not %2: its administrator "
                           "upgrades it with /usr/share/velk-q12/schema-upgrade.sql "
                           "(VELKTarlen --print-database-upgrade)")
              .arg(version)
              .arg(DatabaseSchemaVersion)
        : ResultsWords::tr("the server's schema is not version %1").arg(DatabaseSchemaVersion);
    return false;
}

SyncOutcome SyncSpool(const QString& conninfo, const QString& spoolFolder,
    const std::atomic<bool>* stop, bool weakTlsAllowed)
{
    SyncOutcome out;
    std::vector<SpoolEntry> entries = SpooledRecords(spoolFolder, &out.unreadable);
    out.waiting = int(entries.size());
    out.refused = RefusedRecords(spoolFolder);
    if (entries.empty())
        return out;
    Connection c(stop, weakTlsAllowed);
    if (!c.open(conninfo, &out.error))
        return out;
    for (const SpoolEntry& e : entries) {
        const TestRecord& r = e.record;
        std::vector<QByteArray> values;
        for (const DatabaseField& f : DatabaseFields())
            values.push_back(f.value(r, e.station));
        // One call, one transaction: the server keeps the first row of an identity and
        // quietly takes a second sending of it.
        Result res(nullptr, pq().PQclear);
        QString why;
        QByteArray state;
        const Answer answer = c.exec(submitCall().constData(), values, &res, &why, &state);
        if (answer == Answer::Refused) {
            // The record's own fault: set aside with the server's reason, never sent
            // again, and the rest go on.
            SetAsideRefused(e, why, spoolFolder);
            out.refused.push_back(
                {QDir(RefusedFolder(spoolFolder)).filePath(QFileInfo(e.path).fileName()), why});
            --out.waiting;
            continue;
        }
        if (answer == Answer::Failed) {
            out.error = ResultsWords::tr("the database server did not take the record %1: %2")
                            .arg(r.id, why);
            // More records than the server takes from one login within a minute: the
            // rest go in the next round.
            out.throttled = state == "53400";
            break;
        }
        QFile::remove(e.path);
        ++out.sent;
        --out.waiting;
    }
    return out;
}

SpoolSender::SpoolSender(QString conninfo, QString spoolFolder, bool weakTlsAllowed)
    : conninfo_(std::move(conninfo))
    , folder_(std::move(spoolFolder))
    , weakTlsAllowed_(weakTlsAllowed)
    , worker_([this] { return std::optional(sendRound()); }, true)
{
}

// A round under way hears of the stop within a fraction of a second.
SpoolSender::~SpoolSender() = default;

std::chrono::milliseconds SpoolSender::sendRound()
{
    using namespace std::chrono_literals;
    const SyncOutcome outcome = SyncSpool(conninfo_, folder_, &worker_.stopping(), weakTlsAllowed_);
    // After a failure the next try comes in a minute, then waits twice as long each
    // time, up to an hour; a success goes back to every five minutes.
    if (outcome.throttled)
        return 1min; // the server asked for it; no failure of the connection
    failures_ = outcome.error.isEmpty() ? 0 : failures_ + 1;
    return failures_ == 0
        ? 5min
        : std::min<std::chrono::milliseconds>(1min * (1 << std::min(failures_ - 1, 6)), 60min);
}
