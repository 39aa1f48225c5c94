#pragma once

#include "content/Resource.h"
#include "record/TestRecord.h"

#include <QList>
#include <QString>

#include <array>

// A subject's tests side by side: every test of one code, in the order they were
// completed, with the first and the last value of each scale and the change between them.
struct Retest {
    QString code;
    QList<TestRecord> tests;
    // Whether each test was completed on the same day (the station's date) as the one
    // before it: a second test of a day is marked.
    QList<bool> sameDay;

    int first(int group, int scale) const { return sum(0, group, scale); }
    int last(int group, int scale) const { return sum(tests.size() - 1, group, scale); }
    int change(int group, int scale) const { return last(group, scale) - first(group, scale); }

private:
    int sum(qsizetype test, int group, int scale) const
    {
        return tests.isEmpty() ? 0 : tests[test].scaleSums[size_t(group - 1)][size_t(scale - 1)];
    }
};
// The tests of `code` among `records`, compared.
Retest RetestOf(const QList<TestRecord>& records, const QString& code);

// The tests a selection holds, summed up per group and scale: the mean and the spread
// (the sample standard deviation; 0 for one test) of the sums, and how many tests. The
// questionnaire defines no norms: these describe the tests chosen, nothing else.
struct GroupOverview {
    int count = 0;
    std::array<std::array<double, Resource::ScaleCount>, Resource::ScaleGroupCount> mean{},
        spread{};
};
GroupOverview OverviewOf(const QList<TestRecord>& records);
