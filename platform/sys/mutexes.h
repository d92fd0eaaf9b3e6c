// Named mutexes. One is recursive, is owned by a thread, is freed when that thread or its process
// ends, and exists for as long as any handle to it is open. Take it with WaitForSingleObject.
#pragma once

#include "platform/sys/errors.h"

#include <memory>
#include <string_view>

namespace kn {

enum class MutexScope {
    Machine, // every process of this root
    Process, // this process only; costs no system call
};

namespace sys {
class MutexHandle;
}

// A mutex's handle looked up once, for a caller that takes and gives the mutex on each of its own calls:
// Wait and Release do what WaitForSingleObject and ReleaseMutex do with the handle. The mutex stays open
// for it after the handle is closed.
class ResolvedMutex {
public:
    ResolvedMutex() = default;
    explicit ResolvedMutex(HANDLE mutex);

    explicit operator bool() const { return mutex_ != nullptr; }
    DWORD Wait(DWORD milliseconds) const;
    bool Release() const;

private:
    std::shared_ptr<sys::MutexHandle> mutex_;
};

} // namespace kn

// Names are case-sensitive. An empty one makes a mutex that nobody else can open.
// Creating opens the mutex when it exists; neither call takes it.
HANDLE CreateMutex(std::string_view name, kn::MutexScope scope = kn::MutexScope::Machine);
HANDLE OpenMutex(std::string_view name, kn::MutexScope scope = kn::MutexScope::Machine);
bool ReleaseMutex(HANDLE mutex);
