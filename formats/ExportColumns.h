#pragma once

#include "record/RecordFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>

// The variables the exports make of the results table, and how SPSS declares each: one
// description for the .sav, the .xlsx and the syntax that reads the table itself.

// What one column of the exports is, as the record's fields say (record/RecordFields.h):
// most are a column of the table; the offset from UTC is read off the completion time.
using ExportKind = FieldKind;

struct ExportColumn {
    ExportKind kind;
    QByteArray name; // a variable name valid in SPSS
    QString label;
    qsizetype cell; // the table's column it comes from
    // A text's width in bytes whatever the file holds (its entry limit in UTF-8), so
    // that the files of two stations merge; a longer value widens it. 0: the longest.
    size_t fixedBytes = 0;
};

// The columns for a table with this header (of any layout the program has written).
QList<ExportColumn> ExportColumnsOf(const QStringList& header);

enum class SpssMeasure { Nominal, Ordinal, Scale };

// How SPSS declares a column: a string of `width` bytes, or a number of `format`; its
// display width, measurement level and value labels (a label set's name, empty for none).
struct SpssDeclaration {
    bool string = false;
    size_t width = 0;
    QByteArray format; // "F1.0", "DATETIME20"; "A<width>" for a string
    int displayWidth = 8;
    SpssMeasure measure = SpssMeasure::Scale;
    QByteArray labelSet;
};
// `longestBytes`: the longest value the column holds, in bytes of UTF-8.
SpssDeclaration SpssDeclarationOf(const ExportColumn& column, size_t longestBytes);
// The value labels of a label set ("rating", "noyes").
QList<std::pair<int, QString>> SpssValueLabels(const QByteArray& set);
// The label sets, in the order the .sav declares them.
inline const QList<QByteArray> SpssLabelSets{"rating", "noyes"};

// The offset from UTC of a time, as "+03:00".
QString OffsetText(const QDateTime& t);
// Whether the exports make the column of a time's cell (its offset, its instant in UTC)
// rather than take a cell of the table.
bool IsMadeColumn(const ExportColumn& column);
// The text of a cell of the exports: the table's, or what is made of a time's cell (its
// offset as "+03:00" or in minutes, its instant in UTC).
QString ExportCellText(const ExportColumn& column, const QStringList& row);
