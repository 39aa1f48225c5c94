/*
 * Keeps finished tests as files in a spool folder and sends them to a PostgreSQL server when it
 * can be reached. SpoolRecord writes one file per test, SpooledRecords reads them back, and
 * SyncSpool submits them one by one, deleting a file only once the server has confirmed it. A test
 * may therefore be sent twice, and the server has to recognise it by its identity. SpoolSender
 * repeats this on a thread of its own, where a mutex guards the two flags that wake or stop it.
 * Connections are opened from the string EffectiveConnection makes, so its rules on passwords and
 * encryption hold for checking and sending alike.
 */
#include "ResultsDatabase.h"

#include "FileWriter.h"
#include "LoadedLibrary.h"
#include "ResultsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <libpq-fe.h>

using namespace Resource;

#include <memory>

namespace {

// clang-format off
// libpq, opened when a connection is first asked for.
#define PQ_FUNCTIONS(F) \
    F(PQclear) \
    F(PQconnectdb) \
    F(PQconninfoFree) \
    F(PQconninfoParse) \
    F(PQerrorMessage) \
    F(PQexec) \
    F(PQexecParams) \
    F(PQfinish) \
    F(PQfreemem) \
    F(PQgetvalue) \
    F(PQntuples) \
    F(PQresultStatus) \
    F(PQstatus)
// The list is expanded twice, to bind the functions and to declare them; a further libpq function
// has to be added to PQ_FUNCTIONS before it can be called through pq().
struct Pq : LoadedLibrary {
    Pq() : LoadedLibrary(QStringLiteral("pq"), 5) { PQ_FUNCTIONS(VELK_BIND_FUNCTION) }
    PQ_FUNCTIONS(VELK_DECLARE_FUNCTION)
};
// clang-format on

const Pq& pq()
{
    return Loaded<Pq>();
}

// The first line of a spool file, compared exactly on reading: with another text here, files
// already waiting would count as unreadable.
constexpr char Magic[] = "VELK-Q12 spool 1";

QString stateFolder()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules have a relative path ignored, so it is treated like an unset one.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base;
#endif
}

// Owns the connection and closes it on every way out of a function. A copy would close it a second
// time.
struct Connection {
    PGconn* pg = nullptr;
    ~Connection()
    {
        if (pg)
            pq().PQfinish(pg);
    }
};

QString pgError(PGconn* pg)
{
    // libpq ends its messages with a line break, hence the trimming. The text belongs to the
    // connection's latest operation, so it is read before another one is started.
    return QString::fromLocal8Bit(pq().PQerrorMessage(pg)).trimmed();
}

bool connect(const QString& conninfo, Connection* c, QString* why)
{
    QString effective;
    if (!EffectiveConnection(conninfo, &effective, why))
        return false;
    // libpq hands back a connection object even when connecting fails; it holds the error message
    // and must still be closed, so it is stored before its status is looked at.
    c->pg = pq().PQconnectdb(effective.toUtf8().constData());
    if (pq().PQstatus(c->pg) != CONNECTION_OK) {
        *why = QStringLiteral("the database server did not accept the connection: %1")
                   .arg(pgError(c->pg));
        return false;
    }
    return true;
}

QByteArray arrayOf(const int* values, int count)
{
    // Gives PostgreSQL's text form of an array: the values 3, 5, 1 become {3,5,1}, and a count of
    // 0 gives {}.
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray::number(values[i]);
    return text + '}';
}

QString quotedValue(const QString& value)
{
    QString v = value;
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too. The value it's becomes 'it\'s'.
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

bool isLocalHost(const QString& host)
{
    // An empty host means libpq's default; one that begins with "/" or "@" names a Unix socket,
    // which does not leave the machine.
    return host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@')
        || host == QLatin1String("localhost") || host.startsWith(QLatin1String("127."))
        || host == QLatin1String("::1");
}

} // namespace

QString SpoolFolder()
{
    return QDir::cleanPath(stateFolder() + QStringLiteral("/VELK/spool"));
}

bool SpoolRecord(
    const QString& folder, const TestRecord& record, const QString& station, QString* why)
{
    // The identity names the file and is what the server tells tests apart by, so a record without
    // one cannot be spooled.
    if (record.id.isEmpty()) {
        *why = QStringLiteral("запись без идентификатора");
        return false;
    }
    if (!QDir().mkpath(folder)) {
        *why = QStringLiteral("папку %1 не удаётся создать").arg(folder);
        return false;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The times to the millisecond (the row has them to the second), then the row.
    const QByteArray contents = QByteArray(Magic) + '\n' + record.id.toLatin1() + '\n'
        + station.toUtf8().replace('\n', ' ') + '\n'
        + record.started.toString(Qt::ISODateWithMs).toLatin1() + ' '
        + record.completed.toString(Qt::ISODateWithMs).toLatin1() + '\n'
        + ResultsTable::EncodeLine(ResultsTable::Row(record));
    FileWriter writer;
    bool exists = false;
    const QString path = QDir(folder).filePath(record.id + QStringLiteral(".record"));
    // The file is named by the test's identity, so one already there counts as success and
    // spooling the same test again does no harm.
    return writer.create(path, contents, why, &exists) || exists;
}

std::vector<SpoolEntry> SpooledRecords(const QString& folder, QStringList* unreadable)
{
    std::vector<SpoolEntry> entries;
    // Sorting by time puts the newest first; reversed, the oldest files are read and sent first.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.record")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files) {
        ReadableFile f;
        QByteArray contents;
        QString why;
        SpoolEntry e;
        bool ok = f.open(info.filePath(), &why) && f.readAll(1 << 20, &contents, &why);
        const QList<QByteArray> head = contents.split('\n');
        // Four lines of head (mark, identity, station, times) and the row make at least five
        // pieces.
        ok = ok && head.size() >= 5 && head[0] == Magic;
        if (ok) {
            // The row is cut from the contents by the head's length, the 4 being its line breaks,
            // rather than taken from head[4], so a line break within the row does not shorten it.
            // If no line is found, the row stays empty and RecordFromRow decides on that.
            QStringList row;
            ResultsTable::ParseLines(
                contents.mid(head[0].size() + head[1].size() + head[2].size() + head[3].size() + 4),
                [&row](qsizetype, const QStringList& line) {
                    row = line;
                    return false;
                },
                &why);
            ok = ResultsTable::RecordFromRow(row, &e.record, &why);
        }
        // A file that cannot be read is reported and left in place, and it does not hold up the
        // others.
        if (!ok) {
            if (unreadable)
                *unreadable << info.filePath();
            continue;
        }
        const QList<QByteArray> times = head[3].split(' ');
        const QDateTime started
            = QDateTime::fromString(QString::fromLatin1(times.value(0)), Qt::ISODateWithMs);
        const QDateTime completed
            = QDateTime::fromString(QString::fromLatin1(times.value(1)), Qt::ISODateWithMs);
        // The finer times are taken only where they agree with the row to the second: 10:25:41.250
        // replaces 10:25:41. A missing or differing time leaves both of the row's times standing.
        if (started.isValid() && completed.isValid()
            && started.toSecsSinceEpoch() == e.record.started.toSecsSinceEpoch()
            && completed.toSecsSinceEpoch() == e.record.completed.toSecsSinceEpoch()) {
            e.record.started = started;
            e.record.completed = completed;
        }
        e.path = info.filePath();
        // Set after RecordFromRow has filled the record, so the identity from the head is the one
        // that is sent.
        e.record.id = QString::fromLatin1(head[1]);
        e.station = QString::fromUtf8(head[2]);
        e.spooledAt = info.lastModified();
        entries.push_back(std::move(e));
    }
    return entries;
}

bool DatabaseLibraryLoads(QString* why)
{
    if (pq().error().isEmpty())
        return true;
    *why = QStringLiteral("the PostgreSQL client library cannot be loaded: %1").arg(pq().error());
    return false;
}

bool EffectiveConnection(const QString& conninfo, QString* effective, QString* why, bool* password)
{
    // Set to true only when the string is refused for holding a password, so a caller can tell
    // that refusal from the others. `effective` is written on success alone.
    if (password)
        *password = false;
    if (!DatabaseLibraryLoads(why))
        return false;
    char* error = nullptr;
    PQconninfoOption* options = pq().PQconninfoParse(conninfo.toUtf8().constData(), &error);
    // The message may be null when memory ran out, hence the "?"; otherwise libpq allocated it,
    // and libpq must free it.
    if (!options) {
        *why = QStringLiteral("the database connection cannot be read (%1)")
                   .arg(error ? QString::fromLocal8Bit(error).trimmed() : QStringLiteral("?"));
        pq().PQfreemem(error);
        return false;
    }
    // Frees the options on every return below, the refusal of a password included.
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> free(
        options, pq().PQconninfoFree);
    QStringList parts;
    bool sslmode = false, remote = false;
    // The array ends at an entry without a keyword; options the string does not give have no value
    // and are passed over.
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString keyword = QString::fromLatin1(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (keyword == QLatin1String("password") && !value.isEmpty()) {
            if (password)
                *password = true;
            *why = QStringLiteral("the database connection holds a password; keep it in the "
                                  "password file (~/.pgpass) instead");
            return false;
        }
        if (keyword == QLatin1String("sslmode"))
            sslmode = true;
        // Both options may hold a list separated by commas, and one remote host in it is enough:
        // "localhost,db1" counts as remote.
        if (keyword == QLatin1String("host") || keyword == QLatin1String("hostaddr"))
            for (const QString& host : value.split(u','))
                remote = remote || !isLocalHost(host.trimmed());
        parts << keyword + u'=' + quotedValue(value);
    }
    // An sslmode given in the string is kept; without one, a remote server must prove its identity
    // by certificate. "host=db1" thus gains sslmode='verify-full' and connect_timeout='10'.
    if (remote && !sslmode)
        parts << QStringLiteral("sslmode='verify-full'");
    // A server that does not answer is given up on after a while, never waited for.
    if (!conninfo.contains(QLatin1String("connect_timeout")))
        parts << QStringLiteral("connect_timeout='10'");
    *effective = parts.join(u' ');
    return true;
}

bool CheckDatabase(const QString& conninfo, QString* why)
{
    Connection c;
    if (!connect(conninfo, &c, why))
        return false;
    PGresult* r = pq().PQexec(c.pg, "SELECT max(version) FROM velk.schema_version");
    // max() gives one row even for an empty table, with NULL in it; that reads as an empty text,
    // hence 0, and does not match. The value is asked for only after the status and the row count
    // have passed.
    const bool ok = pq().PQresultStatus(r) == PGRES_TUPLES_OK && pq().PQntuples(r) == 1
        && QByteArray(pq().PQgetvalue(r, 0, 0)).toInt() == DatabaseSchemaVersion;
    if (!ok)
        *why = pq().PQresultStatus(r) == PGRES_TUPLES_OK
            ? QStringLiteral("the server's schema is not version %1").arg(DatabaseSchemaVersion)
            : QStringLiteral("the server has no schema of this program: %1").arg(pgError(c.pg));
    pq().PQclear(r);
    return ok;
}

SyncOutcome SyncSpool(const QString& conninfo, const QString& spoolFolder)
{
    SyncOutcome out;
    std::vector<SpoolEntry> entries = SpooledRecords(spoolFolder);
    // Counts the readable records only; each one sent moves from `waiting` to `sent`.
    out.waiting = int(entries.size());
    // An empty spool needs no connection, so a server out of reach is no error then.
    if (entries.empty())
        return out;
    Connection c;
    if (!connect(conninfo, &c, &out.error))
        return out;
    for (const SpoolEntry& e : entries) {
        const TestRecord& r = e.record;
        int sums[ScaleGroupCount * ScaleCount];
        // Flattens the sums group by group: with seven scales to a group, the first of group 2
        // lands at sums[7].
        for (int g = 0; g < ScaleGroupCount; ++g)
            for (int k = 0; k < ScaleCount; ++k)
                sums[g * ScaleCount + k] = r.scaleSums[size_t(g)][size_t(k)];
        const QByteArray values[] = {r.id.toLatin1(), e.station.toUtf8(),
            r.started.toString(Qt::ISODateWithMs).toLatin1(),
            r.completed.toString(Qt::ISODateWithMs).toLatin1(),
            QByteArray::number(r.durationSeconds()), r.subjectCode.toUtf8(), r.subjectName.toUtf8(),
            r.operatorName.toUtf8(), r.programVersion.toUtf8(),
            arrayOf(r.ratings.data(), ItemCount), arrayOf(sums, ScaleGroupCount * ScaleCount),
            arrayOf(r.profileSums.data(), ProfileCount)};
        // These point into `values`, which must stay unchanged until the call has returned. The
        // texts end at their null byte, so no lengths are passed.
        const char* params[12];
        for (int i = 0; i < 12; ++i)
            params[i] = values[i].constData();
        // One call, one transaction: the server keeps the first row of an identity and
        // quietly takes a second sending of it.
        PGresult* res = pq().PQexecParams(c.pg,
            "SELECT velk.submit_result($1::uuid, $2, $3::timestamptz, $4::timestamptz, "
            "$5::integer, $6, $7, $8, $9, $10::smallint[], $11::smallint[], $12::smallint[])",
            12, nullptr, params, nullptr, nullptr, 0);
        const bool committed = pq().PQresultStatus(res) == PGRES_TUPLES_OK;
        pq().PQclear(res);
        if (!committed) {
            // The first failure ends the round: this record and those after it keep their files
            // for the next one.
            out.error = QStringLiteral("the database server did not take the record %1: %2")
                            .arg(r.id, pgError(c.pg));
            break;
        }
        // By now the row is committed. If the program stops before the file is gone, the record is
        // sent again and the server keeps its first row.
        QFile::remove(e.path);
        ++out.sent;
        --out.waiting;
    }
    return out;
}

SpoolSender::SpoolSender(QString conninfo, QString spoolFolder)
    : conninfo_(std::move(conninfo))
    , folder_(std::move(spoolFolder))
    , thread_([this] { run(); })
{
}

SpoolSender::~SpoolSender()
{
    {
        // The flag is changed under the mutex so that the thread cannot miss it between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Waits for a round under way to finish, which may include waiting for a server that does not
    // answer.
    thread_.join();
}

void SpoolSender::wake()
{
    {
        std::lock_guard lock(mutex_);
        // Several calls before the next round merge into one.
        woken_ = true;
    }
    wake_.notify_one();
}

void SpoolSender::run()
{
    using namespace std::chrono_literals;
    std::chrono::minutes pause = 5min;
    int failures = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Returns after the pause as well as on a flag, so the first round comes after five
        // minutes unless wake() is called sooner. A wake also cuts short the longer pauses after
        // failures.
        wake_.wait_for(lock, pause, [this] { return woken_ || stopping_; });
        if (stopping_)
            return;
        // Cleared before the round, not after it: a wake that arrives while records are being sent
        // may concern a file this round has not seen, and it starts another at once.
        woken_ = false;
        // Sending can take long; with the mutex held, wake() and the destructor would block in
        // their callers meanwhile.
        lock.unlock();
        const SyncOutcome outcome = SyncSpool(conninfo_, folder_);
        lock.lock();
        // After a failure the next try comes in a minute, then waits twice as long each
        // time, up to an hour; a success goes back to every five minutes.
        failures = outcome.error.isEmpty() ? 0 : failures + 1;
        // Failures 1, 2, 3 give 1, 2 and 4 minutes; the seventh gives 64, cut to 60. The exponent
        // stops at 6, so a long outage cannot overflow the shift.
        pause = failures == 0
            ? 5min
            : std::min<std::chrono::minutes>(1min * (1 << std::min(failures - 1, 6)), 60min);
    }
}
