#pragma once

#include "FileWriter.h"
#include "TestRecord.h"

#include <QByteArray>
#include <QString>

// What keeping one record gave.
struct SaveOutcome {
    bool saved = false; // the row is in a table: the record of truth
    QString tableFile; // the table that holds it
    bool besideForeignTable = false; // results.csv was not this program's: a new table
    QString error; // why the row could not be written
    QString reportFile; // the report written beside the row
    QString reportError; // why the report could not be written (the row still counts)
    QString exportError; // why results.sav/.xlsx beside the table could not be rewritten
};

// Adds the record's row to results.csv in `folder` (made with its header when new) and
// writes its report beside it. Two programs writing into one folder take turns by a
// lock file there; a results.csv whose header is not this program's is never
// rewritten: the row goes to a new table beside it. Every file goes through `writer`
// (links are never followed, only regular files are read or replaced); the table is
// copied into its new version piece by piece, so that appending a row takes little
// memory whatever the table's size.
SaveOutcome SaveRecord(
    const QString& folder, const TestRecord& record, FileWriter* writer = nullptr);

// Adds the record's row to the table `file` chosen by the operator (made when new;
// one that is not this program's table is refused), and its report beside it.
SaveOutcome SaveRecordAs(
    const QString& file, const TestRecord& record, FileWriter* writer = nullptr);

// The report's file name for a record: completion time and the subject code, the
// code cleaned for a file name (no "/", no control characters, bounded length).
QString ReportFileName(const TestRecord& record);

// Writes the record of a test that was not completed into a file of its own in
// `folder`, "<start>_<code>_unfinished.csv": the table's header and one row with the
// confirmed ratings, the other cells empty. `file` gets its name.
bool WritePartialRecord(
    const QString& folder, const TestRecord& partial, QString* file, QString* why);
