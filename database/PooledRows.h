#pragma once

#include "record/TestRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The practice's pooled rows, as the results window lists them: read through a connection
// of the analyst's kind (a login that may read the wide view), with the same TLS and
// password rules as a station's, in a read-only session. Each row is read as the results
// table's row it mirrors (the view's columns are the table's), so that a row the program
// would not write is named, not shown.

// Every row of the database's wide view, oldest first; rows that are not ones the program
// writes are left out and named in `skipped`. False with the reason. Every wait on the
// server is bounded, and ends at once when `stop` (if given) is set. A schema newer than
// the program's still gives the columns the program knows.
bool ReadPooledRecords(const QString& conninfo, bool weakTlsAllowed, QList<TestRecord>* records,
    QStringList* skipped, QString* why, const std::atomic<bool>* stop = nullptr);
