#pragma once

#include "content/OneBased.h"
#include "content/Resource.h"
#include "content/Scoring.h"
#include "record/TestRecord.h"
#include "record/WallClock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <optional>

// The test from the begin-test action to its record, without a window: the item being
// answered and its statement, the ratings chosen (one copy) with their answer codes, the
// subject's entries, the times from one clock; and an interrupted test taken up again.
// The window turns keys and clicks into its calls and shows what it says; the journal
// follows its signals, and so do the screen reader's notes and the faces painted ahead.
//
// It keeps the test controller's rules: the next-item action moves on whatever screen
// the window shows (the About box's repeated pass relies on it), and a choice is
// recorded for the current item, replacing any before.
class TestSession : public QObject {
    Q_OBJECT

public:
    using Clock = WallClock;

    explicit TestSession(QObject* parent = nullptr);

    // The clock the start and the completion are read from; tests set their own, which
    // then also measures the test's duration (as if nobody set it) until they set a
    // monotonic clock of their own.
    void setClock(Clock clock)
    {
        now_ = std::move(clock);
        elapsed_ = [now = now_] { return now().toMSecsSinceEpoch(); };
    }
    QDateTime now() const { return now_(); }
    // The clock that durations are measured on, in milliseconds: one that nobody sets
    // (the system's monotonic clock), whatever the wall clock does.
    using Monotonic = std::function<qint64()>;
    void setMonotonicClock(Monotonic clock) { elapsed_ = std::move(clock); }
    // The milliseconds of the sitting under way (since the begin-test action, or since
    // the test was taken up again), on the monotonic clock.
    qint64 sittingMilliseconds() const { return elapsed_() - sittingBegan_; }

    // Who takes the test and who gives it, as the record names them.
    void setSubject(const QString& code, const QString& name);
    void setOperator(const QString& name, const QString& programVersion);
    QString subjectCode() const { return head_.subjectCode; }
    QString subjectName() const { return head_.subjectName; }

    // The begin-test action: item 1 of statement 1, started now.
    void begin();
    // The rating chosen for the current item.
    void choose(int rating);
    // The current item confirmed: the next one, or (after item 112) the completion,
    // when the sums are computed; true then.
    bool confirm();
    // Takes up an interrupted test: the subject, the start and the ratings of items
    // 1..confirmed; the test goes on at the next item, with `pendingRating` (0 for none)
    // chosen for it again. No signal: nothing new has been chosen.
    void resume(const TestRecord& partial, int confirmed, int pendingRating);
    // No test and no subject, as before the first (the operator stays).
    void reset();

    qint32 ItemNumber() const { return itemNumber_; }
    qint32 StatementNumber() const { return statementNumber_; }
    const Scoring& Results() const { return results_; }
    // The rating chosen for an item (1..112), 0 for none.
    int ChosenRating(int item) const;
    // The record as it stands: completed now, with the sums computed so far. The record
    // that `completed` gives has its durations settled too (SettleDurations).
    TestRecord record() const;

signals:
    // With the record's head: who and when.
    void begun(const TestRecord& head);
    void ratingChosen(int item, int rating);
    void itemConfirmed(int item);
    // The test is complete; its record.
    void completed(const TestRecord& record);

private:
    Clock now_ = StationNow;
    Monotonic elapsed_ = [] {
        static const QElapsedTimer since = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return since.elapsed();
    };
    qint64 sittingBegan_ = 0; // on elapsed_
    TestHead head_; // who, and the begin-test action
    qint32 itemNumber_ = 0;
    qint32 statementNumber_ = 0;
    Scoring results_; // Answers, ScaleSums, ProfileSums
    OneBased<qint32, Resource::ItemCount> ratings_{}; // the rating 1..5 behind each answer
    QDateTime resumed_;
};
