#pragma once

#include "TestRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

// The results table, results.csv: one row per completed test, written for the
// spreadsheets psychologists use. UTF-8 with a byte-order mark, ";" between cells,
// CRLF line ends, RFC 4180 quoting; a cell that a spreadsheet would run as a formula
// starts with "'".
namespace ResultsTable {

// The column names, in order: completion, start, duration, code, name, operator,
// version; the 112 ratings "1a".."14h"; the 28 scale sums "1 П".."4 ОД"; the 4
// profile sums.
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

// Whether a table file starts with this program's header.
bool HasOurHeader(const QByteArray& contents);

// The record that a row of a table holds, checked as the program writes it: times,
// ratings 1 to 5, the duration and every sum as they follow from the ratings. False
// with the reason when the row is not one the program could have written.
bool RecordFromRow(const QStringList& row, TestRecord* record, QString* why);

} // namespace ResultsTable
