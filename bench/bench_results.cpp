// Keeping one record: its row added to a results table of 10,000 rows (read, locked,
// written whole, with results.sav and results.xlsx rewritten beside it), and its report
// rendered; the export of 10,000 rows; and the memory that adding one row to a
// table of 100,000 rows takes beyond the program's own.
#include "formats/ProfileReport.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "storage/ExportsBeside.h"
#include "storage/TableFolder.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QElapsedTimer>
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

    // One record into a table of 10,000 or 100,000 rows with the files beside it
    // (.sav, .xlsx, .sps) rewritten before SaveRecord returns, as before, or in the
    // background: when the operator can go on, when every file is written, and the
    // peak memory (run one row per process for it: "recordWithExports:100000 background").
    void recordWithExports_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("background");
        for (int rows : {10000, 100000})
            for (bool background : {false, true})
                QTest::addRow("%d %s", rows, background ? "background" : "before the return")
                    << rows << background;
    }

    void recordWithExports()
    {
        QFETCH(int, rows);
        QFETCH(bool, background);
        QTemporaryDir dir;
        writeTable(dir, rows);
        QElapsedTimer clock;
        qint64 goesOn = 0;
        {
            ExportsBeside exports;
            clock.start();
            QVERIFY(
                SaveRecord(dir.path(), SampleRecord(), nullptr, {}, background ? &exports : nullptr)
                    .saved);
            goesOn = clock.elapsed();
            exports.waitIdle();
        }
        qInfo("%d rows, %s: the operator goes on after %lld ms, every file written after %lld "
              "ms; peak memory %ld MiB",
            rows, background ? "background" : "before the return", goesOn, clock.elapsed(),
            peakKiB() / 1024);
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
        // The table's records, read at each pass as the files beside a table are made.
        const ExportRecords records{
            ResultsTable::ColumnCount, [&table](const ResultsTable::RecordRow& take) {
                QString ignored;
                ResultsTable::ReadRecords(table, take, nullptr, nullptr, &ignored);
            }};
        QByteArray bytes;
        QString why;
        QBENCHMARK
        {
            QVERIFY(ExportBytes(records, ExportFormat(format), QDir::tempPath(), &bytes, &why));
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
