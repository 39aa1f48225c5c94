// The results window's list of a folder with a table of 100,000 rows: reading it, the
// window's start to its list on the screen, a key in the search field (the filter over
// every row), opening a test's report, and the memory the list takes.
#include "browser/ResultsFilter.h"
#include "browser/ResultsList.h"
#include "controller/ResultsWindow.h"
#include "formats/ResultsTable.h"
#include "support/SampleRecord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/resource.h>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// results.csv of `rows` tests in `dir`, each its own code and identity.
void writeTable(const QString& dir, int rows)
{
    QFile f(dir + QStringLiteral("/results.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ResultsTable::NewFile());
    TestRecord r = SampleRecord();
    for (int i = 0; i < rows; ++i) {
        r.subjectCode = QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'));
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        f.write(ResultsTable::EncodeLine(ResultsTable::Row(r)));
    }
}

} // namespace

class BrowserBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        writeTable(dir_.path(), 100000);
    }

    void list100kRows()
    {
        const long before = peakKiB();
        ResultsList list;
        QBENCHMARK_ONCE
        {
            list.setFolder(dir_.path());
        }
        QCOMPARE(list.rowCount(), 100000);
        qInfo("peak memory of the list: %ld KiB more", peakKiB() - before);
    }

    void windowShows100kRows()
    {
        // From the window's making to its list painted on the screen.
        QElapsedTimer shown;
        shown.start();
        ResultsWindow window(dir_.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* table = window.findChild<QTableView*>(QStringLiteral("Tests"));
        table->viewport()->repaint();
        qInfo("the window showed its 100,000 tests in %lld ms", shown.elapsed());
        QCOMPARE(table->model()->rowCount(), 100000);
    }

    void openReport()
    {
        // A test's report, as Enter on a line opens it: drawn as its PDF page.
        ResultsWindow window(dir_.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int row = 0;
        QBENCHMARK
        {
            window.openReport(row++ % 100000);
            QVERIFY(window.report());
        }
    }

    void searchKeyOver100kRows()
    {
        ResultsList list;
        list.setFolder(dir_.path());
        ResultsFilter filter;
        filter.setSourceModel(&list);
        filter.sort(ResultsList::Completed, Qt::DescendingOrder);
        int key = 0;
        QBENCHMARK
        {
            filter.setSearch(QStringLiteral("0004%1").arg(key++ % 10));
        }
        QVERIFY(filter.rowCount() > 0);
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(BrowserBench)
#include "bench_browser.moc"
