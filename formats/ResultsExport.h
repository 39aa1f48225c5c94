#pragma once

#include "formats/ResultsTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The results table for statistics programs and spreadsheets: an SPSS system file
// (.sav: labels, value labels, measurement levels, date-times; read by SPSS, PSPP,
// jamovi, JASP, R's haven) and an Excel workbook (.xlsx: codes as text, times as
// dates, ratings and sums as numbers). Both hold every row of the table, in order.
enum class ExportFormat { Sav, Xlsx };

// The format an output file's name asks for; false when it names neither.
bool ExportFormatOf(const QString& path, ExportFormat* format);

// The records an export is made of: `each` gives them to its argument in order, each
// with the row of the table it came from (for the reasons); it is called once for each
// pass over them, so that a large table is never held whole. `columns`: the columns of
// the table's layout (an older table's exports have the variables its columns give).
struct ExportRecords {
    int columns = ResultsTable::ColumnCount;
    std::function<void(const ResultsTable::RecordRow& take)> each;
    bool withoutNames = false; // the subjects' names left out (the file says so)
};
// The same records with the subjects' names left out (the codes stay), for data that
// leaves the practice.
ExportRecords WithoutNames(ExportRecords records);
// Records in a list, as rows 1, 2, ... of a table of the present layout (the list must
// outlive the value).
ExportRecords ExportRecordsOf(const QList<TestRecord>& records);

// The file's bytes for the records; a workbook is made in a scratch folder in
// `scratchIn` (where it will be written). False with the reason (a value too long for
// the format, its library missing).
bool ExportBytes(const ExportRecords& records, ExportFormat format, const QString& scratchIn,
    QByteArray* bytes, QString* why);
// Whether a name is that of an export's scratch folder (one a kill may leave behind).
bool IsExportScratch(const QString& name);

// The files kept beside a table (`table` names it), made from its records: results.sav,
// results.xlsx and results.sps, each's path and bytes. False with the reason.
struct ExportFile {
    QString path;
    QByteArray bytes;
};
bool ExportFilesBeside(
    const QString& table, const ExportRecords& records, QList<ExportFile>* files, QString* why);
// The files kept beside a table.
QStringList ExportPathsBeside(const QString& table);
