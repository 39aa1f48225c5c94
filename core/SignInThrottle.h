#pragma once

#include <QDeadlineTimer>

// The slowing of wrong sign-ins: nothing for the first two, then 1, 2, 4 ... seconds
// before the next attempt is checked, at most 30. Never a lock-out.
class SignInThrottle {
public:
    // The wait after `failures` wrong sign-ins in a row.
    static int WaitSeconds(int failures);

    // A wrong sign-in; the wait it brings begins now.
    void noteFailure();
    // A right one: the count starts again.
    void reset() { failures_ = 0; }
    // Whether an attempt must still wait, and how many seconds are left (rounded up).
    bool waiting() const { return !deadline_.hasExpired(); }
    qint64 secondsLeft() const;

private:
    int failures_ = 0;
    QDeadlineTimer deadline_; // expired: no wait
};
