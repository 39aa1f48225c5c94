/*
 * Settles, checks and converts the record of a test. Ratings go into a Scoring object and come
 * back as scale and profile sums; SettleDurations turns the two clock times and a measured time
 * into one duration and a mark for a clock that was set. The two validity checks then hold a
 * record to what those steps produce, so a change in the settling rules needs the matching change
 * in RecordIsValid. Each check stops at the first failure and puts its reason in `why`, which is
 * left alone on success.
 */
#include "record/TestRecord.h"

#include "content/Scoring.h"
#include "record/Language.h"
#include "record/RecordFields.h"

#include <algorithm>
#include <cstdlib>

QString TimeWithOffset(const QDateTime& time, bool toTheSecond)
{
    // Qt writes no offset for a time in local time, so the time is first given its offset
    // explicitly; an offset of zero comes out as "Z".
    const QDateTime t = time.toOffsetFromUtc(time.offsetFromUtc());
    return t.toString(toTheSecond ? Qt::ISODate : Qt::ISODateWithMs);
}

QDateTime TimeFromText(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QString ItemId(int item)
{
    // Variants count from 1, so variant 3 gives 'a' + 3 - 1 = 'c'.
    return QStringLiteral("%1%2")
        .arg(Resource::StatementOfItem(item))
        .arg(QChar(u'a' + Resource::VariantOfItem(item) - 1));
}

void TestRecord::computeSums()
{
    // The scorer counts items from 1 and the record from 0; all the ratings must be in before
    // ComputeScores.
    Scoring s;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        s.RecordRating(item, ratings[size_t(item - 1)]);
    s.ComputeScores();
    setSumsFrom(s);
}

void TestRecord::setSumsFrom(const Scoring& scoring)
{
    for (int g = 1; g <= Resource::ScaleGroupCount; ++g)
        for (int k = 1; k <= Resource::ScaleCount; ++k)
            scaleSums[size_t(g - 1)][size_t(k - 1)] = scoring.ScaleSums[g][k];
    for (int p = 1; p <= Resource::ProfileCount; ++p)
        profileSums[size_t(p - 1)] = scoring.ProfileSums[p];
}

void SettleDurations(TestRecord* r, qint64 measuredMs, qint64 answeringSeconds)
{
    // Both are instants in UTC, so a change of zone alone does not alter this difference.
    const qint64 written = r->completed.toSecsSinceEpoch() - r->started.toSecsSinceEpoch();
    const bool zoneChanged = std::abs(r->completed.offsetFromUtc() - r->started.offsetFromUtc())
        > ClockZoneChangeSeconds;
    if (!r->interrupted) {
        // A negative `measuredMs` means no measurement. With times 600 s apart, 600900 ms measured
        // is 900 ms off and the times stand; 605400 ms is 5400 ms off, so the clock was set and
        // the duration is 605 s.
        const bool set = measuredMs >= 0
            && (written < 0 || std::abs(written * 1000 - measuredMs) > ClockJumpMilliseconds);
        r->clockJumped = set || zoneChanged;
        const qint64 d = std::max<qint64>(1, set ? measuredMs / 1000 : written);
        r->duration = d == written ? -1 : d; // -1: as the times give it
        r->answeringSeconds = d;
        return;
    }
    // Interrupted: the break between the sittings is known only from the times.
    const qint64 answering = std::max<qint64>(0, answeringSeconds);
    // A mark set before this call is kept, unlike in the case above. Sittings longer than the
    // whole test also show a set clock: 900 s of answering between times 300 s apart gives a
    // duration of 900.
    r->clockJumped = r->clockJumped || zoneChanged || written < answering;
    const qint64 d = std::max<qint64>(1, r->clockJumped ? answering : written);
    r->duration = d == written ? -1 : d;
    // Unknown stays -1; a known time is capped at the duration, as RecordIsValid refuses more.
    r->answeringSeconds = answeringSeconds < 0 ? -1 : std::min(answering, d);
}

bool HasControlCharacters(const QString& text)
{
    // The direction marks belong to Unicode's format category, not its control category, so they
    // are listed by value.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Other_Control || u == 0x200e || u == 0x200f
            || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069))
            return true;
    }
    return false;
}

namespace {

// Every text of an entry field within its limits (RecordFields).
bool textsAreValid(const TestRecord& r, QString* why)
{
    for (const RecordField& f : TableFields()) {
        if (f.kind != FieldKind::Text || f.entryLimit == 0)
            continue;
        // The length counts UTF-16 units, so a character beyond the basic plane takes two of the
        // limit.
        const QString t = f.cell(r);
        if (t.size() < f.leastLength || t.size() > f.entryLimit || HasControlCharacters(t)) {
            *why = ResultsWords::tr("a text is empty, too long or holds control characters");
            return false;
        }
    }
    return true;
}

} // namespace

bool UnfinishedRecordIsValid(const TestRecord& r, QString* why)
{
    if (!textsAreValid(r, why))
        return false;
    if (r.answered < 0 || r.answered >= Resource::ItemCount || !r.started.isValid()) {
        *why = ResultsWords::tr("not the record of a test not completed");
        return false;
    }
    for (int i = 0; i < Resource::ItemCount; ++i) {
        const int rating = r.ratings[size_t(i)];
        // With `answered` 3, the first three ratings must be 1 to 5 and the fourth onwards 0.
        if (i < r.answered ? rating < 1 || rating > 5 : rating != 0) {
            *why = ResultsWords::tr("the rating of %1 is %2, not 1 to 5")
                       .arg(ItemId(i + 1))
                       .arg(rating);
            return false;
        }
    }
    return true;
}

bool RecordIsValid(const TestRecord& r, QString* why)
{
    if (r.answered != Resource::ItemCount) {
        *why = ResultsWords::tr("the record of a test not completed");
        return false;
    }
    if (!textsAreValid(r, why))
        return false;
    for (int i = 0; i < Resource::ItemCount; ++i)
        if (r.ratings[size_t(i)] < 1 || r.ratings[size_t(i)] > 5) {
            *why = ResultsWords::tr("the rating of %1 is %2, not 1 to 5")
                       .arg(ItemId(i + 1))
                       .arg(r.ratings[size_t(i)]);
            return false;
        }
    // The sums are made anew on a copy, after the ratings have passed, and the caller's record
    // stays as it is.
    TestRecord scored = r;
    scored.computeSums();
    if (scored.scaleSums != r.scaleSums || scored.profileSums != r.profileSums) {
        *why = ResultsWords::tr("the sums do not follow from the ratings");
        return false;
    }
    if (!r.started.isValid() || !r.completed.isValid()) {
        *why = ResultsWords::tr("the times are not times");
        return false;
    }
    // The times are written to the second; files of version 1.00 had the duration from
    // the times to the millisecond, which may be one less than their written difference;
    // a test shorter than a second counts as one.
    const qint64 written = r.completed.toSecsSinceEpoch() - r.started.toSecsSinceEpoch();
    // From 10:00:00.900 to 10:00:10.100 the written difference is 10, but 9.2 s passed, so 9 is
    // accepted as well.
    const qint64 d = r.durationSeconds();
    const bool follows
        = written >= 0 && (d == written || d == written - 1 || (written == 0 && d == 1));
    // A set clock lifts only the tie to the times; the range from 0 to LongestTestSeconds still
    // holds.
    if (d < 0 || d > LongestTestSeconds || (!r.clockJumped && !follows)) {
        *why = ResultsWords::tr("the duration %1 does not follow from the start and completion")
                   .arg(d);
        return false;
    }
    const qint64 a = r.answeringSeconds;
    // -1 stands for unknown. Without an interruption there is no break to leave out, so a known
    // time must equal the duration.
    if (a < -1 || a > d || (!r.interrupted && a >= 0 && a != d)) {
        *why = ResultsWords::tr("the time spent answering does not fit the test's times");
        return false;
    }
    // A test taken up again is an interrupted one, taken up between its start and its end
    // (unless the clock was set).
    if (r.resumed.isValid()
        && (!r.interrupted
            || (!r.clockJumped && (r.resumed < r.started || r.resumed > r.completed)))) {
        *why = ResultsWords::tr("the test's resumption does not fit its times");
        return false;
    }
    return true;
}
