// The results record without a window: the table's format and columns, awkward
// names, a foreign table, two programs writing at once, failures that must leave the
// old table whole, the report and the chart, the report from the command line, and
// what a save or a report meets where others may write: links, pipes, stale locks,
// edited tables.
#include "database/ResultsDatabase.h"
#include "formats/ProfileReport.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "record/Language.h"
#include "session/TestSession.h"
#include "storage/ExportsBeside.h"
#include "storage/ResultsStore.h"
#include "storage/Spool.h"
#include "storage/SubjectFiles.h"
#include "storage/TableFolder.h"
#include "storage/TestJournal.h"
#include "storage/TestNotes.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// of two results also holds when the file is missing both times. Tests that depend on the file
// being there check that separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a table through the program's own parser, so the cells come back without quoting. Parse's
// verdict is dropped here; callers catch a bad table by checking the number of lines. Element 0 is
// the header, so the first record is element 1.
QList<QStringList> tableOf(const QString& path)
{
    QList<QStringList> lines;
    QString error;
    ResultsTable::Parse(readAll(path), &lines, &error);
    return lines;
}

// Writes nothing: the file system is full.
class FullDisk : public FileWriter {
public:
    // The message carries the path because failuresLeaveTheOldTable looks for the folder's name in
    // the error that SaveRecord passes on.
    bool replace(const QString& path, const QByteArray&, QString* error, ReadableFile*) override
    {
        *error = u"файл %1 не записан (No space left on device)"_s.arg(path);
        return false;
    }
    // Fails through replace, so that neither way of writing a file, over an old one or as a new
    // one, can succeed.
    bool create(const QString& path, const QByteArray& c, QString* error, bool*) override
    {
        return replace(path, c, error, nullptr);
    }
};

// The exit code starts at -1, which no test expects from a finished program, so a run that was
// never carried out cannot pass for a good or a refused one.
struct Run {
    int exitCode = -1;
    QString err;
};

// The program (or a helper) without a display; a run that does not end in time
// gives -1, so that a save or a read that blocks fails the test instead of hanging it.
Run run(const QString& program, const QStringList& args, const QString& asUser = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY the child cannot lean on an X server that happens to run on the machine, so
    // each run shows that saving and reporting work without one.
    env.remove(u"DISPLAY"_s);
    p.setProcessEnvironment(env);
    if (asUser.isEmpty())
        p.start(program, args);
    else
        p.start(u"setpriv"_s,
            QStringList{u"--reuid"_s, asUser, u"--regid"_s, u"nogroup"_s, u"--clear-groups"_s,
                u"--"_s, program}
                + args);
    // Also false when the program could not be started at all, so a missing helper gives -1 as
    // well.
    if (!p.waitForFinished(15000)) {
        p.kill();
        // Waits for the killed process to be gone, so that what it wrote to standard error is
        // complete and the QProcess is not destroyed while its child still runs.
        p.waitForFinished();
        return {-1, QString::fromLocal8Bit(p.readAllStandardError())};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

Run velk(const QStringList& args)
{
    return run(QStringLiteral(VELK_PROGRAM), args);
}

// The file is closed when the function returns, so the contents are on disk before a child process
// opens it. QVERIFY leaves only this helper: the test is marked as failed, but its caller goes on.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents);
}

// The "-" sends the text to standard output instead of a file beside the PDF. When pdftotext is
// missing or takes over 20 seconds the result is empty, and the searches for expected words then
// fail.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

} // namespace

class ResultsTest : public QObject {
    Q_OBJECT

private slots:
    // The reasons as the window gives them to the operator, in Russian.
    void initTestCase() { SpeakRussian(false, true); }
    void init();
    void columns();
    void awkwardNames_data();
    void awkwardNames();
    void rowsAppendUnderOneHeader();
    void foreignTableIsNeverRewritten();
    void recordIsNeverInTheTableTwice_data();
    void recordIsNeverInTheTableTwice();
    void oneDurationEverywhere();
    void stationAndSittingsInTheRow_data();
    void stationAndSittingsInTheRow();
    void layoutBeforeTheStationIsUpgraded();
    void exportsBesideFinishAndCatchUp();
    void twoProgramsKeepBothRows();
    void subjectErasedWhileAnotherProgramWrites();
    void failuresLeaveTheOldTable_data();
    void failuresLeaveTheOldTable();
    void reportAndChart();
    void reportFromTheCommandLine();
    void longEntriesStayOnThePage_data();
    void longEntriesStayOnThePage();
    void linksAndPipesAreNeverFollowed_data();
    void linksAndPipesAreNeverFollowed();
    void staleLockOfAnotherUserIsNamed();
    void sharedFolderGivesItsGroupTheFiles();
    void tableSavedBackBySpreadsheetIsOurs_data();
    void tableSavedBackBySpreadsheetIsOurs();
    void reportRefusesWhatTheProgramNeverWrites_data();
    void reportRefusesWhatTheProgramNeverWrites();
    void reportOutReplacedOnlyWhenAsked();
    void clockSetDuringTheTest_data();
    void clockSetDuringTheTest();
    void emptyLockLeftByAKillIsStale();
    void leftoversOfKillsAreSwept();
    void keptRecordsAreFinishedQuietly_data();
    void keptRecordsAreFinishedQuietly();

private:
    // Owns the directory of the current test; giving it a new one removes the old directory with
    // all that is in it.
    std::unique_ptr<QTemporaryDir> dir;
    // The results folder is one level below the temporary directory, so that PDFs, link targets
    // and other files a test puts beside it do not turn up among the program's own files.
    QString folder() const { return dir->filePath(u"results"_s); }
};

// Qt Test calls this before each test and before each data row, so every case starts with an empty
// results folder.
void ResultsTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(folder()));
}

void ResultsTest::columns()
{
    const QStringList h = ResultsTable::Header();
    QCOMPARE(h.size(), 7 + 112 + 28 + 4 + 9);
    QCOMPARE(h.mid(0, 7),
        (QStringList{u"Окончание (дата и время)"_s, u"Начало теста"_s, u"Длительность, с"_s,
            u"Код обследуемого"_s, u"Фамилия И.О. обследуемого"_s, u"Оператор"_s,
            u"Версия программы"_s}));
    QCOMPARE(h[7], u"1a"_s);
    QCOMPARE(h[7 + 8], u"2a"_s);
    QCOMPARE(h[7 + 111], u"14h"_s);
    QCOMPARE(h[119], u"1 П"_s);
    QCOMPARE(h[119 + 5], u"1 ДР"_s);
    QCOMPARE(h[119 + 27], u"4 ОД"_s);
    QCOMPARE(h[150], u"Профиль 4"_s);
    // Added at the end: every column keeps its place.
    QCOMPARE(h.mid(151),
        (QStringList{u"Идентификатор теста"_s, u"Станция"_s, u"Прерван"_s, u"Время ответов, с"_s,
            u"Часы переводились"_s, u"Сборка программы"_s, u"Продолжен (дата и время)"_s,
            u"Ответов на пункты"_s, u"Контроль строки"_s}));

    const QStringList row = ResultsTable::Row(SampleRecord());
    QCOMPARE(row[0], u"2026-12-22T10:25:41"_s + row[0].mid(19)); // with its offset
    QVERIFY(row[0].size() > 19);
    QCOMPARE(row[2], u"1025"_s);
    QList<int> sums;
    for (const QString& cell : row.mid(119, 32))
        sums << cell.toInt();
    QCOMPARE(sums, WorkedExampleSums);

    // Times to the millisecond, as a real test has them, are written to the second:
    // the row is still read back as the program's.
    TestRecord exact = SampleRecord();
    exact.started = exact.started.addMSecs(900);
    TestRecord read;
    QString why;
    QVERIFY2(ResultsTable::RecordFromRow(ResultsTable::Row(exact), &read, &why), qPrintable(why));
}

void ResultsTest::awkwardNames_data()
{
    // A name the program may write, or (kept false) one no entry field gives, which is
    // refused before anything is written; the table's own quoting holds either.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    QTest::newRow("semicolon") << u"Иванов; Петров"_s << true;
    QTest::newRow("quotes") << u"Иванов \"Ваня\" И."_s << true;
    QTest::newRow("line break") << u"Иванов\r\nПетров"_s << false;
    QTest::newRow("formula") << u"=HYPERLINK(\"http://x\";\"y\")"_s << true;
    QTest::newRow("plus, minus, at") << u"+1-2@3"_s << true;
    QTest::newRow("an apostrophe typed before a formula") << u"'=1+2"_s << true;
    QTest::newRow("an apostrophe typed before a minus") << u"'-5"_s << true;
    QTest::newRow("spaces before a formula") << u"  =SUM(1)"_s << true;
    QTest::newRow("an apostrophe typed alone") << u"'quoted'"_s << true;
    QTest::newRow("leading tab") << u"\tИванов"_s << false;
    QTest::newRow("a right-to-left override") << u"Иванов\u202e"_s << false;
    QTest::newRow("Cyrillic") << u"Ёлкина Щ.Ъ."_s << true;
    QTest::newRow("the longest") << QString(EntryLimits::SubjectName, u'Ж') << true;
    QTest::newRow("1000 characters") << QString(1000, u'Ж') << false;
}

void ResultsTest::awkwardNames()
{
    QFETCH(QString, name);
    QFETCH(bool, kept);
    const TestRecord record = SampleRecord(name.left(60), name);
    const QStringList row = ResultsTable::Row(record);
    QList<QStringList> parsed;
    QString why;
    QVERIFY(ResultsTable::Parse(
        ResultsTable::NewFile() + ResultsTable::EncodeLine(row), &parsed, &why));
    QCOMPARE(parsed.value(1), row);
    const SaveOutcome out = SaveRecord(folder(), record);
    if (!kept) {
        QVERIFY2(!out.saved && out.error.contains(u"управляющие символы"_s), qPrintable(out.error));
        QVERIFY(QDir(folder()).isEmpty());
        return;
    }
    QVERIFY2(out.saved, qPrintable(out.error));
    const QByteArray raw = readAll(out.tableFile);
    QVERIFY(raw.startsWith("\xEF\xBB\xBF"));
    QVERIFY(raw.endsWith("\r\n"));

    const QList<QStringList> lines = tableOf(out.tableFile);
    QCOMPARE(lines.size(), 2); // the header and one row, whatever the name holds
    QCOMPARE(lines[0], ResultsTable::Header());
    QCOMPARE(lines[1].size(), ResultsTable::Header().size());
    QCOMPARE(lines[1][4], name);
    QString error;
    TestRecord read;
    QCOMPARE(
        ResultsTable::RecordFromRow(lines[1], &read, &error) ? read.subjectName : QString(), name);
    if (QStringLiteral("=+-@\t' ").contains(name[0]))
        QVERIFY(raw.contains(";'" + name.left(3).toUtf8()) || raw.contains(";\"'"));

    // The report beside it, its name cleaned of what a file name cannot hold.
    QVERIFY2(QFileInfo::exists(out.reportFile), qPrintable(out.reportError));
    const QString file = QFileInfo(out.reportFile).fileName();
    QVERIFY(file.startsWith(u"2026-12-22_10-25-41_"_s));
    QVERIFY(file.size() < 80);
    for (const QChar c : file)
        QVERIFY(c.category() != QChar::Other_Control && c != u'/');
}

void ResultsTest::rowsAppendUnderOneHeader()
{
    QVERIFY(SaveRecord(folder(), SampleRecord(u"1"_s)).saved);
    const SaveOutcome second = SaveRecord(folder(), SampleRecord(u"2"_s));
    QVERIFY(second.saved);
    QCOMPARE(second.tableFile, QDir(folder()).filePath(u"results.csv"_s));
    const QList<QStringList> lines = tableOf(second.tableFile);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1][3], u"1"_s);
    QCOMPARE(lines[2][3], u"2"_s);
    // The mask leaves out the 0x0700 bits, which Qt fills in for the current user and not the
    // owner. What remains must be read and write for the owner and nothing for group or others.
    QCOMPARE(QFile(second.tableFile).permissions() & QFile::Permissions(0x7077),
        QFile::ReadOwner | QFile::WriteOwner);
    // Two reports of the same second and code do not overwrite each other.
    QVERIFY(SaveRecord(folder(), SampleRecord(u"2"_s)).reportFile.endsWith(u"_2-2.pdf"_s));
}

void ResultsTest::foreignTableIsNeverRewritten()
{
    const QString table = QDir(folder()).filePath(u"results.csv"_s);
    QFile f(table);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Name;Score\r\nSomeone;3\r\n");
    // Closed before the save, because the bytes may still sit in QFile's buffer until then.
    f.close();
    const SaveOutcome out = SaveRecord(folder(), SampleRecord());
    QVERIFY(out.saved);
    QVERIFY(out.besideForeignTable);
    QCOMPARE(out.tableFile, QDir(folder()).filePath(u"results-2.csv"_s));
    QCOMPARE(readAll(table), QByteArray("Name;Score\r\nSomeone;3\r\n"));
    // The second save must find and reuse results-2.csv and not start a further file. Both records
    // come from SampleRecord() but count as two tests, hence the header and two rows below.
    QVERIFY(SaveRecord(folder(), SampleRecord()).tableFile.endsWith(u"results-2.csv"_s));
    QCOMPARE(tableOf(out.tableFile).size(), 3);
}

void ResultsTest::recordIsNeverInTheTableTwice_data()
{
    // What the table holds when the same record comes again (an end came after its row
    // and before its journal went).
    QTest::addColumn<QString>("table");
    QTest::newRow("the row with its identity") << "present";
    QTest::newRow("a table of version 1.00 with the row") << "1.00 with the row";
    QTest::newRow("a table of version 1.00 without it") << "1.00";
}

// Saves a record into a folder in one of three states and checks that its row ends up there
// exactly once. Where the row is present already, with or without an identity, the table must keep
// its bytes; where it is absent, the old table is widened by the identity column and the row is
// added.
void ResultsTest::recordIsNeverInTheTableTwice()
{
    QFETCH(QString, table);
    const QString file = QDir(folder()).filePath(u"results.csv"_s);
    TestRecord record = SampleRecord(u"A-17"_s);
    // A fixed identity makes every save below the same test, which a repeated save has to
    // recognise.
    record.id = u"0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b"_s;
    record.started = record.started.addMSecs(900); // a second less by version 1.00's count
    TestRecord other = SampleRecord(u"B-2; \"x\""_s);
    other.completed = other.completed.addSecs(-3600);
    other.started = other.started.addSecs(-3600);
    // Version 1.00's table: its header and rows, without the identity.
    auto version100 = [](const QList<TestRecord>& records) {
        QByteArray bytes = "\xEF\xBB\xBF"
            + ResultsTable::EncodeLine(ResultsTable::Header().mid(0, ResultsTable::TestIdColumn));
        for (const TestRecord& r : records) {
            QStringList row = ResultsTable::Row(r).mid(0, ResultsTable::TestIdColumn);
            // secsTo counts whole elapsed seconds: for the record moved by 900 ms that is 1024,
            // where Row writes 1025. The row therefore has to be recognised although this cell
            // differs.
            row[2] = QString::number(r.started.secsTo(r.completed)); // as 1.00 counted it
            bytes += ResultsTable::EncodeLine(row);
        }
        return bytes;
    };
    if (table == u"present")
        QVERIFY(SaveRecord(folder(), record).saved);
    else
        writeFile(file, version100(table == u"1.00" ? QList{other} : QList{other, record}));
    const QByteArray before = readAll(file);

    QStringList kept;
    // The last argument is called with the path of the table that holds the record; collecting the
    // paths shows both that it is called once and for which file.
    const SaveOutcome again
        = SaveRecord(folder(), record, nullptr, [&](const QString& t) { kept << t; });
    QVERIFY2(again.saved, qPrintable(again.error));
    QCOMPARE(kept, QStringList{file}); // heard of before anything else
    QCOMPARE(again.wasThere, table != u"1.00");
    QVERIFY(!QFileInfo::exists(QDir(folder()).filePath(u"results-2.csv"_s)));
    const QList<QStringList> lines = tableOf(file);
    if (table != u"1.00") {
        QCOMPARE(readAll(file), before); // not touched
        // One report in both cases, for different reasons: with "present" the first save made it
        // and the second must not add another, while the hand-written table had none, so this save
        // has to make it.
        QCOMPARE(QDir(folder()).entryList({u"*.pdf"_s}).size(), 1); // one report
        return;
    }
    // The old table brought to the present header whole, its row with an empty
    // identity, then the new row.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], ResultsTable::Header());
    QCOMPARE(lines[1].size(), ResultsTable::ColumnCount);
    QList<QStringList> oldLines;
    QString why;
    // The expected cells come from parsing the old bytes again, so the upgraded row is compared
    // with what the old table said and not with what Row would write today.
    QVERIFY(ResultsTable::Parse(version100({other}), &oldLines, &why));
    QCOMPARE(lines[1].mid(0, ResultsTable::TestIdColumn), oldLines.value(1));
    QCOMPARE(lines[1].last(), QString());
    QCOMPARE(lines[2], ResultsTable::Row(record));
    TestRecord read;
    // A row without an identity must still be readable as a record, otherwise tables brought over
    // from 1.00 could not be reported on.
    QVERIFY2(ResultsTable::RecordFromRow(lines[1], &read, &why), qPrintable(why));
    QCOMPARE(read.subjectCode, other.subjectCode);
    QVERIFY(SaveRecord(folder(), record).wasThere); // and now it is there
}

void ResultsTest::stationAndSittingsInTheRow_data()
{
    // The three cells after the identity: station, interrupted, answering (the sample's
    // duration is 1025 s).
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("read");
    QTest::newRow("not interrupted") << QStringList{u"кабинет 2"_s, u"0"_s, u"1025"_s} << true;
    QTest::newRow("interrupted") << QStringList{u"room-2"_s, u"1"_s, u"600"_s} << true;
    QTest::newRow("interrupted, time not known") << QStringList{u"r"_s, u"1"_s, QString()} << true;
    QTest::newRow("brought from an older layout")
        << QStringList{QString(), QString(), QString()} << true;
    QTest::newRow("shorter without a break") << QStringList{u"r"_s, u"0"_s, u"600"_s} << false;
    QTest::newRow("longer than the test") << QStringList{u"r"_s, u"1"_s, u"1026"_s} << false;
    QTest::newRow("negative") << QStringList{u"r"_s, u"1"_s, u"-5"_s} << false;
    QTest::newRow("neither 0 nor 1") << QStringList{u"r"_s, u"2"_s, u"1025"_s} << false;
    QTest::newRow("station too long") << QStringList{QString(65, u'x'), u"0"_s, u"1025"_s} << false;
}

void ResultsTest::stationAndSittingsInTheRow()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, read);
    QStringList row = ResultsTable::Row(SampleRecord());
    QCOMPARE(row.size(), ResultsTable::ColumnCount);
    for (int i = 0; i < 3; ++i)
        row[ResultsTable::StationColumn + i] = cells[i];
    row[ResultsTable::CheckColumn] = ResultsTable::RowCheck(row);
    TestRecord r;
    QString why;
    QCOMPARE(ResultsTable::RecordFromRow(row, &r, &why), read);
    if (!read)
        return;
    QCOMPARE(r.station, cells[0]);
    QCOMPARE(r.interrupted, cells[1] == u"1"_s);
    QCOMPARE(r.answeringSeconds, cells[2].isEmpty() ? -1 : cells[2].toLongLong());
    if (!cells[1].isEmpty())
        QCOMPARE(ResultsTable::Row(r), row); // written back as it was read
}

void ResultsTest::layoutBeforeTheStationIsUpgraded()
{
    // A table with the identity but without the station, the interruption and the time
    // spent answering: brought to the present header by the next record, every old cell
    // in its place.
    const QString file = QDir(folder()).filePath(u"results.csv"_s);
    TestRecord old = SampleRecord(u"A-1"_s);
    old.id = u"0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b"_s;
    const QStringList oldRow = ResultsTable::Row(old).mid(0, ResultsTable::StationColumn);
    writeFile(file,
        "\xEF\xBB\xBF"
            + ResultsTable::EncodeLine(ResultsTable::Header().mid(0, ResultsTable::StationColumn))
            + ResultsTable::EncodeLine(oldRow));
    TestRecord next = SampleRecord(u"B-2"_s);
    next.station = u"кабинет 2"_s;
    next.answeringSeconds = next.durationSeconds();
    QVERIFY(SaveRecord(folder(), next).saved);
    const QList<QStringList> lines = tableOf(file);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], ResultsTable::Header());
    QCOMPARE(lines[1],
        oldRow + QStringList(ResultsTable::ColumnCount - ResultsTable::StationColumn, QString()));
    QCOMPARE(lines[2], ResultsTable::Row(next));
    QCOMPARE(lines[2].mid(ResultsTable::StationColumn),
        (QStringList{u"кабинет 2"_s, u"0"_s, u"1025"_s, u"0"_s, QString(), QString(), u"112"_s,
            ResultsTable::RowCheck(lines[2])}));
}

void ResultsTest::exportsBesideFinishAndCatchUp()
{
    const QString table = QDir(folder()).filePath(u"results.csv"_s);
    QVERIFY(SaveRecord(folder(), SampleRecord(u"A-1"_s)).saved);
    const QStringList files = ExportPathsBeside(table);
    for (const QString& file : files)
        QVERIFY(QFile::remove(file));
    {
        ExportsBeside exports;
        QVERIFY(SaveRecord(folder(), SampleRecord(u"A-2"_s), nullptr, {}, &exports).saved);
    } // the end comes at once: what is due is done first
    for (const QString& file : files)
        QVERIFY2(
            QFileInfo(file).lastModified() >= QFileInfo(table).lastModified(), qPrintable(file));
    // A kill left them older than the table: made anew at the next start, quietly.
    QFile::remove(files[1]);
    QVERIFY(SaveRecord(folder(), SampleRecord(u"A-3"_s), nullptr, {}, nullptr).saved);
    QVERIFY(QFile::remove(files[0]));
    ExportsBeside next;
    next.catchUp(folder());
    next.waitIdle();
    for (const QString& file : files)
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QCOMPARE(next.takeError(), QString());
}

// The times as written are 1025 s apart, the real span is 1024.2 s and whole elapsed seconds are
// 1024, so two places that count differently would disagree by one second.
void ResultsTest::oneDurationEverywhere()
{
    // Started at .900 and completed at .100 of a second: the table, the report written
    // at completion and the report of the row from the command line give one figure.
    TestRecord record = SampleRecord(u"D-1"_s);
    record.started = record.started.addMSecs(900);
    record.completed = record.completed.addMSecs(100);
    const SaveOutcome out = SaveRecord(folder(), record);
    QVERIFY(out.saved);
    const QString cell = tableOf(out.tableFile).value(1).value(2);
    const QString atCompletion = pdfText(out.reportFile);
    const QString pdf = dir->filePath(u"again.pdf"_s);
    QCOMPARE(velk({u"--report"_s, out.tableFile, u"--out"_s, pdf}).exitCode, 0);
    const QRegularExpression duration(u"\\d+ мин \\d+ с"_s);
    const QString figure = duration.match(atCompletion).captured();
    QCOMPARE(figure, duration.match(pdfText(pdf)).captured());
    // Ties the figure to the table cell: 1025 gives 1025 / 60 = 17 and 1025 % 60 = 5, so "17 мин 5
    // с". It also catches the case where neither PDF yields a duration, since two empty strings
    // would pass the comparison above.
    QCOMPARE(figure, u"%1 мин %2 с"_s.arg(cell.toInt() / 60).arg(cell.toInt() % 60));
}

void ResultsTest::twoProgramsKeepBothRows()
{
    QProcess a, b;
    const QString helper = QStringLiteral(VELK_RESULTS_WRITER);
    // Both helpers are started before either is waited for, so their saves overlap. Each gets the
    // folder, a prefix for its codes and the number of records to save.
    a.start(helper, {folder(), u"A"_s, u"25"_s});
    b.start(helper, {folder(), u"B"_s, u"25"_s});
    QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    const QList<QStringList> lines = tableOf(QDir(folder()).filePath(u"results.csv"_s));
    // The header and 2 x 25 rows. A save that read the table before the other program's write and
    // replaced it afterwards would lose rows; the 50 different codes below rule out that repeated
    // rows make up the number.
    QCOMPARE(lines.size(), 51);
    QSet<QString> codes;
    for (const QStringList& row : lines.mid(1))
        codes.insert(row[3]);
    QCOMPARE(codes.size(), 50);
}

void ResultsTest::subjectErasedWhileAnotherProgramWrites()
{
    // Three tests of the code to erase, among others, with notes, reports, an unfinished
    // test, two journals (one of a test running now) and spooled records.
    const QString code = u"ERASE-Ж7"_s, table = QDir(folder()).filePath(u"results.csv"_s);
    const QString journals = dir->filePath(u"journal"_s), spool = dir->filePath(u"spool"_s);
    QStringList ids;
    for (int i = 0; i < 6; ++i) {
        TestRecord r = SampleRecord(i % 2 ? code : u"keep-%1"_s.arg(i));
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        r.completed = r.completed.addSecs(i * 60);
        r.started = r.started.addSecs(i * 60);
        const SaveOutcome saved = SaveRecord(folder(), r);
        QVERIFY2(saved.saved, qPrintable(saved.error));
        QString why;
        QVERIFY2(KeepNote(table, r.id, u"заметка %1"_s.arg(i), &why), qPrintable(why));
        QVERIFY2(SpoolRecord(spool, r, u"room-1"_s, &why), qPrintable(why));
        ids << r.id;
    }
    QString file, why;
    QVERIFY(WritePartialRecord(folder(), SampleRecord(code), &file, &why));
    QVERIFY(WritePartialRecord(folder(), SampleRecord(u"keep-9"_s), &file, &why));
    JournalState head;
    head.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    head.started = QDateTime::currentDateTime();
    head.subjectCode = code;
    {
        TestJournal left;
        QVERIFY2(left.begin(journals, head, &why), qPrintable(why));
        left.recordRating(1, 3, head.started);
        left.release();
    }
    TestJournal running;
    head.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY2(running.begin(journals, head, &why), qPrintable(why));

    const SubjectFiles found = FindSubjectFiles(folder(), code, journals, spool);
    QCOMPARE(found.rows(), 3);
    QCOMPARE(found.notes(), 3);
    QCOMPARE(found.reports.size(), 3);
    QCOMPARE(found.unfinished.size(), 1);
    QCOMPARE(found.journals.size(), 1);
    QCOMPARE(found.spooled.size(), 3);
    QCOMPARE(found.unreachable.size(), 1); // the test running now
    QVERIFY(found.unreachable[0].startsWith(journals));

    // Another program keeps writing its tests into the folder meanwhile: none is lost.
    QProcess writer;
    writer.start(QStringLiteral(VELK_RESULTS_WRITER), {folder(), u"W"_s, u"40"_s});
    QVERIFY(writer.waitForStarted());
    QTRY_VERIFY(readAll(table).contains("W-3;"));
    const ErasedFiles erased = EraseSubjectFiles(folder(), code, journals, spool);
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitCode(), 0);
    QVERIFY2(erased.failed.isEmpty(), qPrintable(erased.failed.join(u'\n')));
    QCOMPARE(erased.rows, 3);
    QCOMPARE(erased.notes, 3);
    QCOMPARE(erased.reports, 3);
    QCOMPARE(erased.unfinished, 1);
    QCOMPARE(erased.journals, 1);
    QCOMPARE(erased.spooled, 3);
    QVERIFY2(LogErasure(folder(),
                 ErasureEntries(erased, -1, QDateTime::currentDateTime(), u"admin"_s), &why),
        qPrintable(why));
    running.remove();

    // The others' rows, notes and files as they were, the writer's 40 rows all there.
    const QList<QStringList> lines = tableOf(table);
    QCOMPARE(lines.size(), 1 + 3 + 40);
    QMap<QString, QString> notes;
    QVERIFY(ReadNotes(table, &notes, &why));
    QStringList keptNotes{ids[0], ids[2], ids[4]};
    keptNotes.sort();
    QCOMPARE(QStringList(notes.keys()), keptNotes);
    QCOMPARE(SpooledRecords(spool).size(), size_t(3));
    // Nothing holds the code's bytes any more: not the folder, the notes, the exports made
    // anew, the log, the spool or the journals (the workbook's parts unpacked).
    const QByteArray bytes = code.toUtf8();
    for (const QString& where : {folder(), journals, spool}) {
        QDirIterator it(where, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QByteArray contents = readAll(path);
            if (path.endsWith(u".xlsx"_s)) {
                QProcess unzip;
                unzip.start(u"unzip"_s, {u"-p"_s, path});
                QVERIFY(unzip.waitForFinished(20000));
                contents = unzip.readAllStandardOutput();
                QVERIFY(contents.contains("keep-0"));
            }
            QVERIFY2(!contents.contains(bytes), qPrintable(path));
        }
    }
    QList<ErasureEntry> log;
    QVERIFY2(ReadErasureLog(folder(), &log, &why), qPrintable(why));
    QCOMPARE(log.size(), 6);
    // Each time with its offset, as every time the program writes.
    QVERIFY2(QRegularExpression(u"\\n\\d{4}-\\d\\d-\\d\\dT[0-9:.]+([+-]\\d\\d:\\d\\d|Z);admin;"_s)
                 .match(QString::fromUtf8(readAll(ErasureLogOf(folder()))))
                 .hasMatch(),
        readAll(ErasureLogOf(folder())).constData());
    QCOMPARE(log[0].who, u"admin"_s);
    QCOMPARE(log[0].count, 3);
}

void ResultsTest::failuresLeaveTheOldTable_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder removed after start") << "removed";
    QTest::newRow("a file where the folder should be") << "file";
    QTest::newRow("full file system") << "full";
    QTest::newRow("read-only file system") << "read-only";
}

void ResultsTest::failuresLeaveTheOldTable()
{
    QFETCH(QString, failure);
    const QString table = QDir(folder()).filePath(u"results.csv"_s);
    QVERIFY(SaveRecord(folder(), SampleRecord(u"old"_s)).saved);
    const QByteArray before = readAll(table);
    FullDisk fullDisk;
    FileWriter* writer = nullptr;
    QString where = folder();
    bool mounted = false;
    if (failure == u"removed") {
        QVERIFY(QDir(folder()).removeRecursively());
    } else if (failure == u"file") {
        QVERIFY(QDir(folder()).removeRecursively());
        QFile f(folder());
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        // A small file system of its own, filled up (or made read-only), where the
        // machine allows it; otherwise a writer that reports the full disk.
        where = dir->filePath(u"small"_s);
        QVERIFY(QDir().mkpath(where));
        mounted = mount("tmpfs", where.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted && failure == u"read-only")
            QSKIP("no file system can be mounted here");
        if (mounted) {
            QVERIFY(SaveRecord(where, SampleRecord(u"old"_s)).saved);
            if (failure == u"read-only") {
                QCOMPARE(mount("tmpfs", where.toLocal8Bit().constData(), "tmpfs",
                             MS_REMOUNT | MS_RDONLY, "size=64k"),
                    0);
            } else {
                QFile filler(where + u"/filler"_s);
                QVERIFY(filler.open(QIODevice::WriteOnly));
                while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) { }
            }
        } else {
            qInfo("no file system could be mounted here; a full disk is simulated");
            writer = &fullDisk;
            where = folder();
        }
    }
    const QString whereTable = QDir(where).filePath(u"results.csv"_s);
    const QByteArray old = readAll(whereTable);
    const SaveOutcome out = SaveRecord(where, SampleRecord(u"new"_s), writer);
    QVERIFY(!out.saved);
    QVERIFY2(out.error.contains(where), qPrintable(out.error));
    // The cause, not the lock file it showed first.
    if (mounted)
        QVERIFY2(out.error.contains(failure == u"full" ? u"места"_s : u"только для чтения"_s),
            qPrintable(out.error));
    QCOMPARE(readAll(whereTable), old); // the old table, whole
    if (failure != u"removed" && failure != u"file")
        QVERIFY(tableOf(whereTable).size() == 2);
    else
        QVERIFY(!before.isEmpty());

    // "Сохранить как…" keeps the record elsewhere.
    const QString elsewhere = dir->filePath(u"elsewhere.csv"_s);
    const SaveOutcome saved = SaveRecordAs(elsewhere, SampleRecord(u"new"_s));
    QVERIFY(saved.saved);
    QCOMPARE(tableOf(elsewhere).value(1).value(3), u"new"_s);
    if (mounted)
        QCOMPARE(umount(where.toLocal8Bit().constData()), 0);
}

void ResultsTest::reportAndChart()
{
    const TestRecord record = SampleRecord(u"A-17"_s, u"Смирнова О.П."_s);
    const QString pdf = dir->filePath(u"report.pdf"_s);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = RenderReportPdf(record);
    QVERIFY(bytes.startsWith("%PDF"));
    f.write(bytes);
    f.close();
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(u"A-17"_s) && text.contains(u"Смирнова О.П."_s), qPrintable(text));
    QVERIFY(text.contains(u"Петрова"_s));
    for (int k = 1; k <= Resource::ScaleCount; ++k)
        QVERIFY2(
            text.contains(QString::fromUtf8(Resource::ScaleNames(k))), Resource::ScaleNames(k));
    // Group 3 of the worked example: 3 5 2 4 2 10 5, and the profile sums.
    // The profile sums under headers of their own, not the groups', with their items.
    QVERIFY(text.contains(u"Профильные суммы (не оценки групп)"_s));
    QVERIFY2(QRegularExpression(u"Сумма\\s+6\\s+\\d+\\s+\\d+\\s+5"_s).match(text).hasMatch(),
        qPrintable(text));
    QVERIFY(text.contains(u"профиль 1: 13a–13d"_s));
    QVERIFY(text.contains(u"сумма шкалы, 0–12"_s) || text.contains(u"сумма шкалы"_s));
    QVERIFY(text.contains(u"10"_s));
    QVERIFY(text.contains(u"17 мин 5 с"_s));
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    QVERIFY(info.waitForFinished());
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));

    const QImage chart = RenderProfileChart(record);
    QSet<QRgb> colours;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            colours.insert(chart.pixel(x, y));
    for (const QColor& c : ProfileChartColours())
        QVERIFY2(colours.contains(c.rgb()), qPrintable(c.name()));
}

void ResultsTest::reportFromTheCommandLine()
{
    QVERIFY(SaveRecord(folder(), SampleRecord(u"first"_s)).saved);
    QVERIFY(SaveRecord(folder(), SampleRecord(u"second"_s)).saved);
    const QString table = QDir(folder()).filePath(u"results.csv"_s);
    auto run = [](const QStringList& args) { return velk(args).exitCode; };
    const QString pdf = dir->filePath(u"row1.pdf"_s);
    QCOMPARE(run({u"--report"_s, table, u"--row"_s, u"1"_s, u"--out"_s, pdf}), 0);
    QVERIFY(pdfText(pdf).contains(u"Код обследуемого: first"_s));
    const QString last = dir->filePath(u"last.pdf"_s);
    QCOMPARE(run({u"--report"_s, table, u"--out"_s, last}), 0);
    QVERIFY(pdfText(last).contains(u"Код обследуемого: second"_s));
    const QString png = dir->filePath(u"chart.png"_s);
    QCOMPARE(run({u"--report"_s, table, u"--out"_s, png}), 0);
    QCOMPARE(QImage(png).size(), QSize(1200, 800));
    QCOMPARE(run({u"--report"_s, table, u"--row"_s, u"3"_s, u"--out"_s, pdf}), 2);
    QCOMPARE(run({u"--report"_s, table}), 2);
    // An interrupted test reprinted from its row says, as its first report did, when it
    // was taken up again: the page is the same, line for line.
    TestRecord resumed = SampleRecord(u"third"_s);
    resumed.interrupted = true;
    resumed.resumed = resumed.completed.addSecs(-300);
    resumed.answeringSeconds = resumed.durationSeconds() - 120;
    const SaveOutcome kept = SaveRecord(folder(), resumed);
    QVERIFY2(kept.saved, qPrintable(kept.error));
    const QString reprint = dir->filePath(u"reprint.pdf"_s);
    QCOMPARE(run({u"--report"_s, table, u"--out"_s, reprint}), 0);
    QVERIFY(pdfText(reprint).contains(u"Тест был прерван и продолжен 22.12.2026 в 10:20:41"_s));
    QCOMPARE(pdfText(reprint), pdfText(kept.reportFile));
}

// The first case has no spaces at which a line could be broken, so the text must be split inside a
// word; the second has many places to break but needs many lines.
void ResultsTest::longEntriesStayOnThePage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("one long word each") << QString(120, u'К') << QString(308, u'Щ');
    QTest::newRow("many words") << u"A-17 "_s.repeated(24)
                                << u"Константинопольская-Верхнеудинская Е.Б. "_s.repeated(8);
}

void ResultsTest::longEntriesStayOnThePage()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    const TestRecord record = SampleRecord(code, name);
    const QString pdf = dir->filePath(u"long.pdf"_s);
    writeFile(pdf, RenderReportPdf(record));
    // Every word inside the right margin (A4 is 595 pt wide, the margin 18 mm).
    QProcess boxes;
    boxes.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    QVERIFY(boxes.waitForFinished(20000));
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    const QRegularExpression word(u"<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""_s);
    int words = 0;
    // The right edge of each word, in points: 18 mm is about 51 pt, so the limit is 595 - 51 =
    // 544, with 1 pt for rounding.
    for (auto m = word.globalMatch(html); m.hasNext(); ++words)
        QVERIFY2(m.next().captured(1).toDouble() <= 595 - 51 + 1, qPrintable(html.left(2000)));
    // Without this the loop would also pass on output in which the pattern matched nothing.
    QVERIFY(words > 50);
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    QVERIFY(info.waitForFinished(20000));
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY(facts.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
    QVERIFY2(facts.contains(name.trimmed().left(60)), qPrintable(facts)); // whole in the title

    // The chart on its own names the code and the date.
    const QImage chart = RenderProfileChart(record);
    QVERIFY(
        chart.text(u"Title"_s).contains(code) && chart.text(u"Title"_s).contains(u"22.12.2026"_s));
    int dark = 0;
    // Only the top sixteenth is searched, 50 rows of a chart 800 high, so dark pixels of the
    // chart's body further down are not counted as the caption.
    for (int y = 0; y < chart.height() / 16; ++y)
        for (int x = 0; x < chart.width(); ++x)
            dark += qGray(chart.pixel(x, y)) < 96;
    QVERIFY(dark > 100); // the caption is drawn
}

void ResultsTest::linksAndPipesAreNeverFollowed_data()
{
    QTest::addColumn<QString>("planted"); // what waits where the program writes
    QTest::addColumn<bool>("atTheTable"); // at results.csv, or at the report's name
    QTest::newRow("a link as the table") << "link" << true;
    QTest::newRow("a pipe as the table") << "fifo" << true;
    QTest::newRow("a link at the report's name") << "link" << false;
    QTest::newRow("a pipe at the report's name") << "fifo" << false;
}

// Plants a link or a pipe under a name the program is about to use and lets the helper save one
// record. The save must neither write through the entry nor replace it: at the table's name it
// fails, at the report's name it moves on to the next free one.
void ResultsTest::linksAndPipesAreNeverFollowed()
{
    QFETCH(QString, planted);
    QFETCH(bool, atTheTable);
    // Someone who may write the shared folder plants an entry under a name the
    // program will write, aimed at a file of the operator's.
    const QString victim = dir->filePath(u"victim"_s);
    writeFile(victim, "precious\n");
    // The helper called with "P" and 1 saves a record with the code P-1 and the sample's time, so
    // this is the name its report would take.
    const QString name
        = atTheTable ? u"results.csv"_s : ReportFileName(SampleRecord(u"P-1"_s)) + u".pdf"_s;
    const QString entry = QDir(folder()).filePath(name);
    if (planted == u"link")
        QVERIFY(QFile::link(victim, entry));
    else
        QCOMPARE(mkfifo(QFile::encodeName(entry).constData(), 0666), 0);

    // Run as a process of its own because opening a pipe with nobody at the other end can block
    // for good; run then gives up after 15 seconds and returns -1, which matches neither expected
    // code.
    const Run save = run(QStringLiteral(VELK_RESULTS_WRITER), {folder(), u"P"_s, u"1"_s});
    QCOMPARE(readAll(victim), QByteArray("precious\n"));
    QCOMPARE(EntryKindOf(entry), EntryKind::Other); // still the link or the pipe
    QCOMPARE(QFileInfo(entry).isSymLink(), planted == u"link");
    if (atTheTable) {
        QCOMPARE(save.exitCode, 1); // not kept, and said so at once
        QVERIFY2(save.err.contains(entry), qPrintable(save.err));
    } else {
        QCOMPARE(save.exitCode, 0); // the report goes under the next name
        QCOMPARE(tableOf(QDir(folder()).filePath(u"results.csv"_s)).size(), 2);
        // chopped(4) takes off ".pdf", so the report is looked for as the planted name with "-2"
        // before the ending.
        QVERIFY(readAll(entry.chopped(4) + u"-2.pdf"_s).startsWith("%PDF"));
    }
}

void ResultsTest::staleLockOfAnotherUserIsNamed()
{
    // A lock left by a program of another user that has ended, in a shared folder
    // with the sticky bit: nobody but its owner may remove it. A save says so at
    // once and names the owner, instead of waiting and saying "busy".
    if (geteuid() != 0)
        QSKIP("needs root to act as two other users");
    QVERIFY(getpwnam("nobody"));
    const passwd* owner = getpwnam("daemon");
    QVERIFY(owner);
    // QTemporaryDir makes its directory for the owner alone; the save below runs as nobody, who
    // must be able to pass through it to reach the shared folder.
    QVERIFY(QFile::setPermissions(dir->path(), QFile::Permissions(0x7755)));
    const QString shared = dir->filePath(u"shared"_s);
    QVERIFY(QDir().mkdir(shared));
    // Set by chmod because the mode that mkdir gives is cut by the umask, and the sticky bit has
    // to be there as well.
    QCOMPARE(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString lockName = QDir(shared).filePath(u"results.csv.lock"_s);
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(lockName);
        // _exit skips destructors, and it is the destructor of QLockFile that would remove the
        // file. It also keeps the child from running the exit handlers it inherited from the test
        // program.
        _exit(lock.tryLock(0) ? 0 : 1); // ends without removing it
    }
    int status = 0;
    // Collects the ended child. Until then its process number would still exist and the lock could
    // look as if its holder were alive.
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(WEXITSTATUS(status), 0);
    // The child ran as root, so the file is handed to daemon afterwards; the save then runs as a
    // third user, who owns neither the lock nor the folder.
    QCOMPARE(chown(QFile::encodeName(lockName).constData(), owner->pw_uid, owner->pw_gid), 0);

    const Run save
        = run(QStringLiteral(VELK_RESULTS_WRITER), {shared, u"S"_s, u"1"_s}, u"nobody"_s);
    QCOMPARE(save.exitCode, 1);
    QVERIFY2(save.err.contains(u"daemon"_s) && save.err.contains(lockName), qPrintable(save.err));
    QVERIFY(!QFileInfo::exists(QDir(shared).filePath(u"results.csv"_s)));
}

void ResultsTest::sharedFolderGivesItsGroupTheFiles()
{
    // A folder shared by a group (set-group-ID, group-writable): the table and the
    // reports are the group's to read and write; no one else's.
    QCOMPARE(chmod(QFile::encodeName(folder()).constData(), 02770), 0);
    const SaveOutcome out = SaveRecord(folder(), SampleRecord());
    QVERIFY(out.saved);
    const auto modeOf = [](const QString& file) {
        struct stat st { };
        // 0 stands for a file that could not be examined and equals none of the modes expected
        // below.
        return stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    QCOMPARE(modeOf(out.tableFile), 0660u);
    QCOMPARE(modeOf(out.reportFile), 0660u);
    // Without the set-group-ID bit the folder is not shared on purpose.
    QCOMPARE(chmod(QFile::encodeName(folder()).constData(), 0770), 0);
    const SaveOutcome again = SaveRecord(folder(), SampleRecord(u"2"_s));
    QCOMPARE(modeOf(again.tableFile), 0600u);
    QCOMPARE(modeOf(again.reportFile), 0600u);
}

void ResultsTest::tableSavedBackBySpreadsheetIsOurs_data()
{
    QTest::addColumn<QString>("savedBy");
    QTest::newRow("every cell quoted, LF, no byte-order mark") << "hand";
    QTest::newRow("LibreOffice Calc") << "soffice";
}

// Rewrites a table of two rows the way a spreadsheet would, by hand or with LibreOffice itself,
// and then goes on using it. Changed quoting, line ends and a missing byte-order mark must not
// make it a foreign table.
void ResultsTest::tableSavedBackBySpreadsheetIsOurs()
{
    QFETCH(QString, savedBy);
    const QString table = QDir(folder()).filePath(u"results.csv"_s);
    QVERIFY(SaveRecord(folder(), SampleRecord(u"1"_s)).saved);
    QVERIFY(SaveRecord(folder(), SampleRecord(u"2"_s)).saved);
    if (savedBy == u"hand") {
        QByteArray text;
        for (const QStringList& line : tableOf(table)) {
            QStringList cells;
            for (const QString& cell : line)
                cells << u'"' + QString(cell).replace(u'"', u"\"\""_s) + u'"';
            text += cells.join(u';').toUtf8() + '\n';
        }
        writeFile(table, text);
    } else {
        if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
            QSKIP("LibreOffice is not installed");
        // Opened and saved as CSV again, as an operator would after a look at it.
        const QString out = dir->filePath(u"saved"_s);
        QProcess lo;
        // A profile of its own keeps the conversion apart from the settings of a LibreOffice the
        // user may have open. The input and output filters get the same separator and quote, as
        // character codes: 59 is the semicolon and 34 the double quote.
        lo.start(u"soffice"_s,
            {u"-env:UserInstallation=file://"_s + dir->filePath(u"lo-profile"_s), u"--headless"_s,
                u"--infilter=CSV:59,34,76,1"_s, u"--convert-to"_s,
                u"csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true,true"_s, u"--outdir"_s, out,
                table});
        QVERIFY(lo.waitForFinished(120000));
        QCOMPARE(lo.exitCode(), 0);
        const QByteArray saved = readAll(QDir(out).filePath(u"results.csv"_s));
        // Makes sure the spreadsheet really changed the form of the file; otherwise this case
        // would only repeat an ordinary save.
        QVERIFY2(!saved.startsWith("\xEF\xBB\xBF") && saved.startsWith("\""), saved.left(80));
        writeFile(table, saved);
    }
    // Still this program's table: the next row goes into it, and its rows render.
    const SaveOutcome third = SaveRecord(folder(), SampleRecord(u"3"_s));
    QVERIFY(third.saved);
    QVERIFY(!third.besideForeignTable);
    const QList<QStringList> lines = tableOf(table);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1][3], u"1"_s);
    QCOMPARE(lines[3][3], u"3"_s);
    // Row 1 went through the rewriting and row 3 was added after it, so both kinds are rendered.
    for (const char* row : {"1", "3"}) {
        const Run report = velk({u"--report"_s, table, u"--row"_s, QString::fromLatin1(row),
            u"--out"_s, dir->filePath(u"r%1.pdf"_s.arg(QString::fromLatin1(row)))});
        QVERIFY2(report.exitCode == 0, qPrintable(report.err));
        QCOMPARE(report.err, QString()); // and no notes of the toolkit
    }
}

// A column of 0 or more means one cell of a good row is replaced; -1 means the cell says what
// stands in place of the table. Columns 7 and 118 are the first and last rating, 119 the first sum
// and 150 the last profile sum. The sample's true duration is 1025, so 1026 is just one off.
void ResultsTest::reportRefusesWhatTheProgramNeverWrites_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a rating of 99") << 7 << "99"
                                    << "the rating of 1a is 99";
    QTest::newRow("a rating of -5") << 7 + 111 << "-5"
                                    << "the rating of 14h is -5";
    QTest::newRow("a sum off by one") << 119 << "3"
                                      << "the sums do not follow";
    // One more than the largest 32-bit int, so it must be refused as a cell and not wrap round to
    // some other number.
    QTest::newRow("a sum of 2^31") << 150 << "2147483648"
                                   << "cells that are not the program's";
    QTest::newRow("a negative duration") << 2 << "-1"
                                         << "the duration -1";
    QTest::newRow("a duration that does not follow") << 2 << "1000"
                                                     << "the duration 1000";
    QTest::newRow("a duration a second too long") << 2 << "1026"
                                                  << "the duration 1026";
    // Reading this device never comes to an end, so the refusal has to come from the kind of the
    // entry and not from its contents.
    QTest::newRow("no table: /dev/zero") << -1 << "/dev/zero"
                                         << "не является обычным файлом";
    QTest::newRow("no table: a pipe") << -1 << "fifo"
                                      << "не является обычным файлом";
}

void ResultsTest::reportRefusesWhatTheProgramNeverWrites()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, reason);
    QString table = dir->filePath(u"edited.csv"_s);
    if (column >= 0) {
        QStringList row = ResultsTable::Row(SampleRecord());
        // Guards the case itself: a replacement equal to the sample's value would leave a good row
        // that the program rightly accepts.
        QVERIFY(row[column] != cell);
        row[column] = cell;
        writeFile(table, ResultsTable::NewFile() + ResultsTable::EncodeLine(row));
    } else if (cell == u"fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(table).constData(), 0600), 0);
    } else {
        table = cell;
    }
    const Run report = velk({u"--report"_s, table, u"--out"_s, dir->filePath(u"r.pdf"_s)});
    QCOMPARE(report.exitCode, 2);
    QVERIFY2(report.err.contains(reason), qPrintable(report.err));
    // For an edited row the message must also say which row of which file is meant. The header is
    // not counted, so the only row is row 1.
    if (column >= 0)
        QVERIFY2(report.err.contains(u"row 1 of "_s + table), qPrintable(report.err));
    QVERIFY(!QFileInfo::exists(dir->filePath(u"r.pdf"_s)));
}

// An existing --out file stays as it is, and the run ends with code 2, unless --force is given. A
// link is refused in both cases, and neither the link nor the file it points to may change.
void ResultsTest::reportOutReplacedOnlyWhenAsked()
{
    QVERIFY(SaveRecord(folder(), SampleRecord()).saved);
    const QString table = QDir(folder()).filePath(u"results.csv"_s);
    const QString out = dir->filePath(u"chart.png"_s);
    writeFile(out, "mine\n");
    Run r = velk({u"--report"_s, table, u"--out"_s, out});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(u"exists already; add --force"_s), qPrintable(r.err));
    QCOMPARE(readAll(out), QByteArray("mine\n"));
    QCOMPARE(velk({u"--report"_s, table, u"--out"_s, out, u"--force"_s}).exitCode, 0);
    QCOMPARE(QImage(out).size(), QSize(1200, 800));

    // A link as --out is never written through, asked or not.
    const QString victim = dir->filePath(u"victim"_s);
    writeFile(victim, "precious\n");
    const QString link = dir->filePath(u"link.png"_s);
    QVERIFY(QFile::link(victim, link));
    for (const QStringList& extra : {QStringList{}, QStringList{u"--force"_s}}) {
        r = velk(QStringList{u"--report"_s, table, u"--out"_s, link} + extra);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(readAll(victim), QByteArray("precious\n"));
        QVERIFY(QFileInfo(link).isSymLink());
    }
}

// A lock that a kill left empty (and the file QLockFile makes while it removes a stale
// lock) names no living program: the next save takes the table at once, without a
// wait; a lock held by a living program is named, after a short wait only.
void ResultsTest::emptyLockLeftByAKillIsStale()
{
    const QString table = QDir(folder()).filePath(u"results.csv"_s);
    QVERIFY(SaveRecord(folder(), SampleRecord(u"old"_s)).saved);
    for (const QString& name : {table + u".lock"_s, table + u".lock.rmlock"_s}) {
        writeFile(name, {});
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(
            QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    }
    QElapsedTimer waited;
    waited.start();
    const SaveOutcome out = SaveRecord(folder(), SampleRecord(u"new"_s));
    QVERIFY2(out.saved, qPrintable(out.error));
    QVERIFY(waited.elapsed() < 5000); // not the 20 s of a wait for a lock
    QCOMPARE(tableOf(table).size(), 3);

    QLockFile held(table + u".lock"_s);
    QVERIFY(held.tryLock(0));
    waited.restart();
    const SaveOutcome busy = SaveRecord(folder(), SampleRecord(u"busy"_s));
    QVERIFY(!busy.saved && waited.elapsed() < 5000);
    QVERIFY2(busy.error.contains(u"занята другой программой"_s)
            && busy.error.contains(QString::number(QCoreApplication::applicationPid())),
        qPrintable(busy.error));
}

// What kills left in a results folder (the writer's new files of a table, a report or an
// export, a workbook's scratch folder) is swept at the next start once it is an hour
// old; what is newer (another station may be writing it) and what is not the program's
// stays.
void ResultsTest::leftoversOfKillsAreSwept()
{
    const QDir results(folder());
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * 3600);
    const QStringList swept{u".results.csv.k3j9x0a1b2c3d"_s,
        u".2026-12-22_10-25-41_17.pdf.2nq8z0v1kq7bz"_s, u".results-2.sav.1h9c0r2a5dw3k"_s,
        u".velk-xlsx-AbC123"_s};
    const QStringList kept{u".results.csv.fresh1"_s, u".notes.txt.abc"_s, u"results.csv.k3j9"_s,
        u".velk-xlsx-short"_s, u".my-notes.csv.bak"_s, u".subjects.pdf.old"_s};
    for (const QString& name : swept + kept) {
        if (name.startsWith(u".velk-xlsx-"_s)) {
            QVERIFY(results.mkdir(name));
            writeFile(results.filePath(name + u"/book.xlsx"_s), "PK subjects");
        } else {
            writeFile(results.filePath(name), "subjects' data");
        }
        if (name != u".results.csv.fresh1"_s) {
            const timeval times[2]
                = {{time_t(old.toSecsSinceEpoch()), 0}, {time_t(old.toSecsSinceEpoch()), 0}};
            QCOMPARE(utimes(QFile::encodeName(results.filePath(name)).constData(), times), 0);
        }
    }
    {
        LocalResultsStore store(folder(), nullptr, dir->filePath(u"journal"_s));
        store.exports()->waitIdle();
    }
    for (const QString& name : swept)
        QVERIFY2(!QFileInfo::exists(results.filePath(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFileInfo::exists(results.filePath(name)), qPrintable(name));
}

// A completed test whose row is in the table is finished quietly at the next sign-in,
// never offered again as unsaved: after a kill between the row and the journal's note
// of it, and after a report that did not fit on the disk, which is made then.
void ResultsTest::keptRecordsAreFinishedQuietly_data()
{
    QTest::addColumn<bool>("noted"); // the journal noted the row before the end
    QTest::newRow("a kill before the journal noted the row") << false;
    QTest::newRow("the report did not fit on the disk") << true;
}

void ResultsTest::keptRecordsAreFinishedQuietly()
{
    QFETCH(bool, noted);
    // The report cannot be written; everything else can.
    class NoReports : public FileWriter {
    public:
        bool replace(const QString& path, const QByteArray& contents, QString* error,
            ReadableFile* prefix) override
        {
            if (path.endsWith(u".pdf"_s)) {
                *error = u"файл %1 не записан (No space left on device)"_s.arg(path);
                return false;
            }
            return FileWriter::replace(path, contents, error, prefix);
        }
        bool create(const QString& path, const QByteArray& c, QString* error, bool* e) override
        {
            if (path.endsWith(u".pdf"_s))
                return replace(path, c, error, nullptr);
            return FileWriter::create(path, c, error, e);
        }
    } noReports;
    const QString journals = dir->filePath(u"journal"_s);
    TestRecord record = SampleRecord(u"K-1"_s);
    {
        LocalResultsStore store(folder(), &noReports, journals);
        QString why;
        QVERIFY2(store.begin(record, &why), qPrintable(why));
        for (int item = 1; item <= Resource::ItemCount; ++item) {
            store.noteRating(item, record.ratings[size_t(item - 1)], record.started);
            store.noteConfirmed(item, record.started);
        }
        record = store.noteCompleted(record);
        if (noted) {
            const KeepOutcome kept = store.keep(record);
            QVERIFY(kept.saved && !kept.reportError.isEmpty());
            store.done();
        } else {
            QVERIFY(SaveRecord(folder(), record, &noReports).saved); // then the end
            store.leave();
        }
        store.exports()->waitIdle();
    }
    QCOMPARE(QDir(journals).entryList(QDir::Files).size(), 1); // the journal stays
    LocalResultsStore next(folder(), nullptr, journals);
    const Leftovers left = next.leftovers();
    QVERIFY(left.journals.empty());
    QVERIFY2(left.notices.isEmpty(), qPrintable(left.notices.join(u'\n')));
    QVERIFY(QDir(journals).entryList(QDir::Files).isEmpty());
    QCOMPARE(tableOf(QDir(folder()).filePath(u"results.csv"_s)).size(), 2);
    QVERIFY(
        readAll(QDir(folder()).filePath(ReportFileName(record) + u".pdf"_s)).startsWith("%PDF"));
    next.exports()->waitIdle();
}

// The station's clock set during a test (stepped back or ahead, or its zone changed):
// the record keeps the times as the clock gave them, says that it was set, and takes the
// durations from the clock nobody sets; the program's own writers and readers take it
// (the table, the exports beside it, the spool), as they take a test with no clock set.
void ResultsTest::clockSetDuringTheTest_data()
{
    QTest::addColumn<qint64>("step"); // seconds the wall clock is set by at item 56
    QTest::addColumn<int>("zone"); // the offset from UTC from item 56 on, in hours
    QTest::addColumn<bool>("set");
    QTest::newRow("not set") << qint64(0) << 3 << false;
    QTest::newRow("a second back (a time server's step)") << qint64(-1) << 3 << false;
    QTest::newRow("90 s back") << qint64(-90) << 3 << true;
    QTest::newRow("an hour back") << qint64(-3600) << 3 << true;
    QTest::newRow("a day ahead") << qint64(86400) << 3 << true;
    QTest::newRow("another zone") << qint64(0) << 10 << true;
}

void ResultsTest::clockSetDuringTheTest()
{
    QFETCH(qint64, step);
    QFETCH(int, zone);
    QFETCH(bool, set);
    // 112 items at 9 s each on the monotonic clock.
    QDateTime wall(QDate(2027, 1, 3), QTime(10, 0, 0), Qt::OffsetFromUTC, 3 * 3600);
    qint64 elapsed = 0;
    TestSession session;
    session.setClock([&wall] { return wall; });
    session.setMonotonicClock([&elapsed] { return elapsed; });
    session.setSubject(u"17"_s, u"Иванов И.И."_s);
    session.setOperator(u"Петрова"_s, u"VELK-Q12 v.1.00"_s);
    TestRecord record;
    connect(
        &session, &TestSession::completed, this, [&record](const TestRecord& r) { record = r; });
    session.begin();
    for (int item = 1; item <= Resource::ItemCount; ++item) {
        wall = wall.addSecs(9);
        elapsed += 9000;
        if (item == 56)
            wall = wall.addSecs(step).toOffsetFromUtc(zone * 3600);
        session.choose(item % 5 + 1);
        session.confirm();
    }
    QCOMPARE(record.clockJumped, set);
    QCOMPARE(record.durationSeconds(), set ? 112 * 9 : 112 * 9 + step);
    QCOMPARE(record.answeringSeconds, record.durationSeconds());
    QCOMPARE(record.completed, wall); // as the clock gave it
    QString why;
    QVERIFY2(RecordIsValid(record, &why), qPrintable(why));

    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.station = u"room-1"_s;
    const SaveOutcome saved = SaveRecord(folder(), record);
    QVERIFY2(
        saved.saved && saved.exportError.isEmpty(), qPrintable(saved.error + saved.exportError));
    QList<QStringList> lines;
    QFile table(saved.tableFile);
    QVERIFY(table.open(QIODevice::ReadOnly));
    QVERIFY(ResultsTable::Parse(table.readAll(), &lines, &why));
    TestRecord read;
    QVERIFY2(ResultsTable::RecordFromRow(lines.value(1), &read, &why), qPrintable(why));
    QCOMPARE(read.durationSeconds(), record.durationSeconds());
    QCOMPARE(read.clockJumped, set);
    QVERIFY(QFileInfo::exists(QDir(folder()).filePath(u"results.sav"_s)));
    const QString spool = dir->filePath(u"spool"_s);
    QVERIFY2(SpoolRecord(spool, record, u"room-1"_s, &why), qPrintable(why));
    QStringList unreadable;
    const auto spooled = SpooledRecords(spool, &unreadable);
    QVERIFY(unreadable.isEmpty());
    QCOMPARE(spooled.size(), size_t(1));
    QCOMPARE(spooled[0].record.durationSeconds(), record.durationSeconds());
}

// The tests draw text into images and PDFs, which needs Qt's GUI application object; QTEST_MAIN
// creates it. As the class is declared in a .cpp file, its generated meta-object code has to be
// included at the end for the test slots to be found.
QTEST_MAIN(ResultsTest)
#include "tst_results.moc"
