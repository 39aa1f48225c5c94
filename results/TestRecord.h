#pragma once

#include "Resource.h"

#include <QDateTime>
#include <QString>

#include <array>

struct Scoring;

// The longest entries that every file the program writes and the database hold: the
// subject's fields take no more, and what the program reads back (a journal, a spool
// record) may hold no more.
namespace EntryLimits {
inline constexpr int SubjectCode = 64;
inline constexpr int SubjectName = 200;
inline constexpr int OperatorName = 64;
inline constexpr int Station = 64;
inline constexpr int ProgramVersion = 32;
} // namespace EntryLimits

// A time as text that names its instant wherever and whenever it is read: ISO 8601 with
// the offset from UTC of the clock it was read from ("2026-12-22T10:25:41.250+03:00"),
// to the millisecond unless `toTheSecond`.
QString TimeWithOffset(const QDateTime& time, bool toTheSecond = false);
// The time such a text gives, on the clock of its offset; a text without an offset (as
// files of version 1.00 have it) is read as this computer's local time. Invalid when
// the text is no such time.
QDateTime TimeFromText(const QString& text);

// The record of one completed test: who, when, the 112 ratings as chosen and the
// sums computed from them.
struct TestRecord {
    QString id; // the test's identity (a UUID) where a journal gave it one
    QDateTime started; // the begin-test action (F1), local time
    QDateTime resumed; // when an interrupted test was taken up again; invalid if never
    QDateTime completed; // the last item confirmed, local time
    QString subjectCode;
    QString subjectName;
    QString operatorName;
    QString programVersion;
    QString station; // the computer the test was taken at (the settings' name, else the host's)
    bool interrupted = false; // the test was taken up again after an interruption
    // The time spent answering, in seconds: the sittings added, without the breaks
    // between them; -1 where it is not known (a journal of an older version).
    qint64 answeringSeconds = -1;
    std::array<int, Resource::ItemCount> ratings{}; // item n at n - 1; 1..5
    std::array<std::array<int, Resource::ScaleCount>, Resource::ScaleGroupCount> scaleSums{};
    std::array<int, Resource::ProfileCount> profileSums{};

    // Seconds from start to completion, as the times are written: to the second. The
    // table, the reports, the exports and the database all give this one figure.
    qint64 durationSeconds() const
    {
        return completed.toSecsSinceEpoch() - started.toSecsSinceEpoch();
    }
    // Sets the scale and profile sums from the ratings, by the program's scoring.
    void computeSums();
    // Takes the scale and profile sums that `scoring` has computed.
    void setSumsFrom(const Scoring& scoring);
    bool operator==(const TestRecord&) const = default;
};
