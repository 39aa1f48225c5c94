/*
 * Turns results tables into export files, either directly for a caller or from a background queue.
 * ExportTable and ExportSelection write one file at a chosen path; ExportBeside and
 * ExportsBeside::rewrite write the set that lies next to a table. Those that start from a table
 * read it whole into memory, check it with tableRecords and hand the writers a pass over its rows
 * that can be repeated. In the class, request() and catchUp() fill lists guarded by mutex_, and
 * the worker's function empties them, leaving failures in error_ for takeError().
 */
#include "storage/ExportsBeside.h"

#include "formats/ProfileReport.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "platform/ReadableFile.h"
#include "record/Language.h"
#include "storage/BackgroundWorker.h"
#include "storage/TableFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// A table's contents read whole.
bool readContents(const QString& table, QByteArray* contents, QString* why)
{
    ReadableFile in;
    // The cast makes the shift 64 bits wide: the value, 2147483648, does not fit a 32-bit int.
    return in.open(table, why) && in.readAll(qint64(1) << 31, contents, why);
}

// The records of a table's contents for its exports: read from the contents at each pass
// (never all held at once). False with the reason when the contents are not a table of
// the program's; the rows left out are named in `skipped`, in one line naming the table.
bool tableRecords(const QString& table, const QByteArray& contents, ExportRecords* records,
    QString* why, QString* skipped)
{
    QStringList left;
    QString error;
    int columns = 0;
    if (!ResultsTable::OurHeaderColumns(contents)) {
        *why = ResultsWords::tr("%1 is not a results table of this program").arg(table);
        return false;
    }
    // A first pass whose callback does nothing: it checks the contents, gets the column count and
    // collects the rows left out, so a bad table is refused before any export begins.
    if (!ResultsTable::ReadRecords(
            contents, [](qsizetype, const TestRecord&) {}, &left, &columns, &error)) {
        *why = ResultsWords::tr("%1 is not a results table of this program (%2)").arg(table, error);
        return false;
    }
    if (skipped)
        *skipped = left.isEmpty()
            ? QString()
            : ResultsWords::tr("rows of %1 left out of the exports, not being the program's: %2")
                  .arg(table, left.join(QStringLiteral("; ")));
    *records = {columns, [&contents](const ResultsTable::RecordRow& take) {
                    // The lambda keeps a reference to `contents`, so that array must outlive
                    // `records` and stay unchanged while they are used. The error is dropped
                    // because the pass above has already accepted the same bytes.
                    QString ignored;
                    ResultsTable::ReadRecords(contents, take, nullptr, nullptr, &ignored);
                }};
    return true;
}

} // namespace

bool ExportTable(const QString& table, const QString& out, bool replace, QString* why, bool* exists,
    QString* skipped, bool withoutNames, qsizetype* rows)
{
    ExportFormat format{};
    if (!ExportFormatOf(out, &format)) {
        *why = ResultsWords::tr("%1 is neither .sav nor .xlsx").arg(out);
        return false;
    }
    QByteArray contents, bytes;
    ExportRecords records;
    if (!readContents(table, &contents, why)
        || !tableRecords(table, contents, &records, why, skipped))
        return false;
    // The rows of the last pass over them counted (a writer may go over them twice).
    qsizetype counted = 0;
    ExportRecords counting = withoutNames ? WithoutNames(records) : records;
    // The old function is copied into the wrapper first, since calling counting.each from inside
    // its own replacement would recurse without end. With the reset at the start of each pass, two
    // passes over 5 rows report 5, not 10.
    counting.each = [each = counting.each, &counted](const ResultsTable::RecordRow& take) {
        counted = 0;
        each([&](qsizetype row, const TestRecord& record) {
            ++counted;
            take(row, record);
        });
    };
    if (!ExportBytes(counting, format, QFileInfo(out).absolutePath(), &bytes, why))
        return false;
    if (rows)
        *rows = counted;
    FileWriter writer;
    // `exists` is handed only to create(); with `replace` it keeps the caller's value.
    return replace ? writer.replace(out, bytes, why) : writer.create(out, bytes, why, exists);
}

bool ExportSelection(
    const QList<TestRecord>& chosen, const QString& out, QString* why, bool withoutNames)
{
    QList<TestRecord> unnamed;
    if (withoutNames) {
        // The names are cleared in a copy because the .csv and .pdf branches use the records as
        // they are, with no WithoutNames step.
        unnamed = chosen;
        for (TestRecord& r : unnamed)
            r.subjectName.clear();
    }
    const QList<TestRecord>& records = withoutNames ? unnamed : chosen;
    QByteArray bytes;
    ExportFormat format{};
    if (out.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        bytes = ResultsTable::NewFile();
        for (const TestRecord& r : records)
            bytes += ResultsTable::EncodeLine(ResultsTable::Row(r));
    } else if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        bytes = RenderReportsPdf(records);
        if (bytes.isEmpty()) {
            *why = ResultsWords::tr("the reports could not be made");
            return false;
        }
    } else if (!ExportFormatOf(out, &format)) {
        *why = ResultsWords::tr("%1 is neither .csv, .sav, .xlsx nor .pdf").arg(out);
        return false;
    } else if (ExportRecords r = ExportRecordsOf(records);
               !ExportBytes(withoutNames ? WithoutNames(r) : r, format,
                   QFileInfo(out).absolutePath(), &bytes, why)) {
        return false;
    }
    FileWriter writer;
    return writer.replace(out, bytes, why);
}

bool ExportBeside(const QString& table, FileWriter& writer, QString* why, QString* skipped)
{
    QByteArray contents;
    ExportRecords records;
    QList<ExportFile> files;
    if (!readContents(table, &contents, why)
        || !tableRecords(table, contents, &records, why, skipped)
        || !ExportFilesBeside(table, records, &files, why))
        return false;
    // By now the files are all made in memory, so a failure in making them leaves the old ones in
    // place. A failed replace() ends the loop with the earlier files already new.
    for (const ExportFile& f : files)
        if (!writer.replace(f.path, f.bytes, why))
            return false;
    return true;
}

// worker_ is the last member declared, so the lists, flags and mutex its thread uses are built
// before that thread starts.
ExportsBeside::ExportsBeside()
    : worker_(
        std::make_unique<BackgroundWorker>([this]() -> std::optional<std::chrono::milliseconds> {
            // The folders to catch up with are looked at here, not at the caller's start.
            QStringList folders;
            {
                std::lock_guard lock(mutex_);
                folders.swap(catchUp_);
                // Set under the same lock that empties catchUp_, so busy() stays true while the
                // folders are scanned and due_ may still be empty.
                working_ = true;
            }
            for (const QString& folder : folders) {
                SweepLeftovers(folder); // what kills left, before anything is made anew
                for (const QString& table : staleTables(folder)) {
                    std::lock_guard lock(mutex_);
                    // A table already queued by request() is not marked quiet, so its failure is
                    // still told.
                    if (!due_.contains(table)) {
                        due_ << table;
                        quiet_.insert(table);
                    }
                }
            }
            for (;;) {
                QString table;
                bool quiet = false;
                {
                    std::lock_guard lock(mutex_);
                    if (due_.isEmpty()) {
                        working_ = false;
                        return std::nullopt;
                    }
                    working_ = true;
                    table = due_.takeFirst();
                    quiet = quiet_.contains(table);
                    quiet_.remove(table);
                }
                // Called without mutex_ held, so request() and busy() need not wait while files
                // are made.
                const QString why = rewrite(table);
                std::lock_guard lock(mutex_);
                if (!why.isEmpty() && !quiet)
                    error_ = why;
            }
        }))
{
}

// The worker's own destructor calls stop(), which leaves the loop without serving a pending wake;
// finish() has to come before it, while the lists are still alive.
ExportsBeside::~ExportsBeside()
{
    worker_->finish(); // what is due is done first
}

void ExportsBeside::request(const QString& table)
{
    {
        std::lock_guard lock(mutex_);
        quiet_.remove(table);
        // A table whose rewrite is running has already left due_, so asking again queues it once
        // more, while three requests before it is taken leave one entry.
        if (!due_.contains(table))
            due_ << table;
    }
    worker_->wake();
}

void ExportsBeside::catchUp(const QString& folder)
{
    {
        std::lock_guard lock(mutex_);
        catchUp_ << folder;
    }
    worker_->wake();
}

QStringList ExportsBeside::staleTables(const QString& folder)
{
    QStringList stale;
    for (const QFileInfo& table :
        QDir(folder).entryInfoList({QStringLiteral("results*.csv")}, QDir::Files)) {
        for (const QString& path : ExportPathsBeside(table.filePath())) {
            const QFileInfo file(path);
            // Equal times count as fresh: for a table saved at 12:00:05, a file of 12:00:05 passes
            // and one of 12:00:04 is stale. One such file is enough to list the table, once.
            if (!file.exists() || file.lastModified() < table.lastModified()) {
                stale << table.filePath();
                break;
            }
        }
    }
    return stale;
}

void ExportsBeside::waitIdle()
{
    worker_->waitIdle();
}

bool ExportsBeside::busy() const
{
    std::lock_guard lock(mutex_);
    return working_ || !due_.isEmpty() || !catchUp_.isEmpty();
}

QString ExportsBeside::takeError()
{
    std::lock_guard lock(mutex_);
    return std::exchange(error_, QString());
}

QString ExportsBeside::rewrite(const QString& table) const
{
    // The table as it is now, read under its lock (a row being added waits for it).
    QByteArray contents;
    QDateTime read;
    QString why;
    const auto locked = [](QLockFile& lock) {
        lock.setStaleLockTime(30000);
        return lock.tryLock(30000); // a row is added in far less
    };
    const QString busy = ResultsWords::tr("the table %1 is in use").arg(table);
    {
        QLockFile lock(table + QStringLiteral(".lock"));
        if (!locked(lock))
            return busy;
        ReadableFile in;
        if (!in.open(table, &why) || !in.readAll(qint64(1) << 31, &contents, &why))
            return why;
        // Taken while the lock is still held, so the time belongs to the contents just read.
        read = QFileInfo(table).lastModified();
    }
    QList<ExportFile> files;
    QString skipped;
    ExportRecords records;
    if (!tableRecords(table, contents, &records, &why, &skipped)
        || !ExportFilesBeside(table, records, &files, &why))
        return why;
    // The finished bytes are in `files`, so the table's memory can go before the second wait for
    // the lock. `records` refers to `contents` and must not be used from here on.
    contents.clear();
    // Held until the function returns, so no writer that takes this lock can add a row between the
    // comparison of times and the last replace().
    QLockFile lock(table + QStringLiteral(".lock"));
    if (!locked(lock))
        return busy;
    if (QFileInfo(table).lastModified() != read)
        return {}; // a row came meanwhile: the rewrite it asked for writes the files
    FileWriter writer;
    PermitFor(QFileInfo(table).absolutePath(), writer);
    for (const ExportFile& f : files)
        if (!writer.replace(f.path, f.bytes, &why))
            return why;
    return skipped; // made; what was left out is told
}
