#include "storage/TableFolder.h"

#include "formats/ProfileReport.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "platform/ReadableFile.h"
#include "record/Language.h"
#include "storage/ExportsBeside.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>

#include <cstdlib>
#include <utility>

namespace {

const QString TableName = QStringLiteral("results.csv");

// How much of a table is read to tell whether it is this program's.
constexpr qint64 HeadSize = 64 * 1024;

// Whether `file` exists and is a table of this program's; false with the reason when
// it cannot be read as a regular file.
bool readHead(const QString& file, ReadableFile* table, bool* missing, QString* error)
{
    if (table->open(file, error, missing))
        return true;
    return *missing;
}

// Takes the lock beside `file`. A lock left behind by a program that no longer runs
// is removed; one that cannot be removed (another user's, in a folder where only
// its owner may delete it) is named with its owner at once instead of waited for.
bool lockTable(QLockFile& lock, const QString& file, QString* error)
{
    lock.setStaleLockTime(30000);
    // A lock file that names no one (a kill between its making and its first line, which
    // the writer puts there at once) is stale once it is a few seconds old, and so is
    // the file QLockFile itself makes while it removes a stale lock, when a kill left it.
    // A file's age has no other measure than its time on the wall clock; as QLockFile
    // itself does, an age either way counts (a clock set back makes it negative).
    for (const QString& name : {lock.fileName(), lock.fileName() + QStringLiteral(".rmlock")}) {
        const QFileInfo info(name);
        if (info.isFile() && info.size() == 0
            && std::abs(info.lastModified().msecsTo(QDateTime::currentDateTime())) > 2000)
            QFile::remove(name);
    }
    if (lock.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host, app;
    const bool known = lock.getLockInfo(&pid, &host, &app);
    QString owner;
    {
        ReadableFile lockFile;
        QString ignored;
        if (lockFile.open(lock.fileName(), &ignored))
            owner = lockFile.ownerName();
    }
    const bool here = known && host == QSysInfo::machineHostName();
    if (lock.error() == QLockFile::LockFailedError && here && !ProcessIsRunning(pid)) {
        lock.removeStaleLockFile();
        if (lock.tryLock(0))
            return true;
        *error = ResultsWords::tr(
            "the table %1 cannot be changed: the lock file %2 left by an ended program of the user "
            "%3 (process %4) holds it; that user or an administrator may remove it")
                     .arg(file, lock.fileName(), owner)
                     .arg(pid);
        return false;
    }
    // Another program adds its row in a fraction of a second (a large table on a slow
    // share in a second or two): a short wait, never one that holds up the window long.
    if (lock.error() == QLockFile::LockFailedError && lock.tryLock(3000))
        return true;
    const QString folder = QFileInfo(file).absolutePath();
    const QStorageInfo disk(folder);
    if (lock.error() == QLockFile::LockFailedError)
        *error = known ? ResultsWords::tr("the table %1 is in use by another program (user %2, "
                                          "process %3 on the computer %4)")
                             .arg(file, owner)
                             .arg(pid)
                             .arg(host)
                       : ResultsWords::tr("the table %1 is in use by another program").arg(file);
    else if (disk.isValid() && disk.isReadOnly())
        *error = ResultsWords::tr("the folder %1 is on a read-only disk").arg(folder);
    else if (lock.error() == QLockFile::PermissionError || !QFileInfo(folder).isWritable())
        *error = ResultsWords::tr("the folder %1 cannot be written: no permission to write")
                     .arg(folder);
    else if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
        *error = ResultsWords::tr("the disk of the folder %1 is full").arg(folder);
    else
        *error = ResultsWords::tr("no lock file can be made beside %1").arg(file);
    return false;
}

// Whether the table holds the record already: a row of its identity, or a row without
// one (version 1.00) with the same cells. The table is searched piece by piece
// for the identity or the completion time; only where one is found is it parsed.
bool holdsRecord(ReadableFile& table, const TestRecord& record)
{
    if (record.id.isEmpty())
        return false; // a record of no test's (made by hand): nothing to know it by
    const QStringList row = ResultsTable::Row(record);
    const QByteArray id = record.id.toLatin1();
    const QByteArray completion = '\n' + ResultsTable::EncodeLine({row[0]}).chopped(2) + ';';
    constexpr qint64 Piece = 1 << 20;
    const qsizetype overlap = std::max(id.size(), completion.size());
    bool candidate = false;
    QByteArray window;
    for (qint64 at = 0; !candidate && at < table.size(); at += Piece) {
        if (!table.seek(at))
            return false;
        const QByteArray piece = table.read(Piece);
        if (piece.isEmpty())
            break;
        window = window.right(overlap) + piece;
        candidate = window.contains(id) || window.contains(completion);
    }
    QByteArray contents;
    QString error;
    if (!candidate || !table.readAll(qint64(1) << 31, &contents, &error))
        return false;
    // A row of version 1.00 gave the duration a second less at times: the cells but
    // the duration are compared.
    const auto withoutDuration = [](const QStringList& cells) {
        QStringList c = cells.mid(0, ResultsTable::TestIdColumn);
        if (c.size() > 2)
            c.removeAt(2);
        return c;
    };
    bool found = false;
    ResultsTable::ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            if (number == 0)
                return true;
            if (line.size() > ResultsTable::TestIdColumn
                && !line[ResultsTable::TestIdColumn].isEmpty())
                found = line[ResultsTable::TestIdColumn] == record.id;
            else
                found = withoutDuration(line) == withoutDuration(row);
            return !found;
        },
        &error);
    return found;
}

// Adds the row to `file`, whose lock is held; false with the reason. `wasThere` says
// whether the table held the record already.
bool appendRowLocked(const QString& file, const TestRecord& record, FileWriter& writer,
    bool* wasThere, QString* error)
{
    *wasThere = false;
    // Nothing is written that the table's reader would refuse.
    if (QString invalid; !RecordIsValid(record, &invalid)) {
        *error = ResultsWords::tr("the record is not one the program writes: %1").arg(invalid);
        return false;
    }
    ReadableFile old;
    bool missing = false;
    if (!readHead(file, &old, &missing, error))
        return false;
    const QByteArray row = ResultsTable::EncodeLine(ResultsTable::Row(record));
    if (missing)
        return writer.replace(file, ResultsTable::NewFile() + row, error);
    const int columns = ResultsTable::OurHeaderColumns(old.read(HeadSize));
    if (columns == 0) {
        *error = ResultsWords::tr("%1 is not a results table of this program").arg(file);
        return false;
    }
    if (holdsRecord(old, record)) {
        *wasThere = true;
        return true;
    }
    if (columns != ResultsTable::ColumnCount) {
        // A table of an older layout: brought to the present one whole, then the row.
        QByteArray contents, upgraded;
        QString why;
        if (!old.readAll(qint64(1) << 31, &contents, error))
            return false;
        if (!ResultsTable::Upgraded(contents, &upgraded, &why)) {
            *error
                = ResultsWords::tr("%1 is not a results table of this program (%2)").arg(file, why);
            return false;
        }
        contents.clear();
        return writer.replace(file, upgraded + row, error);
    }
    QByteArray tail;
    if (old.size() >= 1 && old.seek(old.size() - 1))
        tail = old.read(1);
    // The old table is copied into the new one, then the row (after a line end, where
    // a spreadsheet saved the table without one at its end).
    return writer.replace(
        file, (tail == "\n" ? QByteArray() : QByteArray("\r\n")) + row, error, &old);
}

// Adds the row to `file` under the lock beside it; false with the reason. Once the row
// is there, `rowKept` hears of it first; the exports beside the table (when asked for)
// follow it under the same lock.
bool appendRow(const QString& file, const TestRecord& record, FileWriter& writer,
    const RowKept& rowKept, bool* wasThere, QString* error, QString* exportError = nullptr,
    ExportsBeside* exports = nullptr)
{
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lockTable(lock, file, error))
        return false;
    if (!appendRowLocked(file, record, writer, wasThere, error))
        return false;
    if (rowKept)
        rowKept(file);
    if (exports && !*wasThere) {
        lock.unlock();
        exports->request(file); // made in the background, under the lock again
    } else if (exportError && !*wasThere) {
        ExportBeside(file, writer, exportError);
    }
    return true;
}

// The rows of the program's table `file` that were changed since the program wrote them
// (none when it cannot be read: that is told when it is written).
QList<qsizetype> changedRowsOf(const QString& file)
{
    ReadableFile f;
    QByteArray contents;
    QString error;
    if (!f.open(file, &error) || !f.readAll(qint64(1) << 31, &contents, &error))
        return {};
    return ResultsTable::ChangedRows(contents);
}

// The first table beside a foreign (or changed) results.csv that is free, or ours and
// unchanged.
QString besideTable(const QString& folder)
{
    for (int n = 2;; ++n) {
        const QString candidate = QDir(folder).filePath(QStringLiteral("results-%1.csv").arg(n));
        ReadableFile f;
        QString error;
        bool missing = false;
        if (EntryKindOf(candidate) == EntryKind::Missing)
            return candidate;
        if (f.open(candidate, &error, &missing) && ResultsTable::HasOurHeader(f.read(HeadSize))
            && changedRowsOf(candidate).isEmpty())
            return candidate;
    }
}

// Writes `contents` into a new file "<base><suffix>" in `folder`, or "<base>-2<suffix>"
// and so on where a name is taken in any form: anything already there, a link planted
// under the next name included, is passed over. `file` gets the name.
bool createUnderFreeName(const QString& folder, const QString& base, const QString& suffix,
    const QByteArray& contents, FileWriter& writer, QString* file, QString* why)
{
    for (int n = 1; n <= 1000; ++n) {
        const QString number = n == 1 ? QString() : QStringLiteral("-%1").arg(n);
        const QString path = QDir(folder).filePath(base + number + suffix);
        bool exists = false;
        if (writer.create(path, contents, why, &exists)) {
            *file = path;
            return true;
        }
        if (!exists)
            return false;
    }
    *why = ResultsWords::tr("every name for the file is taken");
    return false;
}

// Whether a report of the record is in `folder` already, under the name it is given.
bool reportIsThere(const QString& folder, const TestRecord& record)
{
    return EntryKindOf(QDir(folder).filePath(ReportFileName(record) + QStringLiteral(".pdf")))
        != EntryKind::Missing;
}

void writeReport(
    const QString& folder, const TestRecord& record, FileWriter& writer, SaveOutcome* outcome)
{
    if (outcome->wasThere && reportIsThere(folder, record)) {
        outcome->reportFile
            = QDir(folder).filePath(ReportFileName(record) + QStringLiteral(".pdf"));
        return;
    }
    const QByteArray pdf = RenderReportPdf(record);
    if (pdf.isEmpty()) {
        outcome->reportError = ResultsWords::tr("the report could not be made");
        return;
    }
    if (!createUnderFreeName(folder, ReportFileName(record), QStringLiteral(".pdf"), pdf, writer,
            &outcome->reportFile, &outcome->reportError))
        outcome->reportFile.clear();
}

} // namespace

// The files a folder shared by a group on purpose (set-group-ID, group-writable) gets
// are the group's to read and write too; elsewhere they are the owner's alone.
void PermitFor(const QString& folder, FileWriter& writer)
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    writer.setPermissions(
        IsSharedFolder(folder) ? owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup : owner);
}

QString ReportFileName(const TestRecord& record)
{
    QString code;
    for (const QChar c : record.subjectCode.left(40)) {
        const bool bad = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || QStringLiteral("/\\:*?\"<>|").contains(c);
        code += bad ? u'_' : c;
    }
    code = code.trimmed();
    while (code.startsWith(u'.'))
        code.remove(0, 1); // never a hidden file, never ".."
    if (code.isEmpty())
        code = QStringLiteral("_");
    return record.completed.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + u'_' + code;
}

SaveOutcome SaveRecord(const QString& folder, const TestRecord& record, FileWriter* writer,
    const RowKept& rowKept, ExportsBeside* exports)
{
    SaveOutcome outcome;
    if (!QFileInfo(folder).isDir()) {
        outcome.error = ResultsWords::tr("the results folder %1 does not exist").arg(folder);
        return outcome;
    }
    FileWriter plain;
    FileWriter& w = writer ? *writer : plain;
    PermitFor(folder, w);
    QString table = QDir(folder).filePath(TableName);
    {
        ReadableFile f;
        bool missing = false;
        if (!readHead(table, &f, &missing, &outcome.error))
            return outcome;
        if (!missing && !ResultsTable::HasOurHeader(f.read(HeadSize))) {
            table = besideTable(folder);
            outcome.besideForeignTable = true;
        } else if (!missing) {
            // A table someone changed (a spreadsheet that saved "0042" as "42") is no longer
            // the program's record: it is left as it is.
            outcome.changedRows = changedRowsOf(table);
            if (!outcome.changedRows.isEmpty()) {
                table = besideTable(folder);
                outcome.besideForeignTable = true;
            }
        }
    }
    if (!appendRow(table, record, w, rowKept, &outcome.wasThere, &outcome.error,
            &outcome.exportError, exports))
        return outcome;
    if (exports)
        outcome.exportError = exports->takeError(); // an earlier rewrite's, told now
    outcome.saved = true;
    outcome.tableFile = table;
    writeReport(folder, record, w, &outcome);
    return outcome;
}

SaveOutcome SaveRecordAs(
    const QString& file, const TestRecord& record, FileWriter* writer, const RowKept& rowKept)
{
    SaveOutcome outcome;
    FileWriter plain;
    FileWriter& w = writer ? *writer : plain;
    PermitFor(QFileInfo(file).absolutePath(), w);
    if (const QList<qsizetype> changed = changedRowsOf(file); !changed.isEmpty()) {
        QStringList rows;
        for (qsizetype row : changed)
            rows << QString::number(row);
        outcome.changedRows = changed;
        outcome.error = ResultsWords::tr("%1 is no longer the program's table: rows %2 were "
                                         "changed since the program wrote them")
                            .arg(file, rows.join(QStringLiteral(", ")));
        return outcome;
    }
    if (!appendRow(file, record, w, rowKept, &outcome.wasThere, &outcome.error))
        return outcome;
    outcome.saved = true;
    outcome.tableFile = file;
    writeReport(QFileInfo(file).absolutePath(), record, w, &outcome);
    return outcome;
}

QStringList SweepLeftovers(const QString& folder, std::chrono::seconds age)
{
    // The files the program keeps in a results folder: its tables and the files beside
    // them, and the reports and unfinished tests named after their times. A file of
    // anyone else's, hidden or not, is never one of these.
    static const QRegularExpression ours(
        QStringLiteral("^(results(-[0-9]+)?\\.(csv|sav|xlsx|sps|notes|erasures)"
                       "|[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_.+\\.(pdf|csv))$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    QStringList removed;
    for (const QFileInfo& info : QDir(folder).entryInfoList(
             QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (info.lastModified().toUTC() > before)
            continue;
        const QString name = info.fileName();
        QString target;
        if (info.isFile() && FileWriter::IsTemporaryName(name, &target)
            && ours.match(target).hasMatch() && QFile::remove(info.filePath())) {
            removed << name;
        } else if (info.isDir() && IsExportScratch(name)
            && QDir(info.filePath()).removeRecursively()) {
            removed << name;
        }
    }
    return removed;
}

bool FindKeptRecord(const QString& folder, const QString& id, QString* table, TestRecord* record)
{
    if (id.isEmpty())
        return false;
    for (const QFileInfo& info :
        QDir(folder).entryInfoList({QStringLiteral("results*.csv")}, QDir::Files, QDir::Name)) {
        ReadableFile f;
        QByteArray contents;
        QString error;
        if (!f.open(info.filePath(), &error) || !f.readAll(qint64(1) << 31, &contents, &error)
            || !ResultsTable::HasOurHeader(contents) || !contents.contains(id.toLatin1()))
            continue;
        bool found = false;
        ResultsTable::ParseLines(
            contents,
            [&](qsizetype number, const QStringList& line) {
                found = number > 0 && line.size() > ResultsTable::TestIdColumn
                    && line[ResultsTable::TestIdColumn] == id
                    && ResultsTable::RecordFromRow(line, record, &error);
                return !found;
            },
            &error);
        if (found) {
            *table = info.filePath();
            return true;
        }
    }
    return false;
}

QString FinishKeptRecord(const QString& table, const TestRecord& record)
{
    const QString folder = QFileInfo(table).absolutePath();
    FileWriter writer;
    PermitFor(folder, writer);
    SaveOutcome outcome;
    outcome.wasThere = true;
    writeReport(folder, record, writer, &outcome);
    return outcome.reportError;
}

bool WritePartialRecord(
    const QString& folder, const TestRecord& partial, QString* file, QString* why)
{
    // Marked as not completed by the items confirmed (those rated from the first on):
    // no completion, no duration, no sums, no rating beyond them.
    TestRecord unfinished = partial;
    unfinished.answered = 0;
    while (unfinished.answered < Resource::ItemCount
        && partial.ratings[size_t(unfinished.answered)] != 0)
        ++unfinished.answered;
    unfinished.answered = std::min(unfinished.answered, Resource::ItemCount - 1);
    for (int i = unfinished.answered; i < Resource::ItemCount; ++i)
        unfinished.ratings[size_t(i)] = 0;
    const QByteArray contents
        = ResultsTable::NewFile() + ResultsTable::EncodeLine(ResultsTable::Row(unfinished));
    TestRecord named = partial;
    named.completed = partial.started; // the name gives the start
    FileWriter writer;
    PermitFor(folder, writer);
    return createUnderFreeName(folder, ReportFileName(named) + QStringLiteral("_unfinished"),
        QStringLiteral(".csv"), contents, writer, file, why);
}

bool ReadTable(
    const QString& table, QList<TableRecord>* records, QString* why, QStringList* skipped)
{
    ReadableFile in;
    QByteArray contents;
    if (!in.open(table, why) || !in.readAll(qint64(1) << 31, &contents, why))
        return false;
    QList<TableRecord> read;
    QString error;
    if (!ResultsTable::ReadRecords(
            contents,
            [&](qsizetype row, const TestRecord& r) {
                read.append({row, r});
            },
            skipped, nullptr, &error)) {
        *why = ResultsWords::tr("%1 is not a results table of this program (%2)").arg(table, error);
        return false;
    }
    *records = std::move(read);
    return true;
}

bool EraseCodeRows(const QString& table, const QString& code, QList<TestRecord>* erased, int* count,
    QString* exportError, QString* why, const std::function<void()>& underLock)
{
    *count = 0;
    QLockFile lock(table + QStringLiteral(".lock"));
    if (!lockTable(lock, table, why))
        return false;
    ReadableFile in;
    QByteArray contents;
    if (!in.open(table, why) || !in.readAll(qint64(1) << 31, &contents, why))
        return false;
    if (!ResultsTable::HasOurHeader(contents)) {
        *why = ResultsWords::tr("%1 is not a results table of this program").arg(table);
        return false;
    }
    QByteArray kept;
    kept.reserve(contents.size());
    qsizetype copied = 0; // what of `contents` is in `kept` or left out already
    QString error;
    const bool parsed = ResultsTable::ParseLineSpans(
        contents,
        [&](qsizetype number, const QStringList& line, qsizetype begin, qsizetype end) {
            if (number == 0 || line.size() <= ResultsTable::CodeColumn
                || line[ResultsTable::CodeColumn] != code)
                return true;
            kept.append(contents.constData() + copied, begin - copied);
            copied = end;
            ++*count;
            TestRecord record;
            if (QString ignored; ResultsTable::RecordFromRow(line, &record, &ignored))
                erased->append(record);
            return true;
        },
        &error);
    if (!parsed) {
        *why = ResultsWords::tr("%1 is not a results table of this program (%2)").arg(table, error);
        *count = 0;
        erased->clear();
        return false;
    }
    if (*count > 0) {
        kept.append(contents.constData() + copied, contents.size() - copied);
        contents.clear();
        FileWriter writer;
        PermitFor(QFileInfo(table).absolutePath(), writer);
        if (!writer.replace(table, kept, why)) {
            *count = 0;
            erased->clear();
            return false;
        }
        ExportBeside(table, writer, exportError);
    }
    if (underLock)
        underLock();
    return true;
}
