// What the results window lists, without a window: the tests of a results folder's
// tables (and what of them cannot be listed), searched, filtered and sorted, and followed
// while a program writes tests into the folder.
#include "browser/Comparison.h"
#include "browser/ResultsFilter.h"
#include "browser/ResultsList.h"
#include "formats/ResultsTable.h"
#include "storage/TableFolder.h"
#include "storage/TestNotes.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

TestRecord recordOf(
    const QString& code, const QString& name, QDate day, int minutes, const QString& station)
{
    TestRecord r = SampleRecord(code, name);
    r.completed = QDateTime(day, QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600);
    r.started = r.completed.addSecs(-minutes * 60);
    r.answeringSeconds = r.durationSeconds();
    r.station = station;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return r;
}

QStringList column(const QAbstractItemModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

class BrowserTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void listsEveryTableOfTheFolder();
    void searchFilterAndSort_data();
    void searchFilterAndSort();
    void testsOfOneCodeInOrder();
    void followsTheFolder();
    void retestAndOverview();
    void notesKeptBesideTheTable();

private:
    void keep(const TestRecord& r, const QString& table = {});
    std::unique_ptr<QTemporaryDir> dir_;
};

void BrowserTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    keep(recordOf(u"0042"_s, u"Иванов И.И."_s, QDate(2026, 12, 1), 17, u"кабинет-1"_s));
    keep(recordOf(u"0042"_s, u"Иванов И.И."_s, QDate(2026, 12, 20), 12, u"кабинет-2"_s));
    keep(recordOf(u"A-7"_s, u"Smith J."_s, QDate(2026, 12, 10), 25, u"кабинет-1"_s));
    keep(recordOf(u"0043"_s, u"Петрова А.Б."_s, QDate(2026, 12, 15), 9, u"кабинет-2"_s),
        u"results-2.csv"_s);
}

void BrowserTest::keep(const TestRecord& r, const QString& table)
{
    const SaveOutcome out = table.isEmpty() ? SaveRecord(dir_->path(), r)
                                            : SaveRecordAs(QDir(dir_->path()).filePath(table), r);
    QVERIFY2(out.saved, qPrintable(out.error));
}

void BrowserTest::listsEveryTableOfTheFolder()
{
    // A table of version 1.00 beside the others, with a row that is not the program's:
    // its good rows are listed, the bad one named with its table and row.
    QStringList old = ResultsTable::Row(recordOf(u"0099"_s, u"Old"_s, QDate(2026, 1, 5), 5, {}));
    old.resize(ResultsTable::KnownLayouts[0]);
    QStringList bad = old;
    bad[ResultsTable::FirstRating] = u"9"_s;
    QFile f(QDir(dir_->path()).filePath(u"results-old.csv"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xEF\xBB\xBF")
        + ResultsTable::EncodeLine(ResultsTable::Header().mid(0, old.size()))
        + ResultsTable::EncodeLine(old) + ResultsTable::EncodeLine(bad));
    f.close();
    // A table of a newer version, with a column this one does not know: its rows are
    // listed with what is known.
    QStringList newer = ResultsTable::Row(
        recordOf(u"0100"_s, u"Newer"_s, QDate(2026, 12, 28), 15, u"кабинет-9"_s));
    QFile n(QDir(dir_->path()).filePath(u"results-9.csv"_s));
    QVERIFY(n.open(QIODevice::WriteOnly));
    n.write(QByteArray("\xEF\xBB\xBF")
        + ResultsTable::EncodeLine(ResultsTable::Header() << u"Столбец новой версии"_s)
        + ResultsTable::EncodeLine(newer << u"42"_s));
    n.close();
    ResultsList list;
    list.setFolder(dir_->path());
    QCOMPARE(list.rowCount(), 6);
    QCOMPARE(list.test(list.testsOfCode(u"0100"_s).value(0)).record.station, u"кабинет-9"_s);
    QCOMPARE(list.problems().size(), 1);
    QVERIFY2(
        list.problems()[0].startsWith(u"results-old.csv: row 2"_s), qPrintable(list.problems()[0]));
    QCOMPARE(list.stations(), (QStringList{u"кабинет-1"_s, u"кабинет-2"_s, u"кабинет-9"_s}));
    // The old row knows no interruption: it shows none, rather than "no".
    const QList<int> oldOnes = list.testsOfCode(u"0099"_s);
    QCOMPARE(oldOnes.size(), 1);
    QCOMPARE(list.index(oldOnes[0], ResultsList::Interrupted).data().toString(), QString());
    QCOMPARE(list.index(oldOnes[0], ResultsList::Duration).data().toString(), u"5:00"_s);
}

void BrowserTest::searchFilterAndSort_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QStringList>("codes"); // sorted by duration, shortest first
    QTest::newRow("all") << QString() << QDate() << QDate() << QString()
                         << QStringList{u"0043"_s, u"0042"_s, u"0042"_s, u"A-7"_s};
    QTest::newRow("Cyrillic, any case")
        << u"иванов"_s << QDate() << QDate() << QString() << QStringList{u"0042"_s, u"0042"_s};
    QTest::newRow("Latin code, any case")
        << u"a-7"_s << QDate() << QDate() << QString() << QStringList{u"A-7"_s};
    QTest::newRow("part of a code") << u"004"_s << QDate() << QDate() << QString()
                                    << QStringList{u"0043"_s, u"0042"_s, u"0042"_s};
    QTest::newRow("dates, both ends kept")
        << QString() << QDate(2026, 12, 10) << QDate(2026, 12, 15) << QString()
        << QStringList{u"0043"_s, u"A-7"_s};
    QTest::newRow("station") << QString() << QDate() << QDate() << u"кабинет-2"_s
                             << QStringList{u"0043"_s, u"0042"_s};
    QTest::newRow("nothing") << u"нет такого"_s << QDate() << QDate() << QString() << QStringList{};
}

void BrowserTest::searchFilterAndSort()
{
    QFETCH(QString, search);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, station);
    QFETCH(QStringList, codes);
    ResultsList list;
    list.setFolder(dir_->path());
    ResultsFilter filter;
    filter.setSourceModel(&list);
    filter.setSearch(search);
    filter.setDateRange(from, to);
    filter.setStation(station);
    filter.sort(ResultsList::Duration, Qt::AscendingOrder);
    QCOMPARE(column(filter, ResultsList::Code), codes);
}

void BrowserTest::testsOfOneCodeInOrder()
{
    ResultsList list;
    list.setFolder(dir_->path());
    const QList<int> tests = list.testsOfCode(u"0042"_s);
    QCOMPARE(tests.size(), 2);
    QVERIFY(list.test(tests[0]).record.completed < list.test(tests[1]).record.completed);
    QCOMPARE(list.test(tests[1]).record.station, u"кабинет-2"_s);
}

void BrowserTest::followsTheFolder()
{
    ResultsList list;
    list.setFolder(dir_->path());
    QCOMPARE(list.rowCount(), 4);
    // A test kept by another program meanwhile, then a new table.
    keep(recordOf(u"0050"_s, u"Новиков Н.Н."_s, QDate(2026, 12, 21), 14, u"кабинет-3"_s));
    QTRY_COMPARE(list.rowCount(), 5);
    keep(recordOf(u"0051"_s, u"Орлова О.О."_s, QDate(2026, 12, 22), 11, u"кабинет-3"_s),
        u"results-3.csv"_s);
    QTRY_COMPARE(list.rowCount(), 6);
    // And again after the table was replaced whole: the watch goes on.
    keep(recordOf(u"0052"_s, u"Павлов П.П."_s, QDate(2026, 12, 23), 10, u"кабинет-3"_s));
    QTRY_COMPARE(list.rowCount(), 7);
}

// A code's tests in the order they were completed, a second one of a day marked, the
// first and last value of a scale and the change; a selection's means and spreads.
void BrowserTest::retestAndOverview()
{
    TestRecord a = recordOf(u"0042"_s, u"Иванов И.И."_s, QDate(2026, 12, 20), 12, {});
    TestRecord b = recordOf(u"0042"_s, u"Иванов И.И."_s, QDate(2026, 12, 1), 17, {});
    TestRecord c = recordOf(u"0042"_s, u"Иванов И.И."_s, QDate(2026, 12, 20), 12, {});
    c.completed = c.completed.addSecs(3600);
    c.started = c.started.addSecs(3600);
    a.scaleSums[0][0] = 7; // the values matter here, not their ratings
    b.scaleSums[0][0] = 3;
    c.scaleSums[0][0] = 10;
    const TestRecord other = recordOf(u"0043"_s, u"Петрова А.Б."_s, QDate(2026, 12, 5), 9, {});
    const Retest r = RetestOf({a, other, c, b}, u"0042"_s);
    QCOMPARE(r.tests.size(), 3);
    QCOMPARE(r.tests[0].completed, b.completed);
    QCOMPARE(r.tests[2].completed, c.completed);
    QCOMPARE(r.sameDay, (QList<bool>{false, false, true}));
    QCOMPARE(r.first(1, 1), 3);
    QCOMPARE(r.last(1, 1), 10);
    QCOMPARE(r.change(1, 1), 7);

    const GroupOverview o = OverviewOf({a, b, c});
    QCOMPARE(o.count, 3);
    QCOMPARE(o.mean[0][0], (3 + 7 + 10) / 3.0);
    // The sample standard deviation of 3, 7, 10.
    QVERIFY(qAbs(o.spread[0][0] - 3.5118845842842) < 1e-9);
    QCOMPARE(OverviewOf({a}).spread[0][0], 0.0);
    QCOMPARE(OverviewOf({}).count, 0);
}

// A note per test beside its table: any text (lines, quotes, a leading "="), the others
// kept when one changes, an empty one removed; none for a test without an identity, and
// a file that is not the program's is not taken.
void BrowserTest::notesKeptBesideTheTable()
{
    const QString table = QDir(dir_->path()).filePath(u"results.csv"_s);
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString text = u"=повторить; \"через месяц\"\nвторая строка"_s;
    QString why;
    QVERIFY2(KeepNote(table, a, text, &why), qPrintable(why));
    QVERIFY2(KeepNote(table, b, u"второй"_s, &why), qPrintable(why));
    QMap<QString, QString> notes;
    QVERIFY2(ReadNotes(table, &notes, &why), qPrintable(why));
    QCOMPARE(notes.value(a), text);
    QCOMPARE(notes.value(b), u"второй"_s);
    QVERIFY(KeepNote(table, a, u"  "_s, &why));
    QVERIFY(ReadNotes(table, &notes, &why));
    QCOMPARE(notes.keys(), QStringList{b});
    QVERIFY(!KeepNote(table, QString(), u"x"_s, &why));
    // Not the table: the notes are in a file of their own, which the table never names.
    ResultsList list;
    list.setFolder(dir_->path());
    QCOMPARE(list.rowCount(), 4);
    QFile foreign(NotesFileOf(table));
    QVERIFY(foreign.open(QIODevice::WriteOnly | QIODevice::Truncate));
    foreign.write("id;text\r\n" + b.toLatin1() + ";forged\r\n");
    foreign.close();
    QVERIFY(!ReadNotes(table, &notes, &why));
    QVERIFY(notes.isEmpty());
}

QTEST_MAIN(BrowserTest)
#include "tst_browser.moc"
