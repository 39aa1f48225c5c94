#pragma once

#include <QDateTime>

#include <functional>

// The wall clock the program reads, the station's local time with its offset: the
// session's (TestSession::now), which the parts that need "now" are given, and which a
// test sets to the time it lives in. Durations are never measured on it (a monotonic
// clock measures them); it gives the times that are written.
using WallClock = std::function<QDateTime()>;

// The station's own clock, where nothing else is set.
inline QDateTime StationNow()
{
    return QDateTime::currentDateTime();
}
