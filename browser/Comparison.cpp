/*
 * Builds two summaries from records already in memory: one subject's tests in order of completion,
 * and the mean and spread of each scale over a selection.
 */
#include "browser/Comparison.h"

#include <algorithm>
#include <cmath>

using namespace Resource;

Retest RetestOf(const QList<TestRecord>& records, const QString& code)
{
    Retest r;
    r.code = code;
    for (const TestRecord& t : records)
        if (t.subjectCode == code)
            r.tests << t;
    // Stable: tests completed at the same moment keep their order in `records`.
    std::stable_sort(r.tests.begin(), r.tests.end(),
        [](const TestRecord& a, const TestRecord& b) { return a.completed < b.completed; });
    // The first test has none before it, so its mark is false.
    for (qsizetype i = 0; i < r.tests.size(); ++i)
        r.sameDay << (i > 0 && r.tests[i].completed.date() == r.tests[i - 1].completed.date());
    return r;
}

GroupOverview OverviewOf(const QList<TestRecord>& records)
{
    GroupOverview o;
    o.count = int(records.size());
    if (records.isEmpty())
        return o;
    for (int g = 0; g < ScaleGroupCount; ++g)
        for (int k = 0; k < ScaleCount; ++k) {
            double sum = 0;
            for (const TestRecord& t : records)
                sum += t.scaleSums[size_t(g)][size_t(k)];
            const double mean = sum / double(records.size());
            double squares = 0;
            for (const TestRecord& t : records) {
                const double d = t.scaleSums[size_t(g)][size_t(k)] - mean;
                squares += d * d;
            }
            o.mean[size_t(g)][size_t(k)] = mean;
            // Dividing by n - 1 needs two records. Sums 10 and 14 have mean 12 and squares 8, so
            // the spread is sqrt(8 / 1), about 2.83.
            o.spread[size_t(g)][size_t(k)]
                = records.size() > 1 ? std::sqrt(squares / double(records.size() - 1)) : 0.0;
        }
    return o;
}
