#pragma once

#include "content/Scoring.h"
#include "record/TestRecord.h"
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
    r.setSumsFrom(s);
    const QDateTime end(QDate(2026, 12, 22), QTime(10, 25, 41));
    r.completed = end;
    r.started = end.addSecs(-(17 * 60 + 5));
    r.subjectCode = code;
    r.subjectName = name;
    r.operatorName = QStringLiteral("Петрова");
    r.programVersion = QStringLiteral("VELK-Q12 v.1.00");
    r.answeringSeconds = r.durationSeconds(); // in one sitting, as the program settles it
    return r;
}
