/*
 * Saves a finished test as a row of a table, then as a PDF report in the same folder. SaveRecord
 * picks the table in a folder and SaveRecordAs takes the one it is given; both go through
 * appendRow and then writeReport. The row comes first and decides success: if it fails no report
 * is made, while a failed report leaves `saved` true. Tables and reports are written through one
 * FileWriter, the caller's or a shared plain one.
 */
#include "ResultsWriter.h"

#include "ProfileReport.h"
#include "ResultsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {

const QString TableName = QStringLiteral("results.csv");

// Adds the row to `file` under the lock beside it; false with the reason.
bool appendRow(const QString& file, const TestRecord& record, FileWriter& writer, QString* error)
{
    // Held until the function returns, so reading the old table and writing the new one are a
    // single turn; otherwise two programs could start from the same contents and one row would be
    // lost.
    QLockFile lock(file + QStringLiteral(".lock"));
    // A lock older than 30 seconds may be taken over as left behind; the wait for a lock in use
    // ends after 20 seconds with an error.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(20000)) {
        *error = lock.error() == QLockFile::LockFailedError
            ? QStringLiteral("таблица %1 занята другой программой").arg(file)
            : QStringLiteral("нельзя создать файл блокировки рядом с %1").arg(file);
        return false;
    }
    QByteArray contents;
    if (QFileInfo::exists(file)) {
        QFile old(file);
        if (!old.open(QIODevice::ReadOnly)) {
            *error
                = QStringLiteral("таблицу %1 нельзя прочитать (%2)").arg(file, old.errorString());
            return false;
        }
        contents = old.readAll();
        // Tested here under the lock, even though SaveRecord has looked already, because the file
        // may have changed since and SaveRecordAs does no test of its own.
        if (!ResultsTable::HasOurHeader(contents)) {
            *error = QStringLiteral("%1 не таблица результатов этой программы").arg(file);
            return false;
        }
        // Without this, a last row lacking its line end would run together with the new one.
        if (!contents.endsWith("\r\n"))
            contents += "\r\n";
    } else {
        contents = ResultsTable::NewFile();
    }
    contents += ResultsTable::EncodeLine(ResultsTable::Row(record));
    return writer.write(file, contents, error);
}

// The first table beside a foreign results.csv that is free or ours.
QString besideTable(const QString& folder)
{
    // Tries results-2.csv, results-3.csv and so on. A file that exists but cannot be opened is
    // passed over like a foreign one.
    for (int n = 2;; ++n) {
        const QString candidate = QDir(folder).filePath(QStringLiteral("results-%1.csv").arg(n));
        QFile f(candidate);
        if (!f.exists())
            return candidate;
        if (f.open(QIODevice::ReadOnly) && ResultsTable::HasOurHeader(f.read(64 * 1024)))
            return candidate;
    }
}

void writeReport(
    const QString& folder, const TestRecord& record, FileWriter& writer, SaveOutcome* outcome)
{
    const QByteArray pdf = RenderReportPdf(record);
    QString path = QDir(folder).filePath(ReportFileName(record) + QStringLiteral(".pdf"));
    // An existing report is kept: when the name is taken, "-2" is added, then "-3", until one is
    // free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(ReportFileName(record) + QStringLiteral("-%1.pdf").arg(n));
    QString error;
    if (pdf.isEmpty())
        outcome->reportError = QStringLiteral("отчёт не удалось построить");
    else if (!writer.write(path, pdf, &error))
        outcome->reportError = error;
    else
        outcome->reportFile = path;
}

FileWriter& writerOr(FileWriter* writer)
{
    static FileWriter plain;
    return writer ? *writer : plain;
}

} // namespace

bool FileWriter::write(const QString& path, const QByteArray& contents, QString* error)
{
    // QSaveFile collects the bytes in a temporary file and puts it in place at commit(), so a
    // failure before that leaves the old file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("файл %1 нельзя создать (%2)").arg(path, out.errorString());
        return false;
    }
    // Set before any contents are written: only the owner may read or write the file.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A short write skips commit(), and the temporary file is then discarded.
    if (out.write(contents) != contents.size() || !out.commit()) {
        *error = QStringLiteral("файл %1 не записан (%2)").arg(path, out.errorString());
        return false;
    }
    return true;
}

QString ReportFileName(const TestRecord& record)
{
    QString code;
    // Each unfit character becomes "_", so "a/b" gives "a_b"; only the first 40 characters of the
    // code are used.
    for (const QChar c : record.subjectCode.left(40)) {
        const bool bad = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || QStringLiteral("/\\:*?\"<>|").contains(c);
        code += bad ? u'_' : c;
    }
    code = code.trimmed();
    while (code.startsWith(u'.'))
        code.remove(0, 1); // never a hidden file, never ".."
    // A code of nothing but dots or spaces ends up here, so the name always has something after
    // the time.
    if (code.isEmpty())
        code = QStringLiteral("_");
    return record.completed.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + u'_' + code;
}

SaveOutcome SaveRecord(const QString& folder, const TestRecord& record, FileWriter* writer)
{
    SaveOutcome outcome;
    if (!QFileInfo(folder).isDir()) {
        outcome.error = QStringLiteral("папки результатов %1 нет").arg(folder);
        return outcome;
    }
    FileWriter& w = writerOr(writer);
    // The inner block closes the file before appendRow replaces it, which Windows may refuse while
    // it is open. If results.csv exists but cannot be opened, the choice stands and appendRow
    // reports the reason.
    QString table = QDir(folder).filePath(TableName);
    {
        QFile f(table);
        if (f.exists() && f.open(QIODevice::ReadOnly)
            && !ResultsTable::HasOurHeader(f.read(64 * 1024))) {
            table = besideTable(folder);
            outcome.besideForeignTable = true;
        }
    }
    if (!appendRow(table, record, w, &outcome.error))
        return outcome;
    outcome.saved = true;
    outcome.tableFile = table;
    writeReport(folder, record, w, &outcome);
    return outcome;
}

// Unlike SaveRecord it looks for no other table: when `file` is foreign, appendRow refuses it and
// nothing is written.
SaveOutcome SaveRecordAs(const QString& file, const TestRecord& record, FileWriter* writer)
{
    SaveOutcome outcome;
    FileWriter& w = writerOr(writer);
    if (!appendRow(file, record, w, &outcome.error))
        return outcome;
    outcome.saved = true;
    outcome.tableFile = file;
    // The absolute path gives a bare file name a folder too, the current one.
    writeReport(QFileInfo(file).absolutePath(), record, w, &outcome);
    return outcome;
}
