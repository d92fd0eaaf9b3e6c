// A request from outside that the program end, as the session sends one as it ends: the signal is told to a
// thread of its own through a pipe, since a signal handler may do little more, and the thread posts the call.

#include "platform/gui/windows.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

int told = -1;

// The code it interrupts may be about to read errno.
void Tell(int)
{
    const int kept = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(told, &byte, 1);
    errno = kept;
}

} // namespace

void PostCallOnEndRequest(std::function<void()> call)
{
    int ends[2];
    if (told != -1 || pipe2(ends, O_CLOEXEC) != 0)
        return;
    told = ends[1];
    std::thread([heard = ends[0], call = std::move(call)] {
        char byte = 0;
        while (read(heard, &byte, 1) == 1)
            PostCall(call);
    }).detach();
    struct sigaction action {};
    action.sa_handler = Tell;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}
