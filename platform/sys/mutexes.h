// Named mutexes. One is recursive, is owned by a thread, is freed when that thread or its process
// ends, and exists for as long as any handle to it is open. Take it with WaitForSingleObject.
#pragma once

#include "platform/sys/errors.h"

#include <atomic>
#include <memory>
#include <string_view>

namespace kn {

enum class MutexScope {
    Machine, // every process of this root
    Process, // this process only; costs no system call
};

namespace sys {

class MutexHandle;

// What a mutex's takers change without a lock: the owning thread's id (0 when free), how often it has
// taken the mutex, and how many threads wait for it on the lock. Only the owner changes the depth.
struct MutexState {
    explicit MutexState(bool hasFile) : hasFile(hasFile) {}

    std::atomic<DWORD> owner = 0;
    int depth = 0;
    std::atomic<int> waiting = 0;
    const bool hasFile; // machine scope: the first take and the last give also lock a file
};

// The calling thread's id once the thread frees the mutexes it owns when it ends; 0 before its first take.
[[gnu::tls_model("initial-exec")]] extern thread_local constinit DWORD mutexTaker;

} // namespace sys

// A mutex's handle looked up once, for a caller that takes and gives the mutex on each of its own calls:
// Wait and Release do what WaitForSingleObject and ReleaseMutex do with the handle. The mutex stays open
// for it after the handle is closed.
//
// Taking a free mutex of this process, taking one again and giving it back are inline and call nothing:
// one compare-exchange to take, one exchange to give. The rest goes out of line.
class ResolvedMutex {
public:
    ResolvedMutex() = default;
    explicit ResolvedMutex(HANDLE mutex);

    explicit operator bool() const { return state_ != nullptr; }

    DWORD Wait(DWORD milliseconds) const
    {
        if (state_) {
            const DWORD self = sys::mutexTaker;
            DWORD free = 0;
            if (self != 0 && state_->owner.load(std::memory_order_relaxed) == self) {
                ++state_->depth;
                return WAIT_OBJECT_0;
            }
            if (self != 0 && !state_->hasFile &&
                state_->owner.compare_exchange_strong(free, self, std::memory_order_seq_cst)) {
                state_->depth = 1;
                return WAIT_OBJECT_0;
            }
        }
        return SlowWait(milliseconds);
    }

    bool Release() const
    {
        if (state_) {
            const DWORD self = sys::mutexTaker;
            if (self != 0 && state_->owner.load(std::memory_order_relaxed) == self) {
                if (state_->depth > 1) {
                    --state_->depth;
                    return true;
                }
                if (!state_->hasFile) {
                    state_->depth = 0;
                    // Against a waiter: either its count is seen here, or its claim sees the mutex free.
                    state_->owner.store(0, std::memory_order_seq_cst);
                    if (state_->waiting.load(std::memory_order_seq_cst) != 0)
                        WakeWaiter();
                    return true;
                }
            }
        }
        return SlowRelease();
    }

private:
    DWORD SlowWait(DWORD milliseconds) const;
    bool SlowRelease() const;
    void WakeWaiter() const;

    std::shared_ptr<sys::MutexHandle> mutex_;
    sys::MutexState* state_ = nullptr; // the mutex's, which mutex_ keeps alive; null without one
};

} // namespace kn

// Names are case-sensitive. An empty one makes a mutex that nobody else can open.
// Creating opens the mutex when it exists; neither call takes it.
HANDLE CreateMutex(std::string_view name, kn::MutexScope scope = kn::MutexScope::Machine);
HANDLE OpenMutex(std::string_view name, kn::MutexScope scope = kn::MutexScope::Machine);
bool ReleaseMutex(HANDLE mutex);
