/*
 * Turns a run of failures into a deadline and reads it back in whole seconds.
 */
#include "SignInThrottle.h"

#include <algorithm>
#include <chrono>

int SignInThrottle::WaitSeconds(int failures)
{
    // Eight failures shift by 5, and 32 is cut to 30; the inner cap keeps the shift small however
    // long the run.
    return failures < 3 ? 0 : std::min(1 << std::min(failures - 3, 5), 30);
}

void SignInThrottle::noteFailure()
{
    if (const int seconds = WaitSeconds(++failures_); seconds > 0)
        deadline_.setRemainingTime(std::chrono::seconds(seconds));
}

qint64 SignInThrottle::secondsLeft() const
{
    return waiting() ? (deadline_.remainingTime() + 999) / 1000 : 0;
}
