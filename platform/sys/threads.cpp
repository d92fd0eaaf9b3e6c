#include "platform/sys/internal/threads.h"

#include "platform/sys/detail/thread_end.h"

#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// Every named mutex asks for it on every take, so it is kept where the thread finds it in one load.
[[gnu::tls_model("initial-exec")]] static thread_local DWORD currentThreadId = 0;

DWORD GetCurrentThreadId()
{
    if (currentThreadId == 0)
        currentThreadId = gettid();
    return currentThreadId;
}

// Not by thread id, which a fork changes.
static const std::thread::id kMainThread = std::this_thread::get_id();

bool kn::OnMainThread()
{
    return std::this_thread::get_id() == kMainThread;
}

void ExitThread()
{
    kn::sys::AbandonMutexes();
    // Not pthread_exit, which unwinds.
    for (;;)
        syscall(SYS_exit, 0);
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
