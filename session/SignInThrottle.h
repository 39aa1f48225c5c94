#pragma once

#include <QDeadlineTimer>
#include <QString>

// The slowing of wrong sign-ins: nothing for the first two, then 1, 2, 4 ... seconds
// before the next attempt is checked, at most 30. Never a lock-out. Every check of the
// operator's password goes through it (the sign-in and a station's way out). Kept in a
// file (`keepIn`), the count and the wait outlive the program: a station that starts
// the program anew after each attempt slows the guesses as much as one program would.
class SignInThrottle {
public:
    // The wait after `failures` wrong sign-ins in a row.
    static int WaitSeconds(int failures);

    // Reads the count and the wait that were kept in `file`, and keeps them there from
    // now on. A file that cannot be read counts as no wrong sign-in.
    void keepIn(const QString& file);

    // A wrong sign-in; the wait it brings begins now.
    void noteFailure();
    // A right one: the count starts again.
    void reset();
    // The wrong sign-ins in a row so far.
    int failures() const { return failures_; }
    // Whether an attempt must still wait, and how many seconds are left (rounded up).
    bool waiting() const { return !deadline_.hasExpired(); }
    qint64 secondsLeft() const;

private:
    void save() const;

    int failures_ = 0;
    QDeadlineTimer deadline_; // expired: no wait
    QString file_;
};
