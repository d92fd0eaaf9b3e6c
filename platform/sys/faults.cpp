/*
 * Makes a chosen disk operation fail, be skipped or kill the process at its nth call. A
 * ScopedFault sets the plan that all threads share, and FaultAt counts the matching calls against
 * it, so only one plan can be in force at a time.
 */
#include "platform/sys/detail/faults.h"

#include "platform/sys/detail/host.h"

#include <atomic>
#include <csignal>

namespace kn {

namespace {

struct Fault {
    DiskOperation operation;
    int n;
    FaultEffect effect;
    DWORD error;
};

Fault fault;
std::atomic<bool> armed;
std::atomic<int> seen;

} // namespace

ScopedFault::ScopedFault(DiskOperation operation, int n, FaultEffect effect, DWORD error)
{
    // The plan and the count are set before arming, because FaultAt reads them once it sees the
    // flag.
    fault = {operation, n, effect, error};
    seen = 0;
    armed = true;
}

ScopedFault::~ScopedFault()
{
    armed = false;
}

bool ScopedFault::Struck() const
{
    return seen >= fault.n;
}

int ScopedFault::Count() const
{
    return seen;
}

std::optional<FaultEffect> sys::FaultAt(DiskOperation operation)
{
    if (!armed || operation != fault.operation)
        return std::nullopt;
    const int number = ++seen;
    const bool lasts = fault.effect == FaultEffect::FailFromOn || fault.effect == FaultEffect::Skip;
    // With n = 3, calls 1 and 2 pass and call 3 is struck; call 4 is struck only for FailFromOn
    // and Skip.
    if (number < fault.n || (number > fault.n && !lasts))
        return std::nullopt;
    if (fault.effect == FaultEffect::Kill)
        std::raise(SIGKILL);
    if (fault.effect != FaultEffect::Skip)
        SetLastError(fault.error);
    return fault.effect;
}

} // namespace kn
