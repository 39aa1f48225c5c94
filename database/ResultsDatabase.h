#pragma once

#include "database/ConnectionPolicy.h"
#include "database/DatabaseSchema.h"
#include "database/SpoolSender.h"
#include "storage/Spool.h"

#include <QString>

// Results pooled from several workstations in a PostgreSQL server. A finished test is
// first made durable in a local spool (one file per record); the spool is then sent
// to the server, keyed on the test's identity, so that a retry never makes a second
// row. An entry leaves the spool only once the server has confirmed the commit. The
// connection string's policy (ConnectionPolicy.h), the sender (SpoolSender.h) and the
// schema (DatabaseSchema.h) are here together, for whoever uses the database.

// Whether the PostgreSQL client library (opened at the first need of it) can be used;
// false with the reason, in English, when it cannot.
bool DatabaseLibraryLoads(QString* why);

// Whether the server answers and its schema is the one this program writes.
bool CheckDatabase(const QString& conninfo, QString* why, bool weakTlsAllowed = false);

// Every wait on the server is bounded: a connection that is not made within
// ConnectSeconds (per host), a statement not answered within StatementSeconds, is given
// up (the record waits for the next round; a second sending of it is one row).
inline constexpr int ConnectSeconds = 10;
inline constexpr int StatementSeconds = 15;
