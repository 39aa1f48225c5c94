#pragma once

#include "record/TestRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

// The results table, results.csv: one row per completed test, written for the
// spreadsheets psychologists use. UTF-8 with a byte-order mark, ";" between cells,
// CRLF line ends, RFC 4180 quoting; a cell that a spreadsheet would run as a formula
// starts with "'".
namespace ResultsTable {

// The layout of the columns, which every writer of the table, the exports and the
// database's schema follow. New columns only ever come at the end, so that a table
// keeps every column in its place; a table of an older layout is brought to this one
// whole by the next record (its old rows get empty cells).
inline constexpr int CodeColumn = 3; // the subject's code
inline constexpr int FirstRating = 7; // before: completion, start, duration, code, name,
                                      // operator, version
inline constexpr int FirstScale = FirstRating + Resource::ItemCount;
inline constexpr int FirstProfile = FirstScale + Resource::ScaleGroupCount * Resource::ScaleCount;
inline constexpr int TestIdColumn = FirstProfile + Resource::ProfileCount;
inline constexpr int StationColumn = TestIdColumn + 1;
inline constexpr int InterruptedColumn = StationColumn + 1; // 0 or 1
inline constexpr int AnsweringColumn = InterruptedColumn + 1; // seconds; empty: not known
inline constexpr int ClockJumpColumn = AnsweringColumn + 1; // 0 or 1: the clock was set
inline constexpr int BuildColumn = ClockJumpColumn + 1; // the build that wrote the row
inline constexpr int ResumedColumn = BuildColumn + 1; // when the test was taken up again
// How many items were confirmed: 112, fewer in the file of a test not completed.
inline constexpr int AnsweredColumn = ResumedColumn + 1;
// A short check value made from the row's other cells, so that a row changed by anyone
// but the program is known (empty in rows of older layouts: theirs until changed).
inline constexpr int CheckColumn = AnsweredColumn + 1;
inline constexpr int ColumnCount = CheckColumn + 1;
// The number of columns of each layout the program has written, oldest first: version
// 1.00 had no test identity, the next none of the station, the interruption and the
// time spent answering, the next no mark of a clock set during the test, the next neither
// the build nor the resumption.
inline constexpr int KnownLayouts[]
    = {TestIdColumn, StationColumn, ClockJumpColumn, BuildColumn, ColumnCount};

// The column names, in order: completion, start, duration, code, name, operator,
// version; the 112 ratings "1a".."14h"; the 28 scale sums "1 П".."4 ОД"; the 4
// profile sums; the test's identity, the station, whether the test was interrupted, the
// time spent answering and whether the clock was set during the test.
QStringList Header();
// The cells of a record's row, as texts.
QStringList Row(const TestRecord& record);

// One line of cells, quoted where needed, with its CRLF.
QByteArray EncodeLine(const QStringList& cells);
// A new table: byte-order mark, header line.
QByteArray NewFile();

// The lines of a table (header first), cells unquoted and formula guards removed.
// False with the reason when the text is not a table of ";"-separated cells.
bool Parse(const QByteArray& contents, QList<QStringList>* lines, QString* error);
// The same, one line at a time (numbered from 0, the header), keeping only that line:
// `take` returns false to stop.
bool ParseLines(const QByteArray& contents,
    const std::function<bool(qsizetype, const QStringList&)>& take, QString* error);
// The same, each line with the bytes of `contents` it spans: from `begin` up to `end`,
// its line end included (the byte-order mark is the header's).
using LineSpan = std::function<bool(
    qsizetype number, const QStringList& line, qsizetype begin, qsizetype end)>;
bool ParseLineSpans(const QByteArray& contents, const LineSpan& take, QString* error);

// Whether a table file starts with a header of this program's, of any layout it has
// written.
bool HasOurHeader(const QByteArray& contents);
// The number of columns of the program's header that a table file starts with; 0 when
// it is not the program's.
int OurHeaderColumns(const QByteArray& contents);
// The number of columns of a table of a newer version's layout: the present header, then
// columns this version does not know; 0 when it is not one. The program reads such a table
// (with the columns it knows) and never writes into it.
int NewerLayoutColumns(const QByteArray& contents);
// The check value of a row's cells (those before CheckColumn).
QString RowCheck(const QStringList& cells);
// The rows of a table's contents (1: the first under the header) whose check value is not
// that of their cells: rows the program wrote that someone changed since.
QList<qsizetype> ChangedRows(const QByteArray& contents);
// A whole table of an older layout brought to the present one: the present header, and
// every row of the old layout with empty cells for the columns it lacks. False with
// the reason when the text is not a table.
bool Upgraded(const QByteArray& contents, QByteArray* upgraded, QString* why);

// The record that a row of a table holds, checked as the program writes it (the rule of
// RecordIsValid), the identity (where the row has one) a UUID. Rows of every layout the program has
// written are read. False with the reason when the row is not one the program could have written.
bool RecordFromRow(const QStringList& row, TestRecord* record, QString* why);

// Every record of a table's contents, in order, each with the row it came from (1: the
// first under the header), as RecordFromRow reads it. A row that is not one the program
// could have written is left out and named in `skipped` (when given), "row N: why";
// `columns` gets the columns of the table's layout. A table of a newer layout is read with
// the columns this version knows. False with the reason when the contents are not a table
// of the program's.
using RecordRow = std::function<void(qsizetype row, const TestRecord& record)>;
bool ReadRecords(const QByteArray& contents, const RecordRow& take, QStringList* skipped,
    int* columns, QString* why);

} // namespace ResultsTable
