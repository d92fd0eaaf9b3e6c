/*
 * Forks real processes for tests and collects their exit codes, with a counting eventfd to order
 * them and probes of /proc to look at them. A child runs its function and leaves through _exit;
 * the parent reaps it once and keeps the answer, so Wait, HasEnded and Kill may follow each other
 * in any order. RunBuiltProgram wraps an exec in such a child, which keeps its changes to streams
 * and environment out of the test.
 */
#include "tests/support/child.h"

#include "tests/support/root.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace kn::test {

namespace {

// An exception must not carry the child back into the parent's test.
[[noreturn]] void RunChild(const std::function<int()>& body) noexcept
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int code = body();
    // _exit runs no exit handlers or static destructors, which belong to the parent, and so
    // flushes no stdio buffer either.
    std::fflush(nullptr);
    _exit(code);
}

} // namespace

Child::Child(const std::function<int()>& body)
{
    // Text still buffered here would be copied by the fork and printed twice.
    std::fflush(nullptr);
    id_ = fork();
    if (id_ < 0)
        throw std::runtime_error("cannot fork");
    if (id_ == 0)
        RunChild(body);
}

// The moved-from object gets a result of 0, so its destructor neither kills nor waits for the
// process that now belongs to this one.
Child::Child(Child&& other) noexcept : id_(other.id_), result_(std::exchange(other.result_, 0)) {}

Child::~Child()
{
    Kill();
}

int Child::Wait()
{
    if (!result_) {
        int status = 0;
        while (waitpid(id_, &status, 0) < 0 && errno == EINTR) {
        }
        result_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    return *result_;
}

bool Child::HasEnded()
{
    int status = 0;
    if (!result_ && waitpid(id_, &status, WNOHANG) == id_)
        result_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return result_.has_value();
}

void Child::Kill()
{
    if (!result_)
        kill(id_, SIGKILL);
    Wait();
}

Event::Event() : descriptor_(eventfd(0, EFD_SEMAPHORE | EFD_CLOEXEC | EFD_NONBLOCK)) {}

Event::~Event()
{
    close(descriptor_);
}

void Event::Set() const
{
    eventfd_write(descriptor_, 1);
}

void Event::Wait() const
{
    constexpr int kPatience = 60'000;
    // The descriptor does not block, so poll does the waiting and can time out. Another process
    // may take the count between poll and read; then the loop waits again.
    for (eventfd_t value; eventfd_read(descriptor_, &value) != 0;) {
        pollfd ready{descriptor_, POLLIN};
        if (poll(&ready, 1, kPatience) == 0)
            throw std::runtime_error("the event never came");
    }
}

void WaitForever()
{
    for (;;)
        pause();
}

int RunBuiltProgram(std::vector<std::string> arguments, const std::string& errorFile,
                    const std::function<void()>& prepare)
{
    return Child([&] {
               if (!std::freopen(errorFile.c_str(), "w", stderr))
                   return -1;
               unsetenv("DISPLAY");
               if (prepare)
                   prepare();
               std::vector<char*> pointers;
               for (std::string& argument : arguments)
                   pointers.push_back(argument.data());
               pointers.push_back(nullptr);
               execv((BuildFolder() / "bin" / arguments[0]).c_str(), pointers.data());
               // Reached only when execv fails. An exit status keeps eight bits, so the caller
               // sees 254 for this and 255 for the -1 above.
               return -2;
           })
        .Wait();
}

bool WaitsIn(int process, long call, std::optional<long> descriptor)
{
    std::ifstream calls("/proc/" + std::to_string(process) + "/syscall");
    long number = -1, first = -1;
    // The file starts with the call's number in decimal and its arguments in hexadecimal; a
    // process that is running shows a word instead, and the read fails.
    if (!(calls >> number) || number != call)
        return false;
    return !descriptor || (calls >> std::hex >> first && first == *descriptor);
}

std::vector<std::string> HostTexts(unsigned long process, const char* what)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/" + what, std::ios::binary);
    std::vector<std::string> texts;
    for (std::string text; std::getline(file, text, '\0');)
        texts.push_back(text);
    return texts;
}

bool MountReadOnly(const std::string& hostFolder)
{
    // Read before unshare, since the new user namespace has no mapping for these ids until uid_map
    // and gid_map are written.
    const auto uid = getuid();
    const auto gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    const auto put = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        out.close();
        return !out.fail();
    };
    // The order matters: an unprivileged process may write gid_map only after denying setgroups,
    // private propagation keeps the mounts from reaching the host, and a bind mount becomes
    // read-only only by a remount.
    return put("/proc/self/setgroups", "deny") &&
           put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(hostFolder.c_str(), hostFolder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
           mount(nullptr, hostFolder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace kn::test
