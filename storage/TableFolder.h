#pragma once

#include "platform/FileWriter.h"
#include "record/TestRecord.h"

#include <QByteArray>
#include <QString>

#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class ExportsBeside;

// What keeping one record gave.
struct SaveOutcome {
    bool saved = false; // the row is in a table: the record of truth
    bool wasThere = false; // the table held the record already: nothing was added
    QString tableFile; // the table that holds it
    bool besideForeignTable = false; // results.csv was not this program's: a new table
    // results.csv was the program's, but rows it wrote were changed since (these, 1 the
    // first under the header): it is left alone, the row went into a new table.
    QList<qsizetype> changedRows;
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
//
// A record is never in a table twice: one the table holds already (by its identity, or
// a row of version 1.00 with the same cells) is not added again, and its report is
// written only where it is missing. A table of an older layout is brought to the
// present one whole. `rowKept`, when given, is called with the table as soon as the row
// is in it (before the exports and the report), so that the caller can note it first.
using RowKept = std::function<void(const QString& table)>;
// With `exports`, the files beside the table are left to it (in the background, their
// failure told later); without, they are rewritten before the return.
SaveOutcome SaveRecord(const QString& folder, const TestRecord& record,
    FileWriter* writer = nullptr, const RowKept& rowKept = {}, ExportsBeside* exports = nullptr);

// Adds the record's row to the table `file` chosen by the operator (made when new;
// one that is not this program's table is refused), and its report beside it.
SaveOutcome SaveRecordAs(const QString& file, const TestRecord& record,
    FileWriter* writer = nullptr, const RowKept& rowKept = {});

// What is left to do for a record whose row is in the table `table` already (an end
// came between the row and the rest): its report beside the table, where it is missing.
// The reason when the report could not be written, else empty.
QString FinishKeptRecord(const QString& table, const TestRecord& record);

// Removes what writes cut short by a kill left in the results folder `folder`: the
// writer's new files of the files the program keeps there (tables, reports, the files
// beside the tables) and the workbooks' scratch folders, each only when it is older than
// `age` (a program at another station may be writing it now). Only names the program
// makes are touched. The names removed.
QStringList SweepLeftovers(const QString& folder, std::chrono::seconds age = std::chrono::hours(1));

// The table of `folder` (results*.csv) that holds a row of the test `id`, and the record
// of that row as the table has it; false when none does.
bool FindKeptRecord(const QString& folder, const QString& id, QString* table, TestRecord* record);

// The report's file name for a record: completion time and the subject code, the
// code cleaned for a file name (no "/", no control characters, bounded length).
QString ReportFileName(const TestRecord& record);

// Writes the record of a test that was not completed into a file of its own in
// `folder`, "<start>_<code>_unfinished.csv": the table's header and one row with the
// confirmed ratings, the other cells empty. `file` gets its name.
bool WritePartialRecord(
    const QString& folder, const TestRecord& partial, QString* file, QString* why);

// Files the program writes into a results folder: in one shared by a group on purpose
// (set-group-ID, group-writable) the group's to read and write too, elsewhere the owner's
// alone.
void PermitFor(const QString& folder, FileWriter& writer);

// A record of a table and the row it came from (1: the first under the header).
struct TableRecord {
    qsizetype row = 0;
    TestRecord record;
};
// Every record of the table file `table`, in order, as the program reads its rows (the
// rule of RecordIsValid); rows that are not the program's are left out and named in
// `skipped` (when given). False with the reason when the file cannot be read or is not a
// table of the program's.
bool ReadTable(const QString& table, QList<TableRecord>* records, QString* why,
    QStringList* skipped = nullptr);

// Takes every row of the subject code `code` out of the program's table `table`, under
// its lock: the table written anew whole (the other rows byte for byte as they were), the
// files beside it made anew, then `underLock` run (when given) before the lock goes.
// `erased` gets the records of the rows taken (those the program could read) and `count`
// how many rows were taken. False with the reason; the table is then as it was.
// `exportError` gets why the files beside it could not be made anew.
bool EraseCodeRows(const QString& table, const QString& code, QList<TestRecord>* erased, int* count,
    QString* exportError, QString* why, const std::function<void()>& underLock = {});
