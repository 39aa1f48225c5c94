#pragma once

// The PostgreSQL client library as the database's code uses it (within database/ only):
// the library opened when first needed, and one bounded connection.

#include "database/ConnectionPolicy.h"
#include "database/ResultsDatabase.h"
#include "platform/LoadedLibrary.h"
#include "platform/SocketWait.h"
#include "record/Language.h"
#include "record/RecordFields.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <vector>

// clang-format off
// libpq, opened when a connection is first asked for.
#define PQ_FUNCTIONS(F) \
    F(PQclear) \
    F(PQconnectPoll) \
    F(PQconnectStart) \
    F(PQconnectionNeedsPassword) \
    F(PQconnectStartParams) \
    F(PQconninfo) \
    F(PQconndefaults) \
    F(PQconninfoFree) \
    F(PQconninfoParse) \
    F(PQconsumeInput) \
    F(PQdb) \
    F(PQerrorMessage) \
    F(PQfinish) \
    F(PQflush) \
    F(PQfreemem) \
    F(PQgetResult) \
    F(PQgetvalue) \
    F(PQhost) \
    F(PQisBusy) \
    F(PQntuples) \
    F(PQport) \
    F(PQresultErrorField) \
    F(PQresultErrorMessage) \
    F(PQresultStatus) \
    F(PQsendQueryParams) \
    F(PQsetnonblocking) \
    F(PQsocket) \
    F(PQstatus) \
    F(PQuser)
struct Pq : LoadedLibrary {
    Pq() : LoadedLibrary(OptionalLibrary::PostgreSql) { PQ_FUNCTIONS(VELK_BIND_FUNCTION) }
    PQ_FUNCTIONS(VELK_DECLARE_FUNCTION)
};
// clang-format on

const Pq& pq();
QString pgError(PGconn* pg);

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
                           .arg(refusalOf(facts));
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
    // Why the server refused, as libpq tells it, and what that means where libpq alone
    // does not say: no password found for the connection as libpq looked for it, or a
    // database that is not there.
    QString refusalOf(const ConnectionFacts& facts) const
    {
        const QString libpq = pgError(pg_);
        const auto text = [](const char* s) { return QString::fromUtf8(s ? s : ""); };
        const QString host = text(pq().PQhost(pg_)), port = text(pq().PQport(pg_)),
                      db = text(pq().PQdb(pg_)), user = text(pq().PQuser(pg_));
        if (pq().PQconnectionNeedsPassword(pg_))
            return ResultsWords::tr("the server asks for a password and libpq found none for "
                                    "host %1, port %2, database %3, user %4 (%5): a line of "
                                    "the password file must name each of them as written "
                                    "here, or *; libpq said: %6")
                .arg(host, port, db, user, facts.passwordFrom, libpq);
        if (libpq.contains(QStringLiteral("database \"%1\" does not exist").arg(db)))
            return ResultsWords::tr("the server has no database %1 (dbname=); libpq said: %2")
                .arg(db, libpq);
        return libpq;
    }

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
