/*
 * Converts times to and from their written form and fills a record's sums. computeSums runs the
 * ratings through a Scoring, then setSumsFrom copies the results.
 */
#include "TestRecord.h"

#include "Scoring.h"

QString TimeWithOffset(const QDateTime& time, bool toTheSecond)
{
    // A local time would be written without its offset; fixing the offset first makes it appear.
    const QDateTime t = time.toOffsetFromUtc(time.offsetFromUtc());
    return t.toString(toTheSecond ? Qt::ISODate : Qt::ISODateWithMs);
}

QDateTime TimeFromText(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

void TestRecord::computeSums()
{
    Scoring s;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        s.RecordRating(item, ratings[size_t(item - 1)]);
    s.ComputeScores();
    setSumsFrom(s);
}

void TestRecord::setSumsFrom(const Scoring& scoring)
{
    // Scoring counts from 1, the record's arrays from 0.
    for (int g = 1; g <= Resource::ScaleGroupCount; ++g)
        for (int k = 1; k <= Resource::ScaleCount; ++k)
            scaleSums[size_t(g - 1)][size_t(k - 1)] = scoring.ScaleSums[g][k];
    for (int p = 1; p <= Resource::ProfileCount; ++p)
        profileSums[size_t(p - 1)] = scoring.ProfileSums[p];
}
