#include "content/Scoring.h"

#include <QTest>

// Recording all 112 ratings and computing the sums, as at the end of one test.
class ScoringBench : public QObject {
    Q_OBJECT

private slots:
    void wholeTest()
    {
        Scoring scoring;
        QBENCHMARK
        {
            for (int item = 1; item <= Resource::ItemCount; ++item)
                scoring.RecordRating(item, (item - 1) % 5 + 1);
            scoring.ComputeScores();
        }
        QCOMPARE(scoring.ScaleSums[3][6], 10);
    }
};

QTEST_APPLESS_MAIN(ScoringBench)
#include "bench_scoring.moc"
