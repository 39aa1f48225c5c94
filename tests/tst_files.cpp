// The files the program writes stay as they are: the journal, the spool, the table, the
// report, the files beside the table, an unfinished test's file and the database's
// scripts, for the same records byte for byte the same as the fixtures kept in
// tests/fixtures/files (written by an earlier build). A change to any of them shows here
// first; one meant to be made is a new fixture (VELK_WRITE_FIXTURES=1 writes them anew).
#include "database/ResultsDatabase.h"
#include "record/ProgramBuild.h"
#include "storage/ExportsBeside.h"
#include "storage/TableFolder.h"
#include "storage/TestJournal.h"
#include "support/SampleRecord.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHashSeed>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A time on a clock this many hours east of UTC, wherever the test runs.
QDateTime at(QDate date, QTime time, int hours = 3)
{
    return QDateTime(date, time, Qt::OffsetFromUTC, hours * 3600);
}

// Two records: one of a test in one sitting; one interrupted and taken up again, its
// texts with what the files quote or guard, the clock set meanwhile.
TestRecord plainRecord()
{
    TestRecord r = SampleRecord(u"0042"_s, u"Иванов И.И."_s);
    r.completed = at(QDate(2026, 12, 22), QTime(10, 25, 41));
    r.started = r.completed.addSecs(-(17 * 60 + 5));
    r.answeringSeconds = r.durationSeconds();
    r.id = u"0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b"_s;
    r.station = u"кабинет-3"_s;
    r.programBuild = u"VELK-Q12 1.00 (a1b2c3d4e5f6)"_s;
    return r;
}

TestRecord interruptedRecord()
{
    TestRecord r = SampleRecord(u"=A1+1; \"x\""_s, u"Смирнова-Бельская О.П."_s);
    for (int item = 1; item <= Resource::ItemCount; ++item)
        r.ratings[size_t(item - 1)] = (item * 7) % 5 + 1;
    r.computeSums();
    r.started = at(QDate(2026, 3, 28), QTime(23, 50, 2));
    r.completed = at(QDate(2026, 3, 29), QTime(9, 1, 29), 4);
    r.resumed = at(QDate(2026, 3, 29), QTime(8, 55, 0), 4);
    r.operatorName.clear();
    r.interrupted = true;
    r.clockJumped = true;
    r.duration = 1204;
    r.answeringSeconds = 1130;
    r.id = u"6f1d2c3b-4a59-4e8d-b7c6-a5f4e3d2c1b0"_s;
    r.station = u"room 1"_s;
    r.programBuild = u"VELK-Q12 1.00 (a1b2c3d4e5f6-dirty)"_s;
    return r;
}

// The PDF writer orders its fonts by a hash: the same order in every run, before anything
// is hashed.
const bool deterministicHashes = [] {
    QHashSeed::setDeterministicGlobalSeed();
    return true;
}();

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What of a file may differ between two runs that write the same thing: the time a
// PDF and a system file are made at, the PDF's identity and its fonts' subset tags.
QByteArray steady(const QString& name, const QByteArray& bytes)
{
    if (name.endsWith(u".sav"_s) && bytes.size() > 109)
        return QByteArray(bytes).replace(92, 17, QByteArray(17, '-')); // date and time made
    if (name.endsWith(u".pdf"_s)) {
        QByteArray b = bytes;
        static const QRegularExpression made(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
        static const QRegularExpression id(
            QStringLiteral("/ID \\[<[0-9a-fA-F]*> <[0-9a-fA-F]*>\\]"));
        // A font subset's tag ("QNAAAA+"), which Qt draws anew for each file.
        static const QRegularExpression subset(QStringLiteral("/([A-Z]{6})\\+"));
        QString text = QString::fromLatin1(b);
        text.replace(made, u"/CreationDate ()"_s).replace(id, u"/ID []"_s);
        text.replace(subset, u"/SUBSET+"_s);
        return text.toLatin1();
    }
    return bytes;
}

} // namespace

class FilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameFiles_data();
    void sameFiles();

private:
    // Each file made, by the name its fixture has.
    void make();
    // (Every file the program makes holds something: an empty one is a file not found.)
    void take(const QString& name, const QByteArray& bytes)
    {
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        made_.insert(name, bytes);
    }
    // A workbook's parts, each as its bytes (the archive's own times aside).
    void takeWorkbook(const QString& name, const QString& path);

    QTemporaryDir dir_;
    QMap<QString, QByteArray> made_;
    QString fixtures_ = QStringLiteral(VELK_SOURCE_DIR "/tests/fixtures/files");
};

void FilesTest::takeWorkbook(const QString& name, const QString& path)
{
    const QString out = dir_.filePath(u"unzipped-"_s + name);
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-q"_s, u"-o"_s, path, u"-d"_s, out});
    QVERIFY(unzip.waitForFinished());
    QCOMPARE(unzip.exitCode(), 0);
    QDirIterator it(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList parts;
    while (it.hasNext())
        parts << QDir(out).relativeFilePath(it.next());
    parts.sort();
    for (const QString& part : parts) {
        QByteArray bytes = bytesOf(QDir(out).filePath(part));
        if (part == u"docProps/core.xml"_s) // the time it was made
            bytes = QString::fromUtf8(bytes)
                        .replace(QRegularExpression(QStringLiteral(
                                     "<dcterms:(created|modified)[^<]*</dcterms:\\1>")),
                            QString())
                        .toUtf8();
        take(name + u"/"_s + part, bytes);
    }
}

void FilesTest::make()
{
    QString why;
    const TestRecord plain = plainRecord(), interrupted = interruptedRecord();
    // The table, its reports and the files beside it.
    const QString folder = dir_.filePath(u"results"_s);
    QVERIFY(QDir().mkpath(folder));
    for (const TestRecord& r : {plain, interrupted}) {
        const SaveOutcome out = SaveRecord(folder, r);
        QVERIFY2(out.saved, qPrintable(out.error));
        QCOMPARE(out.reportError, QString());
        QCOMPARE(out.exportError, QString());
    }
    take(u"results.csv"_s, bytesOf(QDir(folder).filePath(u"results.csv"_s)));
    take(u"results.sav"_s, bytesOf(QDir(folder).filePath(u"results.sav"_s)));
    // (The syntax names the table by its whole path, here a folder of the test's.)
    take(u"results.sps"_s,
        bytesOf(QDir(folder).filePath(u"results.sps"_s))
            .replace(QDir::toNativeSeparators(folder).toUtf8(), "FOLDER"));
    takeWorkbook(u"results.xlsx"_s, QDir(folder).filePath(u"results.xlsx"_s));
    take(u"report-plain.pdf"_s, bytesOf(QDir(folder).filePath(ReportFileName(plain) + u".pdf"_s)));
    take(u"report-interrupted.pdf"_s,
        bytesOf(QDir(folder).filePath(ReportFileName(interrupted) + u".pdf"_s)));
    // An unfinished test's file.
    TestRecord partial = plain;
    partial.ratings.fill(0);
    partial.ratings[0] = 3;
    partial.ratings[1] = 5;
    QString file;
    QVERIFY2(WritePartialRecord(folder, partial, &file, &why), qPrintable(why));
    take(u"unfinished.csv"_s, bytesOf(file));
    // The spool.
    const QString spool = dir_.filePath(u"spool"_s);
    QVERIFY2(SpoolRecord(spool, interrupted, interrupted.station, &why), qPrintable(why));
    const QStringList spooled = QDir(spool).entryList(QDir::Files);
    QCOMPARE(spooled.size(), 1);
    take(u"spool-record"_s, bytesOf(QDir(spool).filePath(spooled[0])));
    // A journal: the head, choices, confirmations, an interruption, the completion and
    // the row kept.
    const QString journals = dir_.filePath(u"journal"_s);
    {
        JournalState head;
        head.id = interrupted.id;
        head.subjectCode = interrupted.subjectCode;
        head.subjectName = interrupted.subjectName;
        head.operatorName = interrupted.operatorName;
        head.programVersion = interrupted.programVersion;
        head.started = interrupted.started.addMSecs(250);
        TestJournal journal;
        QVERIFY2(journal.begin(journals, head, &why), qPrintable(why));
        QDateTime at = head.started;
        for (int item = 1; item <= Resource::ItemCount; ++item) {
            if (item == 3)
                journal.recordRating(item, 1, at = at.addMSecs(1500));
            journal.recordRating(
                item, interrupted.ratings[size_t(item - 1)], at = at.addMSecs(2125));
            journal.confirm(item, at = at.addMSecs(310));
            if (item == 50)
                journal.noteResumed(at = interrupted.resumed);
        }
        journal.complete(interrupted.completed.addMSecs(125));
        journal.noteKept(u"/srv/velk/results/results.csv"_s);
        journal.flush();
        QCOMPARE(journal.error(), QString());
        journal.release();
    }
    const QStringList journaled = QDir(journals).entryList(QDir::Files);
    QCOMPARE(journaled.size(), 1);
    take(u"test.journal"_s, bytesOf(QDir(journals).filePath(journaled[0])));
    // The database's scripts.
    take(u"schema.sql"_s, DatabaseSchemaSql().toUtf8());
    take(u"schema-upgrade-1.sql"_s, DatabaseUpgradeSql(1).toUtf8());
    take(u"schema-upgrade-2.sql"_s, DatabaseUpgradeSql(2).toUtf8());
    take(u"schema-upgrade-3.sql"_s, DatabaseUpgradeSql(3).toUtf8());
}

void FilesTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The files name the build that made them: here one that stays, commit after commit.
    SetProgramBuild(u"VELK-Q12 1.00 (fixtures)"_s);
    // Nothing the program makes of these records is worth a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    make();
    if (qEnvironmentVariableIsSet("VELK_WRITE_FIXTURES")) {
        QDir(fixtures_).removeRecursively();
        for (auto it = made_.cbegin(); it != made_.cend(); ++it) {
            const QString path = QDir(fixtures_).filePath(it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
    }
}

void FilesTest::sameFiles_data()
{
    QTest::addColumn<QString>("name");
    QDirIterator it(fixtures_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList kept;
    while (it.hasNext())
        kept << QDir(fixtures_).relativeFilePath(it.next());
    kept.sort();
    QVERIFY(!kept.isEmpty());
    // Every file made has its fixture, and every fixture is made.
    QCOMPARE(kept, made_.keys());
    for (const QString& name : kept)
        QTest::newRow(name.toUtf8().constData()) << name;
}

void FilesTest::sameFiles()
{
    QFETCH(QString, name);
    const QByteArray kept = steady(name, bytesOf(QDir(fixtures_).filePath(name)));
    const QByteArray made = steady(name, made_.value(name));
    if (made != kept) {
        qsizetype at = 0;
        while (at < made.size() && at < kept.size() && made[at] == kept[at])
            ++at;
        QFAIL(
            qPrintable(u"%1 differs from byte %2 on: made «%3», kept «%4»"_s.arg(name).arg(at).arg(
                QString::fromLatin1(made.mid(at, 60).toPercentEncoding()),
                QString::fromLatin1(kept.mid(at, 60).toPercentEncoding()))));
    }
}

QTEST_MAIN(FilesTest)
#include "tst_files.moc"
