/*
 * Finds and erases what is held under one subject code: table rows with their notes, PDF reports,
 * unfinished tests, journals and spooled records; it also keeps the log of erasures.
 * FindSubjectFiles gathers paths and counts, while EraseSubjectFiles searches afresh with the same
 * helpers, so it acts on what is there at that moment and not on an earlier finding. Both return
 * what they could not reach as text beside the counts. ErasureEntries turns the counts into log
 * entries, and LogErasure adds entries to the log under a lock.
 */
#include "storage/SubjectFiles.h"

#include "formats/ResultsTable.h"
#include "platform/FileWriter.h"
#include "platform/ReadableFile.h"
#include "record/Language.h"
#include "storage/Spool.h"
#include "storage/TableFolder.h"
#include "storage/TestJournal.h"
#include "storage/TestNotes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Enough to recognise a table by its header without reading all its rows.
constexpr qint64 HeadSize = 64 * 1024;
constexpr qint64 SmallFile = 4 << 20; // an unfinished test's file, a spooled record
// 16 MiB. The limit binds writing as well as reading, since LogErasure first reads the whole log
// and gives up when that fails.
constexpr qint64 MaxLog = qint64(16) << 20;

// The subject code of the one row a small file of the program's holds under its head of
// `headLines` lines (an unfinished test's file: its header; a spooled record: four lines
// of its own); empty when there is none.
QString codeOfRow(const QString& path, int headLines)
{
    // Only the code is wanted, so the permission and whole-record checks of the spool's own reader
    // are not made here: a spooled file listed there as unreadable can still be found by its code.
    ReadableFile in;
    QByteArray contents;
    QString why;
    if (!in.open(path, &why) || !in.readAll(SmallFile, &contents, &why))
        return {};
    qsizetype at = 0;
    for (int i = 0; i < headLines && at >= 0; ++i)
        at = contents.indexOf('\n', at) + 1;
    if (at <= 0)
        return {};
    QString code;
    ResultsTable::ParseLines(
        contents.mid(at),
        [&](qsizetype, const QStringList& line) {
            // The first row is enough; returning false ends the parsing.
            code = line.value(ResultsTable::CodeColumn);
            return false;
        },
        &why);
    return code;
}

// The program's tables of a folder (results.csv, results-2.csv, ...); the others among
// them (a file of the same name that is not a table of the program's) in `foreign`.
QStringList tablesOf(const QString& folder, QStringList* foreign)
{
    // Narrower than the glob below: results-2.csv passes, while results-old.csv is skipped without
    // being called foreign.
    static const QRegularExpression name(QStringLiteral("^results(-[0-9]+)?\\.csv$"));
    QStringList tables;
    for (const QFileInfo& info : QDir(folder).entryInfoList(
             {QStringLiteral("results*.csv")}, QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (!name.match(info.fileName()).hasMatch())
            continue;
        ReadableFile in;
        QString why;
        if (in.open(info.filePath(), &why) && ResultsTable::HasOurHeader(in.read(HeadSize)))
            tables << info.filePath();
        else if (foreign)
            *foreign << info.filePath();
    }
    return tables;
}

// The rows of `code` in a table: their records (those readable) and their number.
int rowsOf(const QString& table, const QString& code, QList<TestRecord>* records, QString* why)
{
    // Returns -1 when the table cannot be read, which callers must tell from 0, no row of the
    // code. The count may exceed the records appended: of three rows with the code, one of which
    // does not parse as a record, it returns 3 and appends 2.
    ReadableFile in;
    // The cast to qint64 in the limit below is needed: 1 << 31, 2 GiB, does not fit a 32-bit int.
    QByteArray contents;
    if (!in.open(table, why) || !in.readAll(qint64(1) << 31, &contents, why))
        return -1;
    const QByteArray bytes = code.toUtf8();
    if (!contents.contains(bytes))
        return 0; // the usual case: no row of it at all
    int rows = 0;
    ResultsTable::ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            if (number > 0 && line.value(ResultsTable::CodeColumn) == code) {
                ++rows;
                TestRecord r;
                if (QString ignored; ResultsTable::RecordFromRow(line, &r, &ignored))
                    records->append(r);
            }
            return true;
        },
        why);
    return rows;
}

// The reports in `folder` of the records of the code, and those named after the code
// alone (their row gone already): "<time>_<code>.pdf" and its free names
// "<time>_<code>-N.pdf". A name that is also a report's of another code's record (two
// codes that clean to one name, completed in the same second) is left alone.
QStringList reportsOf(const QString& folder, const QString& code, const QList<TestRecord>& records,
    const QSet<QString>& othersNames)
{
    // A report is matched in three ways: by the exact name of a known record, by that name with a
    // free number after it, or by its part after the time alone. The last finds reports whose row
    // is gone.
    QSet<QString> bases;
    for (const TestRecord& r : records)
        bases << ReportFileName(r);
    TestRecord named;
    named.subjectCode = code;
    // Any valid time would do here: only the part after the 20 characters of time is kept, which
    // gives the code as file names spell it.
    named.completed = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    const QString cleaned = ReportFileName(named).mid(20); // after "yyyy-MM-dd_HH-mm-ss_"
    static const QRegularExpression timed(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_"));
    QStringList found;
    for (const QFileInfo& info : QDir(folder).entryInfoList(
             {QStringLiteral("*.pdf")}, QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        // Cut at the last dot only, so a dot earlier in the name stays part of what is compared.
        const QString base = info.completeBaseName();
        // Tested before the matches, so a name belonging to another code's record wins over each
        // of them. The time pattern also ensures that mid(20) below starts right after the time.
        if (othersNames.contains(base) || !timed.match(base).hasMatch())
            continue;
        static const QRegularExpression number(QStringLiteral("-[0-9]+$"));
        // The number is dropped only for comparison with names of known records. A name ending in
        // _A7-2 may be the second file of code A7 or the first of code A7-2, and the ending alone
        // cannot tell which.
        QString unnumbered = base;
        unnumbered.remove(number);
        if (bases.contains(base) || bases.contains(unnumbered) || base.mid(20) == cleaned)
            found << info.filePath();
    }
    return found;
}

// The names of the reports of every other code's records in the folder's tables.
QSet<QString> othersReportNames(const QStringList& tables, const QString& code)
{
    QSet<QString> names;
    for (const QString& table : tables) {
        QList<TableRecord> records;
        QString why;
        if (!ReadTable(table, &records, &why))
            continue;
        for (const TableRecord& r : records)
            if (r.record.subjectCode != code)
                names << ReportFileName(r.record);
    }
    return names;
}

QStringList unfinishedOf(const QString& folder, const QString& code)
{
    // The second star in the pattern lets in names with something after "unfinished", such as a
    // number. The code is read from the row inside, never from the file's name.
    QStringList found;
    for (const QFileInfo& info : QDir(folder).entryInfoList(
             {QStringLiteral("*_unfinished*.csv")}, QDir::Files | QDir::NoSymLinks, QDir::Name))
        if (codeOfRow(info.filePath(), 1) == code)
            found << info.filePath();
    return found;
}

QStringList spooledOf(const QString& spool, const QString& code)
{
    QStringList found;
    // An empty path would make QDir list the current directory, whose files are not the spool's.
    if (spool.isEmpty())
        return found;
    // Refused records have left the queue but still hold the subject's data, so their folder is
    // searched too. The pattern does not match the ".record.reason" files beside them.
    for (const QString& folder : {spool, RefusedFolder(spool)})
        for (const QFileInfo& info : QDir(folder).entryInfoList(
                 {QStringLiteral("*.record")}, QDir::Files | QDir::NoSymLinks, QDir::Name))
            if (codeOfRow(info.filePath(), 4) == code)
                found << info.filePath();
    return found;
}

// The journals of `code`: those no running program holds are taken (and handed to
// `take`, still held); those of a test running now are named in `running`.
void journalsOf(const QString& folder, const QString& code,
    const std::function<void(UnfinishedJournal&)>& take, QStringList* running)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QStringList setAside;
    std::vector<UnfinishedJournal> found = FindUnfinishedJournals(folder, &setAside);
    // The paths of all journals that could be taken, those of other codes included, so that the
    // second pass looks only at the ones held elsewhere.
    QSet<QString> free;
    for (UnfinishedJournal& j : found) {
        free << j.file->path();
        if (j.state.subjectCode == code)
            take(j);
    }
    // A journal held by a running program: its head says whose test it is.
    for (const QFileInfo& info :
        QDir(folder).entryInfoList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name)) {
        // The folder is listed after the first pass, so journals that `take` has removed no longer
        // appear.
        if (free.contains(info.filePath()))
            continue;
        ReadableFile in;
        QByteArray contents;
        QString why;
        JournalState state;
        if (in.open(info.filePath(), &why) && in.readAll(SmallFile, &contents, &why)
            && ParseJournal(contents, &state, &why) && state.subjectCode == code)
            *running << ResultsWords::tr("%1: the journal of a test running now on this computer")
                            .arg(info.filePath());
    }
}

// The tables among `foreign` (not the program's) that hold the code's characters,
// named in `unreachable`: they are never written into.
void foreignHolding(const QStringList& foreign, const QString& code, QStringList* unreachable)
{
    // A plain search for the code's UTF-8 bytes, as the columns of such a file are unknown. It may
    // hit by chance, A7 within A70 for instance, so the file is only named for someone to look at.
    for (const QString& table : foreign) {
        ReadableFile in;
        QByteArray contents;
        QString why;
        if (in.open(table, &why) && in.readAll(qint64(1) << 31, &contents, &why)
            && contents.contains(code.toUtf8()))
            *unreachable << ResultsWords::tr("%1: not a table of this program; it holds the code's "
                                             "characters and is left as it is")
                                .arg(table);
    }
}

// True also when the file is gone by now, for instance removed by another program meanwhile: the
// aim is its absence, so it counts as removed and is no failure.
bool removeFile(const QString& path, QStringList* failed)
{
    QFile f(path);
    if (f.remove() || !f.exists())
        return true;
    *failed << QStringLiteral("%1: %2").arg(path, f.errorString());
    return false;
}

// Both the first line LogErasure writes and the line ParseErasureLog demands. Changing a word here
// makes existing logs unreadable, and then nothing can be added to them either.
const QStringList& logHeader()
{
    static const QStringList h{QStringLiteral("Время"), QStringLiteral("Кто"),
        QStringLiteral("Что удалено"), QStringLiteral("Сколько")};
    return h;
}

} // namespace

int SubjectFiles::rows() const
{
    int n = 0;
    for (const Table& t : tables)
        n += t.rows;
    return n;
}

int SubjectFiles::notes() const
{
    int n = 0;
    for (const Table& t : tables)
        n += t.notes;
    return n;
}

bool SubjectFiles::isEmpty() const
{
    // What is in `unreachable` does not count: a code found only in the journal of a running test
    // still gives true, so that list has to be looked at separately.
    return tables.isEmpty() && reports.isEmpty() && unfinished.isEmpty() && journals.isEmpty()
        && spooled.isEmpty();
}

SubjectFiles FindSubjectFiles(
    const QString& folder, const QString& code, const QString& journals, const QString& spool)
{
    SubjectFiles found;
    found.code = code;
    // An empty code must stop here. codeOfRow returns an empty string for a file it cannot open,
    // so each such file would compare equal and pass for the subject's.
    if (code.isEmpty())
        return found;
    QStringList foreign;
    QList<TestRecord> records;
    const QStringList tables = folder.isEmpty() ? QStringList() : tablesOf(folder, &foreign);
    for (const QString& table : tables) {
        QString why;
        QList<TestRecord> ofTable;
        const int rows = rowsOf(table, code, &ofTable, &why);
        if (rows < 0) {
            found.unreachable << QStringLiteral("%1: %2").arg(table, why);
        } else if (rows > 0) {
            QMap<QString, QString> notes;
            ReadNotes(table, &notes, &why);
            // Notes are looked up by record id, so a row that does not parse as a record adds to
            // the rows but not to the notes.
            int noted = 0;
            for (const TestRecord& r : std::as_const(ofTable))
                noted += int(notes.contains(r.id));
            found.tables.append({table, rows, noted});
            records += ofTable;
        }
    }
    foreignHolding(foreign, code, &found.unreachable);
    // Without a folder the searches would run in the current directory.
    if (!folder.isEmpty()) {
        found.reports = reportsOf(folder, code, records, othersReportNames(tables, code));
        found.unfinished = unfinishedOf(folder, code);
    }
    journalsOf(
        journals, code, [&](UnfinishedJournal& j) { found.journals << j.file->path(); },
        &found.unreachable);
    found.spooled = spooledOf(spool, code);
    return found;
}

ErasedFiles EraseSubjectFiles(
    const QString& folder, const QString& code, const QString& journals, const QString& spool)
{
    ErasedFiles erased;
    // Past this point an empty code would delete files whose code could not be read.
    if (code.isEmpty())
        return erased;
    // What waits for the database goes first, so that it is not sent meanwhile.
    for (const QString& path : spooledOf(spool, code))
        if (removeFile(path, &erased.failed)) {
            ++erased.spooled;
            // The server's reason lies beside a refused record only; for a waiting one there is
            // nothing to remove, so the result is ignored.
            QFile::remove(path + QStringLiteral(".reason"));
        }
    journalsOf(
        journals, code,
        [&](UnfinishedJournal& j) {
            const QString path = j.file->path();
            j.file->close(true);
            // close(true) asks for the file's removal; whether it went is judged by looking for it
            // on disk.
            if (!QFileInfo::exists(path))
                ++erased.journals;
            else
                erased.failed << path;
        },
        &erased.unreachable);
    // With no table folder, the spool and the journals are all there is to erase.
    if (folder.isEmpty())
        return erased;
    QList<TestRecord> records;
    QStringList foreign;
    const QStringList tables = tablesOf(folder, &foreign);
    foreignHolding(foreign, code, &erased.unreachable);
    for (const QString& table : tables) {
        QList<TestRecord> ofTable;
        int rows = 0;
        QString why, exportError;
        // The notes of the tests go with their rows, under the table's lock.
        const auto dropNotes = [&] {
            // ofTable is captured by reference and empty when the lambda is made, so this relies
            // on EraseCodeRows filling it before the call. A failure here is only noted in
            // `failed`: the lambda returns nothing, so it cannot hold back the rows.
            QStringList ids;
            for (const TestRecord& r : std::as_const(ofTable))
                if (!r.id.isEmpty())
                    ids << r.id;
            int dropped = 0;
            QString notesWhy;
            if (!ids.isEmpty() && !DropNotes(table, ids, &dropped, &notesWhy))
                erased.failed << QStringLiteral("%1: %2").arg(NotesFileOf(table), notesWhy);
            erased.notes += dropped;
        };
        if (!EraseCodeRows(table, code, &ofTable, &rows, &exportError, &why, dropNotes)) {
            erased.failed << QStringLiteral("%1: %2").arg(table, why);
            continue;
        }
        // The rows are erased even so, hence they are still counted. With several tables the last
        // such error is the one kept.
        if (!exportError.isEmpty())
            erased.exportError = exportError;
        erased.rows += rows;
        records += ofTable;
    }
    // The rows are gone by now, so the records collected above are what still gives the exact
    // report names.
    for (const QString& path : reportsOf(folder, code, records, othersReportNames(tables, code)))
        erased.reports += int(removeFile(path, &erased.failed));
    for (const QString& path : unfinishedOf(folder, code))
        erased.unfinished += int(removeFile(path, &erased.failed));
    return erased;
}

QString ErasureLogOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("results.erasures"));
}

bool ParseErasureLog(const QByteArray& contents, QList<ErasureEntry>* entries, QString* why)
{
    entries->clear();
    // An empty file passes as a log without entries; otherwise the first line decides, and a wrong
    // one ends the parsing at once.
    bool ours = contents.isEmpty();
    QList<ErasureEntry> read;
    const bool parsed = ResultsTable::ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            if (number == 0) {
                ours = line == logHeader();
                return ours;
            }
            bool counted = false;
            ErasureEntry e{TimeFromText(line.value(0)), line.value(1), line.value(2),
                line.value(3).toInt(&counted)};
            // A line with another number of fields, an unreadable time or a count that is no
            // number is passed over without failing the whole read.
            if (line.size() == 4 && e.when.isValid() && counted)
                read.append(e);
            return true;
        },
        why);
    if (parsed && !ours) {
        *why = ResultsWords::tr("not a log of erasures of this program");
        return false;
    }
    // Handed over only after a full parse, so on failure the caller has an empty list and never
    // part of a log.
    if (parsed)
        *entries = std::move(read);
    return parsed;
}

bool ReadErasureLog(const QString& folder, QList<ErasureEntry>* entries, QString* why)
{
    entries->clear();
    const QString file = ErasureLogOf(folder);
    // No log yet is an empty log, not an error; the first LogErasure in a folder depends on this.
    if (!QFileInfo::exists(file))
        return true;
    ReadableFile in;
    QByteArray contents;
    return in.open(file, why) && in.readAll(MaxLog, &contents, why)
        && ParseErasureLog(contents, entries, why);
}

bool LogErasure(const QString& folder, const QList<ErasureEntry>& entries, QString* why)
{
    // Held from the read to the replacement, because the file is rewritten whole: two programs
    // adding at once would otherwise each write back their own copy and one would lose its
    // entries. It is released on every return.
    QLockFile lock(ErasureLogOf(folder) + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) {
        *why = ResultsWords::tr("the log of erasures is being written by another program");
        return false;
    }
    QList<ErasureEntry> log;
    if (!ReadErasureLog(folder, &log, why))
        return false;
    log += entries;
    // The UTF-8 byte order mark lets spreadsheets recognise the encoding of the Russian text. The
    // contents are built anew each time, so there is just one, at the start.
    QByteArray contents = QByteArray("\xEF\xBB\xBF") + ResultsTable::EncodeLine(logHeader());
    for (const ErasureEntry& e : std::as_const(log))
        contents += ResultsTable::EncodeLine(
            {TimeWithOffset(e.when), e.who, e.kind, QString::number(e.count)});
    FileWriter writer;
    PermitFor(folder, writer);
    return writer.replace(ErasureLogOf(folder), contents, why);
}

QList<ErasureEntry> ErasureEntries(
    const ErasedFiles& files, int databaseRows, const QDateTime& when, const QString& who)
{
    // The kinds as the log names them, in Russian as the window shows them.
    const std::pair<const char*, int> kinds[] = {
        {"строки таблицы", files.rows},
        {"отчёты", files.reports},
        {"незавершённые тесты", files.unfinished},
        {"заметки", files.notes},
        {"журналы", files.journals},
        {"записи, ждавшие базы данных", files.spooled},
        {"строки базы данных", databaseRows},
    };
    QList<ErasureEntry> entries;
    // Kinds with nothing erased are left out: 3 rows, 2 reports and zeros elsewhere give two
    // entries, with the same time and name.
    for (const auto& [kind, count] : kinds)
        if (count > 0)
            entries.append({when, who, QString::fromUtf8(kind), count});
    // The list is never empty, so an erasure that removed nothing can still be logged, with the
    // count 0.
    if (entries.isEmpty())
        entries.append({when, who, QStringLiteral("ничего не найдено"), 0});
    return entries;
}
