// What std::thread does not give: small thread ids, and a way to end a thread from deep inside it.
#pragma once

#include "platform/sys/types.h"

// Never 0.
DWORD GetCurrentThreadId();

namespace kn {

// Whether this is the thread that the process began with.
bool OnMainThread();

} // namespace kn

// Ends the calling worker thread without unwinding it: no destructor of its locals runs, so no
// "noexcept" or "catch" can get in the way. The named mutexes that it owns are freed, and joining it
// returns.
[[noreturn]] void ExitThread();

// 0 only yields.
void Sleep(DWORD milliseconds);
