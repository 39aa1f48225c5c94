// Keeping one record: its row added to a results table of 10,000 rows (read, locked,
// written whole), and its report rendered.
#include "ProfileReport.h"
#include "ResultsTable.h"
#include "ResultsWriter.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ResultsBench : public QObject {
    Q_OBJECT

private slots:
    void rowIntoLargeTable()
    {
        QTemporaryDir dir;
        QFile table(QDir(dir.path()).filePath(QStringLiteral("results.csv")));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(ResultsTable::NewFile());
        const QByteArray row = ResultsTable::EncodeLine(ResultsTable::Row(SampleRecord()));
        for (int i = 0; i < 10000; ++i)
            table.write(row);
        table.close();
        qInfo("table of 10,000 rows: %lld bytes", QFileInfo(table).size());
        const TestRecord record = SampleRecord();
        QBENCHMARK
        {
            QVERIFY(SaveRecord(dir.path(), record).saved);
        }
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
