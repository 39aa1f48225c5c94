#pragma once

#include "TestRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Results pooled from several workstations in a PostgreSQL server. A finished test is
// first made durable in a local spool (one file per record); the spool is then sent
// to the server, keyed on the test's identity, so that a retry never makes a second
// row. An entry leaves the spool only once the server has confirmed the commit.

// The spool folder, on local disk: $XDG_STATE_HOME/VELK/spool (~/.local/state/…).
QString SpoolFolder();

// A record waiting in the spool.
struct SpoolEntry {
    QString path;
    QString station;
    TestRecord record;
    QDateTime spooledAt;
};

// Writes the record (which must carry its identity) into the spool, synced to disk;
// true also when it is there already.
bool SpoolRecord(
    const QString& folder, const TestRecord& record, const QString& station, QString* why);

// The records waiting, oldest first. Entries that cannot be read are named in
// `unreadable` (and stay where they are).
std::vector<SpoolEntry> SpooledRecords(const QString& folder, QStringList* unreadable = nullptr);

// Whether the PostgreSQL client library (opened at the first need of it) can be used;
// false with the reason, in English, when it cannot.
bool DatabaseLibraryLoads(QString* why);

// The connection string as the program uses it: parsed, and with sslmode=verify-full
// added when it names a host on the network and says nothing of sslmode. False with the
// reason when it cannot be parsed or holds a password (passwords come from libpq's
// password file or a client certificate, never from the settings); `password`, when
// given, says which of the two.
bool EffectiveConnection(
    const QString& conninfo, QString* effective, QString* why, bool* password = nullptr);

// The SQL a database administrator runs once (psql -f): schema velk, its tables, the
// view with the table's column names, the roles velk_station and velk_analyst.
QString DatabaseSchemaSql();
constexpr int DatabaseSchemaVersion = 1;

// Whether the server answers and its schema is the one this program writes.
bool CheckDatabase(const QString& conninfo, QString* why);

// What one round of sending gave.
struct SyncOutcome {
    int sent = 0; // committed, and gone from the spool
    int waiting = 0; // still in the spool
    QString error; // why the rest waits; empty when nothing failed
};

// Sends every spooled record to the server, oldest first, one transaction each.
SyncOutcome SyncSpool(const QString& conninfo, const QString& spoolFolder);

// Sends the spool in the background while the program runs: at once when woken (at
// start, after each test), else every few minutes, waiting longer after each failure.
// A server that is slow or gone never holds up the window.
class SpoolSender {
public:
    SpoolSender(QString conninfo, QString spoolFolder);
    ~SpoolSender();
    SpoolSender(const SpoolSender&) = delete;
    SpoolSender& operator=(const SpoolSender&) = delete;

    void wake();

private:
    void run();

    QString conninfo_, folder_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = true, stopping_ = false;
};
