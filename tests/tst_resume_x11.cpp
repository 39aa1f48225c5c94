// An interrupted test taken up again, with the real program and real keys: killed
// after a digit, after Enter, or again during the About box of the next start, the
// test resumed with Return gives the same row as an uninterrupted test.
#include "database/ResultsDatabase.h"
#include "formats/ResultsTable.h"
#include "storage/TestJournal.h"
#include "support/PgCluster.h"
#include "support/ProgramRun.h"
#include "support/ScoreList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A home of the test's own, with results kept in home/results.
struct Home {
    QTemporaryDir dir, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    explicit Home(bool keepResults)
    {
        env.insert(u"HOME"_s, dir.path());
        for (const char* xdg :
            {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.insert(QString::fromLatin1(xdg), dir.filePath(QString::fromLatin1(xdg)));
        env.insert(u"XDG_CONFIG_DIRS"_s, dir.filePath(u"etc"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        if (keepResults) {
            QProcess set;
            set.setProcessEnvironment(env);
            set.start(QStringLiteral(VELK_PROGRAM), {u"--results-dir"_s, results()});
            set.waitForFinished(20000);
        }
    }
    QString results() const { return dir.filePath(u"results"_s); }
    QString journals() const { return dir.filePath(u"XDG_STATE_HOME/VELK/journal"_s); }
    QByteArray journalText() const
    {
        QByteArray all;
        for (const QString& name : QDir(journals()).entryList({u"*.journal"_s}, QDir::Files)) {
            QFile f(QDir(journals()).filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }
    QStringList tableRows(const QString& name = u"results.csv"_s) const
    {
        QFile f(QDir(results()).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts).mid(1);
    }
};

bool shown(const QString& title)
{
    return !runXTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, title}).isEmpty();
}

// The About box by the window menu, and its OK: the empty sign-in passes.
void toOperatorPassed(ProgramRun& run)
{
    run.clickAt(600, 600);
    run.keys({u"alt+space"_s, u"Up"_s, u"Return"_s});
    QTRY_VERIFY(shown(u"^О программе$"_s));
    run.keys({u"Return"_s});
}

QStringList answers(int from, int to)
{
    QStringList keys;
    for (int item = from; item <= to; ++item)
        keys << QString::number(workedExampleRating(item)) << u"Return"_s;
    return keys;
}

void killNow(ProgramRun& run)
{
    run.process.kill(); // as a power cut would: no chance to clean up
    QVERIFY(run.process.waitForFinished(10000));
}

} // namespace

class ResumeX11Test : public QObject {
    Q_OBJECT

private slots:
    void resumedTestGivesTheSameRow_data();
    void resumedTestGivesTheSameRow();
    void craftedJournalIsSetAside_data();
    void craftedJournalIsSetAside();
    void killedAtAnAwkwardMoment_data();
    void killedAtAnAwkwardMoment();
    void withoutSettingsNothingIsJournaled();
    void wholeTestReachesTheDatabase_data();
    void wholeTestReachesTheDatabase();
};

void ResumeX11Test::resumedTestGivesTheSameRow_data()
{
    QTest::addColumn<QString>("killed");
    QTest::newRow("after the digit of item 61") << "digit";
    QTest::newRow("after the Enter of item 60") << "enter";
    QTest::newRow("then again during the About box") << "about";
}

void ResumeX11Test::resumedTestGivesTheSameRow()
{
    QFETCH(QString, killed);
    Home home(true);
    {
        ProgramRun run;
        QVERIFY(run.start(home.env));
        toOperatorPassed(run);
        run.keys(QStringList{u"1"_s, u"7"_s, u"Tab"_s, u"b"_s, u"d"_s, u"Return"_s, u"F1"_s}
            + answers(1, 60));
        if (killed == u"enter") {
            QTRY_VERIFY(home.journalText().contains("\nC 60 "));
        } else {
            run.keys({QString::number(workedExampleRating(61))});
            QTRY_VERIFY(home.journalText().contains("\nR 61 "));
        }
        killNow(run);
    }
    if (killed == u"about") {
        ProgramRun run;
        QVERIFY(run.start(home.env));
        run.clickAt(600, 600);
        run.keys({u"alt+space"_s, u"Up"_s, u"Return"_s});
        QTRY_VERIFY(shown(u"^О программе$"_s));
        killNow(run);
    }
    ProgramRun run;
    QVERIFY(run.start(home.env));
    toOperatorPassed(run);
    QTRY_VERIFY(shown(u"^Незавершённый тест$"_s));
    run.keys({u"Return"_s}); // "Продолжить", the default
    QTRY_VERIFY(!shown(u"^Незавершённый тест$"_s));
    // Item 61 again: its rating latched where it had been chosen.
    QStringList keys = killed == u"enter" ? answers(61, 112) : answers(62, 112);
    if (killed != u"enter")
        keys.prepend(u"Return"_s);
    run.keys(keys);
    QTRY_VERIFY_WITH_TIMEOUT(home.tableRows().size() == 1, 20000);
    const QStringList cells = home.tableRows()[0].split(u';');
    QCOMPARE(cells.value(3), u"17"_s);
    QStringList ratings, sums;
    for (int item = 1; item <= 112; ++item)
        ratings << QString::number(workedExampleRating(item));
    for (int s : WorkedExampleSums)
        sums << QString::number(s);
    QCOMPARE(cells.mid(7, 112), ratings); // every item once, as answered
    QCOMPARE(cells.mid(119, 32), sums);
    // The journal goes once the row is in the table; the report says what happened.
    QTRY_VERIFY(home.journalText().isEmpty());
    const QStringList reports = QDir(home.results()).entryList({u"*.pdf"_s});
    QCOMPARE(reports.size(), 1);
    QProcess text;
    text.start(u"pdftotext"_s, {QDir(home.results()).filePath(reports[0]), u"-"_s});
    QVERIFY(text.waitForFinished(20000));
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(u"Тест был прерван"_s));
}

void ResumeX11Test::craftedJournalIsSetAside_data()
{
    // Journals whose every entry carries a right checksum, but holds what the program
    // never writes; planted where the program looks for them.
    QTest::addColumn<QByteArray>("entries");
    QByteArray all;
    for (int item = 1; item <= 112; ++item)
        all += "R " + QByteArray::number(item) + " 3\nC " + QByteArray::number(item) + '\n';
    QByteArray beyond = all;
    for (int item = 113; item <= 199; ++item)
        beyond += "R " + QByteArray::number(item) + " 3\nC " + QByteArray::number(item) + '\n';
    QTest::newRow("items up to 199") << beyond;
    QTest::newRow("a confirmation of item 113") << all + "C 113\n";
    QTest::newRow("a rating of item 113") << all + "R 113 2\n";
    QTest::newRow("a rating of 9") << QByteArray("R 1 9\nC 1\n");
    QTest::newRow("two megabytes of ratings") << QByteArray("R 1 2\n").repeated(350000);
}

void ResumeX11Test::craftedJournalIsSetAside()
{
    QFETCH(QByteArray, entries);
    Home home(true);
    QVERIFY(QDir().mkpath(home.journals()));
    const QString path = QDir(home.journals()).filePath(u"20261222-100836000-crafted.journal"_s);
    QByteArray bytes = JournalEntry("H 1 0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b "
                                    "2026-12-22T10:08:36.000+03:00 MTc Tg PA dg");
    for (const QByteArray& entry : entries.split('\n'))
        if (!entry.isEmpty())
            bytes += JournalEntry(entry);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ProgramRun run;
    QVERIFY(run.start(home.env));
    toOperatorPassed(run);
    // Set aside and told; the program goes on to the subject stage.
    QTRY_VERIFY(QFileInfo::exists(path + u"-damaged"_s));
    QTRY_VERIFY(shown(u"^VELK-Q12$"_s));
    QVERIFY(!shown(u"^Незавершённый тест$"_s) && !shown(u"^Несохранённый результат$"_s));
    run.keys({u"Return"_s});
    QTRY_VERIFY(!shown(u"^VELK-Q12$"_s));
    QCOMPARE(run.process.state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(path));
}

void ResumeX11Test::killedAtAnAwkwardMoment_data()
{
    QTest::addColumn<QString>("moment");
    // Between the row and the journal's removal: the notice that results.csv is another
    // program's file and the row went into a table beside it is open.
    QTest::newRow("after the row, during a notice") << "notice";
    // A power cut tore the journal's last entry; the test is resumed, and cut off again.
    QTest::newRow("after a torn entry and a resume") << "torn";
}

void ResumeX11Test::killedAtAnAwkwardMoment()
{
    QFETCH(QString, moment);
    Home home(true);
    const QStringList subject{u"1"_s, u"7"_s, u"Tab"_s, u"b"_s, u"d"_s, u"Return"_s, u"F1"_s};
    if (moment == u"notice") {
        QVERIFY(QDir().mkpath(home.results()));
        QFile foreign(home.results() + u"/results.csv"_s);
        QVERIFY(foreign.open(QIODevice::WriteOnly) && foreign.write("a;b\r\n1;2\r\n") > 0);
        foreign.close();
        ProgramRun run;
        QVERIFY(run.start(home.env));
        toOperatorPassed(run);
        run.keys(subject + answers(1, 112));
        QTRY_VERIFY_WITH_TIMEOUT(shown(u"^VELK-Q12$"_s), 20000);
        QCOMPARE(home.tableRows(u"results-2.csv"_s).size(), 1);
        killNow(run);
        ProgramRun again;
        QVERIFY(again.start(home.env));
        toOperatorPassed(again);
        // What was left is done quietly: the record is not offered again.
        QTRY_VERIFY(home.journalText().isEmpty());
        QVERIFY(!shown(u"^Несохранённый результат$"_s));
        QCOMPARE(home.tableRows(u"results-2.csv"_s).size(), 1);
        QCOMPARE(QDir(home.results()).entryList({u"*.pdf"_s}).size(), 1);
        return;
    }
    for (const auto& [from, to] : {std::pair{1, 30}, std::pair{31, 50}}) {
        ProgramRun run;
        QVERIFY(run.start(home.env));
        toOperatorPassed(run);
        if (from == 1) {
            run.keys(subject + answers(from, to));
        } else {
            QTRY_VERIFY(shown(u"^Незавершённый тест$"_s));
            run.keys(QStringList{u"Return"_s} + answers(from, to));
        }
        QTRY_VERIFY(
            home.journalText().contains("\nC %1 "_ba.replace("%1", QByteArray::number(to))));
        killNow(run);
        if (from == 1) { // the power cut: half an entry at the end
            const QString name = QDir(home.journals()).entryList({u"*.journal"_s}).value(0);
            QFile f(QDir(home.journals()).filePath(name));
            QVERIFY(f.open(QIODevice::Append));
            f.write("R 31 ");
        }
    }
    // The second sitting is there: the test goes on at item 51 and gives the whole row.
    ProgramRun run;
    QVERIFY(run.start(home.env));
    toOperatorPassed(run);
    QTRY_VERIFY(shown(u"^Незавершённый тест$"_s));
    run.keys(QStringList{u"Return"_s} + answers(51, 112));
    QTRY_VERIFY_WITH_TIMEOUT(home.tableRows().size() == 1, 20000);
    QStringList ratings;
    for (int item = 1; item <= 112; ++item)
        ratings << QString::number(workedExampleRating(item));
    const QStringList cells = home.tableRows()[0].split(u';');
    QCOMPARE(cells.mid(7, 112), ratings);
    // Marked as interrupted, its answering time the three sittings without the breaks.
    QCOMPARE(cells.value(ResultsTable::InterruptedColumn), u"1"_s);
    bool known = false;
    const qint64 answering = cells.value(ResultsTable::AnsweringColumn).toLongLong(&known);
    QVERIFY(known && answering <= cells.value(2).toLongLong());
    QCOMPARE(cells.value(ResultsTable::StationColumn), QSysInfo::machineHostName());
}

void ResumeX11Test::withoutSettingsNothingIsJournaled()
{
    Home home(false);
    ProgramRun run;
    QVERIFY(run.start(home.env));
    toOperatorPassed(run);
    // Twenty items, then the window menu: once its popup shows, every key before it has
    // been handled.
    const auto windows = [] {
        return runXTool(
            u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"VELKTarlen"_s})
            .count(u'\n');
    };
    const qsizetype before = windows();
    run.keys(QStringList{u"1"_s, u"Tab"_s, u"2"_s, u"Return"_s, u"F1"_s} + answers(1, 20)
        + QStringList{u"alt+space"_s});
    QTRY_VERIFY(windows() > before);
    killNow(run);
    QDirIterator it(home.dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    QStringList made;
    while (it.hasNext())
        made << it.next();
    QVERIFY2(made.isEmpty(), qPrintable(made.join(u' ')));
}

void ResumeX11Test::wholeTestReachesTheDatabase_data()
{
    // The station's zone; the server's is UTC.
    QTest::addColumn<QString>("zone");
    QTest::newRow("Moscow") << "Europe/Moscow";
    QTest::newRow("New York") << "America/New_York";
}

void ResumeX11Test::wholeTestReachesTheDatabase()
{
    // A whole test with real keys, results kept in the folder and sent to a server of
    // the test's own: the server's row holds the table's cells, and the same instants
    // whatever the station's zone and the server's.
    QFETCH(QString, zone);
    PgCluster pg;
    QVERIFY2(pg.create(DatabaseSchemaSql()), qPrintable(pg.error));
    Home home(true);
    QFile pass(home.dir.filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::WriteOnly));
    pass.write("127.0.0.1:*:velk:station1:station-pw\n");
    pass.close();
    QVERIFY(pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    home.env.insert(u"PGPASSFILE"_s, pass.fileName());
    home.env.insert(u"TZ"_s, zone);
    QProcess set;
    set.setProcessEnvironment(home.env);
    set.start(QStringLiteral(VELK_PROGRAM), {u"--database"_s, pg.conninfo()});
    QVERIFY(set.waitForFinished(30000));
    QCOMPARE(set.exitCode(), 0);

    ProgramRun run;
    QVERIFY(run.start(home.env));
    toOperatorPassed(run);
    run.keys(QStringList{u"1"_s, u"7"_s, u"Tab"_s, u"b"_s, u"d"_s, u"Return"_s, u"F1"_s}
        + answers(1, 112));
    QTRY_VERIFY_WITH_TIMEOUT(home.tableRows().size() == 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(pg.sql(u"SELECT count(*) FROM velk.test_result"_s), u"1"_s, 20000);
    const QStringList csv = home.tableRows()[0].split(u';');
    const QStringList columns{u"subject_code"_s, u"subject_name"_s, u"operator_name"_s,
        u"program_version"_s, u"duration_s"_s};
    const QString row = pg.sql(
        u"SELECT %1, array_to_string(ratings, ';'), "
        "array_to_string(scale_sums, ';'), "
        "array_to_string(profile_sums, ';') FROM velk.test_result"_s.arg(columns.join(u',')));
    QCOMPARE(row.split(u'|'),
        (QStringList{csv[3], csv[4], csv[5], csv[6], csv[2], csv.mid(7, 112).join(u';'),
            csv.mid(119, 28).join(u';'), csv.mid(147, 4).join(u';')}));
    // The instants of the table's times, the station's offsets beside them, and a
    // completion before the server received the row.
    const QDateTime completed = QDateTime::fromString(csv[0], Qt::ISODate);
    const QDateTime started = QDateTime::fromString(csv[1], Qt::ISODate);
    QVERIFY(completed.offsetFromUtc() != 0);
    QCOMPARE(pg.sql(u"SELECT floor(extract(epoch FROM started_at)), "
                    "floor(extract(epoch FROM completed_at)), started_offset_s, "
                    "completed_offset_s, completed_at <= received_at FROM velk.test_result"_s),
        u"%1|%2|%3|%4|t"_s.arg(started.toSecsSinceEpoch())
            .arg(completed.toSecsSinceEpoch())
            .arg(started.offsetFromUtc())
            .arg(completed.offsetFromUtc()));
    pg.stop();
}

QTEST_MAIN(ResumeX11Test)
#include "tst_resume_x11.moc"
