#pragma once

#include "FileWriter.h"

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

// The file's bytes for a table's contents (its header first, as the table has it).
bool ExportBytes(const QByteArray& table, ExportFormat format, QByteArray* bytes, QString* why);

// Reads the program's table `table` and writes it as `out` whole (never half a file;
// an existing `out` only with `replace`). False with one line naming the file, or the
// row that does not parse; nothing is left behind then.
bool ExportTable(
    const QString& table, const QString& out, bool replace, QString* why, bool* exists = nullptr);

// Keeps results.sav, results.xlsx and results.sps beside a table of the results folder,
// rewritten whole from it (its lock held by the caller). False with the reason.
bool ExportBeside(const QString& table, FileWriter& writer, QString* why);

// The files beside a table, made from its contents (`table` names it): each file's path
// and bytes. False with the reason (a row that does not parse, a value too long).
struct ExportFile {
    QString path;
    QByteArray bytes;
};
bool ExportFilesBeside(
    const QString& table, const QByteArray& contents, QList<ExportFile>* files, QString* why);
// The files ExportBeside keeps beside a table.
QStringList ExportPathsBeside(const QString& table);
