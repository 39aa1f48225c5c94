#pragma once

#include "record/TestRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The spool: the completed records waiting for the database, one file each, on local
// disk. A record is written whole or not at all, and leaves only once the server has
// confirmed its commit (or set aside, refused).

// The spool folder, on local disk: $XDG_STATE_HOME/VELK/spool (~/.local/state/…).
QString SpoolFolder();

// A record waiting in the spool.
struct SpoolEntry {
    QString path;
    QString station;
    TestRecord record;
    QDateTime spooledAt;
};

// Writes the record (which must carry its identity) into the spool, whole or not at
// all (a new file synced, then renamed into place); true also when it is there already
// and reads back whole, else it is written again.
bool SpoolRecord(
    const QString& folder, const TestRecord& record, const QString& station, QString* why);

// The record a spool file's contents hold (its path and time are the caller's); false
// when they are not one whole record as the program writes it.
bool ParseSpoolRecord(const QByteArray& contents, SpoolEntry* entry);

// The records waiting, oldest first. Entries that cannot be read are named in
// `unreadable` (and stay where they are).
std::vector<SpoolEntry> SpooledRecords(const QString& folder, QStringList* unreadable = nullptr);

// A record that the server refused (a value it does not take, an identity it holds for
// another record): set aside in the spool's folder "refused", kept and never sent
// again, with the server's reason beside it, until an administrator sees to it.
struct RefusedRecord {
    QString path;
    QString reason;
};
std::vector<RefusedRecord> RefusedRecords(const QString& spoolFolder);
QString RefusedFolder(const QString& spoolFolder);
// Removes a record the server has committed from the spool.
void RemoveSpooled(const SpoolEntry& entry);
// Moves a record the server refused out of the spool into its folder "refused", the
// server's reason beside it.
void SetAsideRefused(const SpoolEntry& entry, const QString& reason, const QString& spoolFolder);
