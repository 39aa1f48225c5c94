#pragma once

#include "Scoring.h"
#include "TestRecord.h"
#include "support/ScoreList.h"

// A record of the worked example: item n rated (n - 1) mod 5 + 1, with its sums.
inline TestRecord SampleRecord(
    const QString& code = QStringLiteral("17"), const QString& name = QStringLiteral("Иванов И.И."))
{
    Scoring s;
    TestRecord r;
    for (int item = 1; item <= Resource::ItemCount; ++item) {
        r.ratings[size_t(item - 1)] = workedExampleRating(item);
        s.RecordRating(item, workedExampleRating(item));
    }
    s.ComputeScores();
    for (int g = 1; g <= Resource::ScaleGroupCount; ++g)
        for (int k = 1; k <= Resource::ScaleCount; ++k)
            r.scaleSums[size_t(g - 1)][size_t(k - 1)] = s.ScaleSums[g][k];
    for (int p = 1; p <= Resource::ProfileCount; ++p)
        r.profileSums[size_t(p - 1)] = s.ProfileSums[p];
    const QDateTime end(QDate(2026, 12, 22), QTime(10, 25, 41));
    r.completed = end;
    r.started = end.addSecs(-(17 * 60 + 5));
    r.subjectCode = code;
    r.subjectName = name;
    r.operatorName = QStringLiteral("Петрова");
    r.programVersion = QStringLiteral("VELK-Q12 v.1.00");
    return r;
}
