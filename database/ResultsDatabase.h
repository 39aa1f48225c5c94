#pragma once

#include "database/DatabaseSchema.h"
#include "storage/BackgroundWorker.h"
#include "storage/Spool.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <vector>

// Results pooled from several workstations in a PostgreSQL server. A finished test is
// first made durable in a local spool (one file per record); the spool is then sent
// to the server, keyed on the test's identity, so that a retry never makes a second
// row. An entry leaves the spool only once the server has confirmed the commit.

// Whether the PostgreSQL client library (opened at the first need of it) can be used;
// false with the reason, in English, when it cannot.
bool DatabaseLibraryLoads(QString* why);

// What a connection string comes to, decided on what libpq itself resolves of it: the
// string, then the service file's entry it names (PGSERVICE, PGSERVICEFILE,
// ~/.pg_service.conf, the system's pg_service.conf), then the environment (PGHOST,
// PGSSLMODE, PGPASSWORD, ...), as libpq reads each. A service file with an LDAP line
// is refused.
struct ConnectionFacts {
    QString effective; // the string libpq is given
    QString passwordFrom; // where its password comes from, to be told
    QString warning; // one line, when the settings allow a connection that does not verify
    // Why it was refused, where it was.
    // Directory: a service file that would have libpq ask an LDAP server.
    enum class Refusal { None, Unreadable, Password, WeakTls, Directory } refusal = Refusal::None;
};

// The connection string as the program uses it. A host on the network gets
// sslmode=verify-full where nothing says otherwise, or says verify-ca without naming the
// authority's root; an explicit weaker mode (disable, allow, prefer, require) for such a
// host is refused unless `weakTlsAllowed` (Database/AllowWeakTls in the settings). Time
// outs and keepalives are added. False with the reason when it cannot be parsed, holds a
// password (in the string, the service file or PGPASSWORD: passwords come from libpq's
// password file or a client certificate, never from the settings or the environment),
// or asks for a weak mode not allowed.
bool EffectiveConnection(
    const QString& conninfo, bool weakTlsAllowed, ConnectionFacts* facts, QString* why);
// The same where only the string matters (weak modes refused).
bool EffectiveConnection(const QString& conninfo, QString* effective, QString* why);

// Whether the server answers and its schema is the one this program writes.
bool CheckDatabase(const QString& conninfo, QString* why, bool weakTlsAllowed = false);

// What one round of sending gave.
struct SyncOutcome {
    int sent = 0; // committed, and gone from the spool
    int waiting = 0; // still in the spool, to be sent
    QStringList unreadable; // spool files that cannot be read: never sent, never removed
    std::vector<RefusedRecord> refused; // set aside, now or before
    QString error; // why the rest waits; empty when nothing failed
    bool throttled = false; // the server takes no more from this login for now
    // Whether anything is left that has not reached the server.
    bool left() const { return waiting > 0 || !unreadable.isEmpty() || !refused.empty(); }
};

// Every wait on the server is bounded: a connection that is not made within
// ConnectSeconds (per host), a statement not answered within StatementSeconds, is given
// up (the record waits for the next round; a second sending of it is one row).
inline constexpr int ConnectSeconds = 10;
inline constexpr int StatementSeconds = 15;

// Sends every spooled record to the server, oldest first, one transaction each. A
// record the server refuses is set aside and the rest go on; a failure to reach the
// server leaves the rest waiting. `stop`, when set, ends the round within a fraction
// of a second.
SyncOutcome SyncSpool(const QString& conninfo, const QString& spoolFolder,
    const std::atomic<bool>* stop = nullptr, bool weakTlsAllowed = false);

// Sends the spool in the background while the program runs: at once when woken (at
// start, after each test), else every few minutes, waiting longer after each failure.
// A server that is slow, gone or never answers never holds up the window, nor the
// program's end: the destructor stops a round under way within a fraction of a second.
class SpoolSender {
public:
    SpoolSender(QString conninfo, QString spoolFolder, bool weakTlsAllowed = false);
    ~SpoolSender();
    SpoolSender(const SpoolSender&) = delete;
    SpoolSender& operator=(const SpoolSender&) = delete;

    void wake() { worker_.wake(); }

private:
    // One round; the pause until the next.
    std::chrono::milliseconds sendRound();

    QString conninfo_, folder_;
    bool weakTlsAllowed_;
    int failures_ = 0;
    BackgroundWorker worker_; // last: it starts sending at once
};
