// Keeping one record: its row added to a results table of 10,000 rows (read, locked,
// written whole, with results.sav and results.xlsx rewritten beside it), and its report
// rendered; the export of 10,000 rows; and the memory that adding one row to a
// table of 100,000 rows takes beyond the program's own.
#include "ProfileReport.h"
#include "ResultsExport.h"
#include "ResultsTable.h"
#include "ResultsWriter.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The contents of a table of `rows` rows of the worked example.
QByteArray tableOf(int rows)
{
    QByteArray table = ResultsTable::NewFile();
    const QByteArray row = ResultsTable::EncodeLine(ResultsTable::Row(SampleRecord()));
    for (int i = 0; i < rows; ++i)
        table += row;
    return table;
}

// The table in `dir` as results.csv, written row by row (never whole in memory, which
// would raise the peak that the memory case measures from).
QString writeTable(const QTemporaryDir& dir, int rows)
{
    QFile table(QDir(dir.path()).filePath(QStringLiteral("results.csv")));
    if (table.open(QIODevice::WriteOnly)) {
        table.write(ResultsTable::NewFile());
        const QByteArray row = ResultsTable::EncodeLine(ResultsTable::Row(SampleRecord()));
        for (int i = 0; i < rows; ++i)
            table.write(row);
    }
    return table.fileName();
}

} // namespace

class ResultsBench : public QObject {
    Q_OBJECT

private slots:
    // Run first, before the other cases raise the peak. Not a timing: one row added,
    // and how far the process's peak memory rose for it, next to the table's size.
    void peakMemoryOfOneRowIn100kRows()
    {
        QTemporaryDir dir;
        const QFileInfo table(writeTable(dir, 100000));
        // The report is rendered once beforehand, so that its own memory (fonts, the
        // page) is not counted as the table's.
        QVERIFY(!RenderReportPdf(SampleRecord()).isEmpty());
        const long before = peakKiB();
        QVERIFY(SaveRecord(dir.path(), SampleRecord()).saved);
        const long grown = peakKiB() - before;
        qInfo("table of 100,000 rows: %lld KiB; peak memory %ld KiB, risen by %ld KiB for "
              "one row",
            table.size() / 1024, peakKiB(), grown);
    }

    void rowIntoLargeTable()
    {
        QTemporaryDir dir;
        const QFileInfo table(writeTable(dir, 10000));
        qInfo("table of 10,000 rows: %lld bytes", table.size());
        const TestRecord record = SampleRecord();
        QBENCHMARK
        {
            QVERIFY(SaveRecord(dir.path(), record).saved);
        }
    }

    // The whole table of 10,000 rows as an SPSS file and as an Excel workbook (what the
    // export command does, and what each record's rewrite beside the table costs).
    void exportOf10kRows_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("sav") << int(ExportFormat::Sav);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
    }

    void exportOf10kRows()
    {
        QFETCH(int, format);
        const QByteArray table = tableOf(10000);
        QByteArray bytes;
        QString why;
        QBENCHMARK
        {
            QVERIFY(ExportBytes(table, ExportFormat(format), &bytes, &why));
        }
        qInfo("%lld bytes", qlonglong(bytes.size()));
    }

    void renderReport()
    {
        const TestRecord record = SampleRecord();
        QBENCHMARK
        {
            QVERIFY(!RenderReportPdf(record).isEmpty());
        }
    }

    void renderChart()
    {
        const TestRecord record = SampleRecord();
        QBENCHMARK
        {
            QVERIFY(!RenderProfileChart(record).isNull());
        }
    }
};

QTEST_MAIN(ResultsBench)
#include "bench_results.moc"
