// Named mutexes. One is recursive, is owned by a thread, is freed when that thread or its process
// ends, and exists for as long as any handle to it is open. Take it with WaitForSingleObject.
#pragma once

#include "platform/sys/errors.h"

#include <string_view>

namespace kn {

enum class MutexScope {
    Machine, // every process of this root
    Process, // this process only; costs no system call
};

} // namespace kn

// Names are case-sensitive. An empty one makes a mutex that nobody else can open.
// Creating opens the mutex when it exists; neither call takes it.
HANDLE CreateMutex(std::string_view name, kn::MutexScope scope = kn::MutexScope::Machine);
HANDLE OpenMutex(std::string_view name, kn::MutexScope scope = kn::MutexScope::Machine);
bool ReleaseMutex(HANDLE mutex);
