// Real second processes for tests, and events to order them by.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kn::test {

// A child's exit code: 0 where it found what it checked, else 1 after saying `otherwise` on the error stream.
inline int ExitCode(bool found, const std::string& otherwise)
{
    if (found)
        return 0;
    std::fprintf(stderr, "%s\n", otherwise.c_str());
    return 1;
}

// Runs a function in a forked copy of the test; its answer is the exit code.
// A fork shares the open files, locks and mutexes of its parent and has none of its threads or windows:
// start a child before the parent has any of those, and hold it back with an Event.
class Child {
public:
    static constexpr int kKilled = 128 + 9;

    explicit Child(const std::function<int()>& body);
    Child(Child&& other) noexcept;
    // Kills a child that still runs.
    ~Child();

    int Id() const { return id_; }
    // The exit code, or 128 plus the signal that ended it.
    int Wait();
    // Without waiting; then Wait answers at once.
    bool HasEnded();
    void Kill();

private:
    int id_;
    std::optional<int> result_;
};

// Counts: every Wait takes one Set, from any process forked after the event was made.
class Event {
public:
    Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    void Set() const;
    // Throws when nothing comes for a minute.
    void Wait() const;

private:
    int descriptor_;
};

// Runs a program of the build tree's bin/, named by argument 0, without a display and with its standard
// error in that host file. What `prepare` does to the process comes first. Answers the exit code.
int RunBuiltProgram(std::vector<std::string> arguments, const std::string& errorFile,
                    const std::function<void()>& prepare = {});

// Whether a process sleeps in that system call (a number of <sys/syscall.h>), on that descriptor where one is
// given: what a test waits for before it changes what the process is waiting to read.
bool WaitsIn(int process, long call, std::optional<long> descriptor = std::nullopt);

// What a process of this machine was started with ("cmdline") or has in its environment ("environ").
std::vector<std::string> HostTexts(unsigned long process, const char* what);

// Makes a host folder, for this process alone and from now on, what a write-protected medium is: a read-only
// bind mount in mount and user namespaces of its own. Only a process with one thread may ask, as a Child
// does; false where the system gives no such namespaces.
bool MountReadOnly(const std::string& hostFolder);

// For a child that is there to be killed.
[[noreturn]] void WaitForever();

} // namespace kn::test
