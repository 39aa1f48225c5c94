#pragma once

#include "content/Resource.h"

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
inline constexpr int ProgramBuild = 64;
} // namespace EntryLimits

// A time as text that names its instant wherever and whenever it is read: ISO 8601 with
// the offset from UTC of the clock it was read from ("2026-12-22T10:25:41.250+03:00"),
// to the millisecond unless `toTheSecond`.
QString TimeWithOffset(const QDateTime& time, bool toTheSecond = false);
// The time such a text gives, on the clock of its offset; a text without an offset (as
// files of version 1.00 have it) is read as this computer's local time. Invalid when
// the text is no such time.
QDateTime TimeFromText(const QString& text);

// An item's id, "7c" for variant c of statement 7.
QString ItemId(int item);

// A clock set by more than this, against one that nobody sets, counts as set.
inline constexpr qint64 ClockJumpMilliseconds = 2000;
// Offsets from UTC further apart than this within one test: the clock's zone was changed.
inline constexpr int ClockZoneChangeSeconds = 2 * 3600;
// The longest test a record may hold (a test resumed long after), in seconds.
inline constexpr qint64 LongestTestSeconds = 366 * 86400;

// The layouts of the results table, oldest first (record/RecordFields.h): version 1.00
// had no test identity, the next none of the station, the interruption and the time
// spent answering, the next no mark of a clock set during the test, the next neither the
// build that wrote the row nor when an interrupted test was taken up again.
inline constexpr int LatestLayout = 4;

// Who took a test and when it began: what a test's record and its journal share.
struct TestHead {
    QString id; // the test's identity (a UUID) where a journal gave it one
    QDateTime started; // the begin-test action (F1), local time
    QString subjectCode;
    QString subjectName;
    QString operatorName;
    QString programVersion;
    bool operator==(const TestHead&) const = default;
};

// The record of one completed test: who, when, the 112 ratings as chosen and the
// sums computed from them.
struct TestRecord : TestHead {
    QDateTime resumed; // when an interrupted test was taken up again; invalid if never
    QDateTime completed; // the last item confirmed, local time
    QString station; // the computer the test was taken at (the settings' name, else the host's)
    // The build of the program that completed the test ("VELK-Q12 1.00 (0733d97a1b2c)"):
    // programVersion is the version as the program shows it, the same for every build.
    QString programBuild;
    // How many items were confirmed: all of them, fewer in the record of a test not
    // completed (its later ratings 0, no sums, no completion).
    int answered = Resource::ItemCount;
    bool interrupted = false; // the test was taken up again after an interruption
    // The time spent answering, in seconds: the sittings added, without the breaks
    // between them; -1 where it is not known (a journal of an older version).
    qint64 answeringSeconds = -1;
    // The seconds from start to completion as they were measured (SettleDurations); -1
    // where they are the times' difference (always so in a record of an older file or a
    // test in progress).
    qint64 duration = -1;
    // The station's clock was set (stepped, or its zone changed) during the test: the
    // times stand as the clock gave them, and the duration and the time spent answering
    // are what a clock that nobody sets measured.
    bool clockJumped = false;
    std::array<int, Resource::ItemCount> ratings{}; // item n at n - 1; 1..5
    std::array<std::array<int, Resource::ScaleCount>, Resource::ScaleGroupCount> scaleSums{};
    std::array<int, Resource::ProfileCount> profileSums{};
    // The table layout the record's row was first written in: a row of an older file
    // has no value for the fields of later layouts (their cells stay empty, whatever
    // the members say). The latest for every record the program makes.
    int layout = LatestLayout;

    // Seconds from start to completion: as measured, else as the times are written (to
    // the second). The table, the reports, the exports and the database all give this
    // one figure.
    qint64 durationSeconds() const
    {
        return duration >= 0 ? duration : completed.toSecsSinceEpoch() - started.toSecsSinceEpoch();
    }
    // Sets the scale and profile sums from the ratings, by the program's scoring.
    void computeSums();
    // Takes the scale and profile sums that `scoring` has computed.
    void setSumsFrom(const Scoring& scoring);
    bool operator==(const TestRecord&) const = default;
};

// Settles a completed record's duration, its time spent answering and whether the clock
// was set meanwhile, from its times and what a monotonic clock measured: for a test in
// one sitting `measuredMs`, from the begin-test action to the completion; for an
// interrupted one `answeringSeconds`, its sittings added. A clock that was not set gives
// the times' difference (at least one second), as files have always had it; one that was
// gives the measured time.
void SettleDurations(TestRecord* record, qint64 measuredMs, qint64 answeringSeconds = -1);

// Whether a record is one the program writes: its texts within the entry limits and free
// of control characters, its ratings 1 to 5 and its sums as they follow from them, its
// times, duration and time spent answering consistent (unless the clock was set, when
// the times may be in any order). The one rule that every writer applies before it
// writes and every reader applies to what it reads, so that nothing is written that the
// program would later refuse. False with the reason.
bool RecordIsValid(const TestRecord& record, QString* why);
// The same for the record of a test not completed (the file beside the table of a test
// given up): its texts as above, its start, its first `answered` ratings 1 to 5 and the
// rest none.
bool UnfinishedRecordIsValid(const TestRecord& record, QString* why);

// Whether a text holds a control character or a mark that reorders text (bidirectional
// controls), which no entry field of the program gives.
bool HasControlCharacters(const QString& text);
