// The time of day, and a clock for intervals.
#pragma once

#include "platform/sys/types.h"

#include <cstdint>
#include <vector>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 to 12
    WORD wDayOfWeek; // 0 is Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

SYSTEMTIME GetLocalTime();
// Milliseconds that only go forward. Cheap enough to ask for every record; a few of them coarse.
uint64_t GetTickCount64();

namespace kn {

SYSTEMTIME LocalTimeOf(int64_t secondsSince1970);

// For tests: until the end of the scope, GetLocalTime answers these moments (seconds since 1970, read in the
// local zone) one a call, beginning again after the last.
class ScopedClock {
public:
    explicit ScopedClock(std::vector<int64_t> moments);
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
    ~ScopedClock();
};

} // namespace kn
