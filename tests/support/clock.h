// Moments of the local clock, for kn::ScopedClock.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

namespace kn::test {

// Seconds since 1970 of a moment told in the local zone.
inline int64_t LocalMoment(int year, int month, int day, int hour, int minute, int second)
{
    tm parts{.tm_sec = second,
             .tm_min = minute,
             .tm_hour = hour,
             .tm_mday = day,
             .tm_mon = month - 1,
             .tm_year = year - 1900,
             .tm_isdst = -1};
    return mktime(&parts);
}

// The last second of 2026 and one of 2027, by turns: each time the clock is read twice, midnight passes
// between the readings.
inline std::vector<int64_t> MidnightPassing()
{
    return {LocalMoment(2026, 12, 31, 23, 59, 59), LocalMoment(2027, 1, 1, 0, 0, 1)};
}

} // namespace kn::test
