#pragma once

#include "platform/FileWriter.h"

#include <QList>
#include <QString>
#include <QStringList>

// The results table for statistics programs and spreadsheets: an SPSS system file
// (.sav: labels, value labels, measurement levels, date-times; read by SPSS, PSPP,
// jamovi, JASP, R's haven) and an Excel workbook (.xlsx: codes as text, times as
// dates, ratings and sums as numbers). Both hold every row of the table, in order.
enum class ExportFormat { Sav, Xlsx };

// The format an output file's name asks for; false when it names neither.
bool ExportFormatOf(const QString& path, ExportFormat* format);

// The file's bytes for a table's contents (its header first, as the table has it); a
// workbook is made in a scratch folder in `scratchIn` (where it will be written).
bool ExportBytes(const QByteArray& table, ExportFormat format, const QString& scratchIn,
    QByteArray* bytes, QString* why);
// Whether a name is that of an export's scratch folder (one a kill may leave behind).
bool IsExportScratch(const QString& name);

// Reads the program's table `table` and writes it as `out` whole (never half a file;
// an existing `out` only with `replace`). False with one line naming the file; nothing
// is left behind then. Rows that are not ones the program writes are left out, and
// `skipped` (when given) names them in one line (empty when there are none).
bool ExportTable(const QString& table, const QString& out, bool replace, QString* why,
    bool* exists = nullptr, QString* skipped = nullptr);

// Keeps results.sav, results.xlsx and results.sps beside a table of the results folder,
// rewritten whole from it (its lock held by the caller). False with the reason; rows
// left out are named in `skipped`, as by ExportTable.
bool ExportBeside(
    const QString& table, FileWriter& writer, QString* why, QString* skipped = nullptr);

// The files beside a table, made from its contents (`table` names it): each file's path
// and bytes. False with the reason (not a table, a value too long); rows left out are
// named in `skipped`, as by ExportTable.
struct ExportFile {
    QString path;
    QByteArray bytes;
};
bool ExportFilesBeside(const QString& table, const QByteArray& contents, QList<ExportFile>* files,
    QString* why, QString* skipped = nullptr);
// The files ExportBeside keeps beside a table.
QStringList ExportPathsBeside(const QString& table);
