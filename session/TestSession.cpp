/*
 * Leads one test through its items in order. After begin or resume sets the position, choose and
 * confirm carry it forward until the last item, when confirm emits the finished record. Each
 * rating goes both to the scoring and to ratings_, which record and ChosenRating read. A valid
 * resumed_ marks a test taken up again and decides how confirm settles the durations.
 */
#include "session/TestSession.h"

#include <cstdlib>

TestSession::TestSession(QObject* parent)
    : QObject(parent)
{
}

void TestSession::setSubject(const QString& code, const QString& name)
{
    head_.subjectCode = code;
    head_.subjectName = name;
}

void TestSession::setOperator(const QString& name, const QString& programVersion)
{
    head_.operatorName = name;
    head_.programVersion = programVersion;
}

void TestSession::begin()
{
    head_.started = now();
    sittingBegan_ = elapsed_();
    // A null resumed_ makes confirm treat the test as one sitting. Earlier ratings are cleared by
    // reset, not here.
    resumed_ = {};
    itemNumber_ = 1;
    statementNumber_ = 1;
    emit begun(record());
}

void TestSession::choose(int rating)
{
    results_.RecordRating(itemNumber_, rating);
    if (itemNumber_ >= 1 && itemNumber_ <= Resource::ItemCount)
        ratings_[itemNumber_] = rating;
    emit ratingChosen(itemNumber_, rating);
}

bool TestSession::confirm()
{
    // Emitted before the number moves on, so listeners that ask for ItemNumber still get the
    // confirmed item.
    emit itemConfirmed(itemNumber_);
    itemNumber_ = itemNumber_ + 1;
    if (itemNumber_ <= Resource::ItemCount) {
        statementNumber_ = Resource::StatementOfItem(itemNumber_);
        return false;
    }
    // Must precede record(), which copies the sums out of results_.
    results_.ComputeScores();
    TestRecord r = record();
    const qint64 sitting = sittingMilliseconds();
    if (resumed_.isValid()) {
        // The sitting's two written instants (taken up, completed) against what the
        // monotonic clock measured between them: a difference says the wall clock was
        // set. The sittings before are the journal's to add (SettleDurations with them,
        // when the record is kept).
        r.interrupted = true;
        // Taken up at 10:00 and completed at 10:30 by the wall clock, with 600000 ms measured, the
        // difference is 1200000 ms.
        r.clockJumped = std::abs(resumed_.msecsTo(r.completed) - sitting) > ClockJumpMilliseconds;
        SettleDurations(&r, -1, sitting / 1000);
    } else {
        SettleDurations(&r, sitting);
    }
    emit completed(r);
    return true;
}

void TestSession::resume(const TestRecord& partial, int confirmed, int pendingRating)
{
    setSubject(partial.subjectCode, partial.subjectName);
    results_ = Scoring();
    ratings_ = {};
    for (int item = 1; item <= confirmed; ++item) {
        // Items count from 1 and partial.ratings from 0: item 1 is read from index 0.
        results_.RecordRating(item, partial.ratings[size_t(item - 1)]);
        ratings_[item] = partial.ratings[size_t(item - 1)];
    }
    head_.started = partial.started;
    resumed_ = now();
    sittingBegan_ = elapsed_();
    itemNumber_ = confirmed + 1;
    statementNumber_ = Resource::StatementOfItem(itemNumber_);
    if (pendingRating >= 1 && pendingRating <= 5) {
        results_.RecordRating(itemNumber_, pendingRating);
        ratings_[itemNumber_] = pendingRating;
    }
}

void TestSession::reset()
{
    setSubject({}, {});
    itemNumber_ = 0;
    statementNumber_ = 0;
    results_ = Scoring();
    ratings_ = {};
    head_.started = resumed_ = {};
}

int TestSession::ChosenRating(int item) const
{
    return item >= 1 && item <= Resource::ItemCount ? ratings_[item] : 0;
}

TestRecord TestSession::record() const
{
    TestRecord r;
    // Assigns the head part alone; the other fields are filled below.
    static_cast<TestHead&>(r) = head_;
    r.resumed = resumed_;
    r.completed = now();
    for (int item = 1; item <= Resource::ItemCount; ++item)
        r.ratings[size_t(item - 1)] = ratings_[item];
    r.setSumsFrom(results_);
    return r;
}
