// The time of day, and a clock for intervals.
#pragma once

#include "platform/sys/types.h"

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

} // namespace kn
