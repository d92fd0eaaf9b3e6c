#include "platform/sys/internal/clock.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace {

constexpr long kNanosecondsPerMillisecond = 1'000'000;

std::mutex setMoments;
std::vector<int64_t> moments;
size_t nextMoment = 0;

// The next of the moments a test set, if it set any.
bool SetMoment(int64_t& seconds)
{
    const std::scoped_lock lock(setMoments);
    if (moments.empty())
        return false;
    seconds = moments[nextMoment++ % moments.size()];
    return true;
}

} // namespace

SYSTEMTIME kn::LocalTimeOf(int64_t secondsSince1970)
{
    const time_t seconds = secondsSince1970;
    tm parts{};
    localtime_r(&seconds, &parts);
    return {WORD(parts.tm_year + 1900), WORD(parts.tm_mon + 1), WORD(parts.tm_wday), WORD(parts.tm_mday),
            WORD(parts.tm_hour),        WORD(parts.tm_min),     WORD(parts.tm_sec),  0};
}

kn::ScopedClock::ScopedClock(std::vector<int64_t> set)
{
    const std::scoped_lock lock(setMoments);
    moments = std::move(set);
    nextMoment = 0;
}

kn::ScopedClock::~ScopedClock()
{
    const std::scoped_lock lock(setMoments);
    moments.clear();
}

SYSTEMTIME GetLocalTime()
{
    if (int64_t seconds; SetMoment(seconds))
        return kn::LocalTimeOf(seconds);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    SYSTEMTIME time = kn::LocalTimeOf(now.tv_sec);
    time.wMilliseconds = WORD(now.tv_nsec / kNanosecondsPerMillisecond);
    return time;
}

uint64_t GetTickCount64()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * uint64_t{1000} + now.tv_nsec / kNanosecondsPerMillisecond;
}
