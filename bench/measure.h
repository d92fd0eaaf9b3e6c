// A figure is our time over a reference's time, the median of runs that alternate, so that the
// machine's speed and its passing load cancel out.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <source_location>
#include <vector>

namespace kn::bench {

template <class Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sets up what it needs, and answers the seconds that the work itself took.
using Run = std::function<double()>;

// Prints "name ratio target" and answers the ratio; a target of 0 prints as "-", for a figure that is only
// there to compare.
inline double Figure(const char* name, double target, const Run& ours, const Run& reference, int runs = 5)
{
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const double ourSeconds = ours();
        ratios.push_back(ourSeconds / reference());
    }
    std::ranges::sort(ratios);
    const double ratio = ratios[ratios.size() / 2];
    if (target > 0)
        std::printf("%s %.2f %.2f\n", name, ratio, target);
    else
        std::printf("%s %.2f -\n", name, ratio);
    std::fflush(stdout);
    return ratio;
}

// Ends the benchmark at once where a step of it failed, and tells where: a figure of a run that went wrong
// would mean nothing. It aborts rather than throws: no benchmark catches, so a throw would end in terminate
// all the same, only later and without the place.
inline void Require(bool ok, std::source_location where = std::source_location::current())
{
    if (ok)
        return;
    std::fprintf(stderr, "%s:%u: a step of the benchmark failed\n", where.file_name(),
                 static_cast<unsigned>(where.line()));
    std::abort();
}

// Keeps the compiler from dropping the work that made a value.
template <class Value>
void Keep(const Value& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

} // namespace kn::bench
