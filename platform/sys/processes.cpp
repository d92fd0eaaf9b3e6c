/*
 * Starts child programs and answers what the running process can tell of itself. CreateProcess and
 * StartHostProgram both end in Spawn, which fills a pipe with the child's input, builds its
 * environment and puts the new process id behind a handle. Each such handle leads to a Process,
 * whose background thread collects the exit code that waits and GetExitCodeProcess read later.
 * Arguments and input turn into UTF-8 on the way to a child, except those of StartHostProgram,
 * which arrive as UTF-8 already.
 */
#include "platform/sys/processes.h"

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/modules.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/detail/thread_end.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kn;
using namespace kn::sys;

namespace {

// Follows the shells: a child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
constexpr int kKilledBase = 128;

// A reader that has gone, such as the terminal of whoever started a background process, makes a write
// fail instead of ending the process in the middle of its work.
[[maybe_unused]] const bool kBrokenPipesIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

// A thread waits for each child, so that none is left a zombie whatever becomes of its handle.
class Process final : public Object {
public:
    // The id must be that of a child of this process that nothing else waits for, since its status
    // can be collected only once.
    explicit Process(pid_t id) : id_(id)
    {
        // The task copies the id and never touches the Process, so the object may be destroyed
        // while the child still runs.
        std::packaged_task reap([id] {
            int status = 0;
            Uninterrupted([&] { return waitpid(id, &status, 0); });
            // WEXITSTATUS means something only after a normal exit, so a signal is tested for
            // first. A normal exit keeps just the low eight bits: exit(256) reads as 0.
            return WIFSIGNALED(status) ? kKilledBase + WTERMSIG(status) : WEXITSTATUS(status);
        });
        // Taken before the task is moved into the thread, because the moved-from task has no
        // future left to give.
        exitCode_ = reap.get_future();
        std::thread(std::move(reap)).detach();
    }

    DWORD Wait(DWORD milliseconds) override
    {
        // INFINITE is a marker and not a length of time, so it must not reach wait_for.
        if (milliseconds == INFINITE)
            exitCode_.wait();
        else if (exitCode_.wait_for(std::chrono::milliseconds(milliseconds)) != std::future_status::ready)
            return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

    pid_t Id() const { return id_; }
    std::optional<int> ExitCode()
    {
        // Polls first, because get() on a running child would block. The future is a shared one,
        // so the code can be asked for again and again.
        return Wait(0) == WAIT_OBJECT_0 ? std::optional(exitCode_.get()) : std::nullopt;
    }

private:
    pid_t id_;
    std::shared_future<int> exitCode_;
};

// The pipe is filled and closed before the child exists, so neither side can block or be signalled.
Descriptor PipeHolding(std::string_view input)
{
    int ends[2];
    // Close-on-exec keeps both ends out of children that other threads start meanwhile. The copy
    // that Spawn puts on standard input loses the flag and so stays open in its own child.
    if (!Succeeded(pipe2(ends, O_CLOEXEC)))
        return {};
    Descriptor reading(ends[0]);
    const Descriptor writing(ends[1]);
    // The size is tested before the write: up to PIPE_BUF bytes fit an empty pipe, while more
    // could block with no reader yet. Empty input passes too, as 0 bytes written equals size 0.
    if (input.size() > PIPE_BUF || write(writing.Number(), input.data(), input.size()) != std::ssize(input)) {
        Fail(ERROR_INVALID_PARAMETER);
        return {};
    }
    // The writing end closes on return, so the child meets the end of input right after the last
    // byte.
    return reading;
}

std::vector<std::string> ChildEnvironment()
{
    // The "=" is part of the prefix, so a variable such as KNROOT2 is still copied. The old
    // entries of the two names are dropped because a name listed twice leaves it open which one
    // the child sees.
    const std::string root = "KNROOT=";
    const std::string folders = std::string(kFoldersVariable) + "=";
    std::vector<std::string> variables{root + HostRoot(), folders + CurrentFoldersText()};
    for (char** entry = environ; *entry; ++entry)
        if (const std::string_view variable = *entry;
            !variable.starts_with(root) && !variable.starts_with(folders))
            variables.emplace_back(variable);
    return variables;
}

// The pointers borrow from the strings, which must stay alive and unchanged until the spawn is
// over. The null at the end marks the end of the list for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

enum class Output { Shared, None };

// The list must not be empty: its first item is both the program to start and the child's argument
// 0.
HANDLE Spawn(std::vector<std::string> arguments, std::string_view input, bool detached, Output output)
{
    const Descriptor pipe = PipeHolding(input);
    if (!pipe)
        return INVALID_HANDLE_VALUE;

    // The child carries these actions out in the order in which they are added. Standard input
    // must be copied from the pipe before the last action closes every descriptor from 3 up, the
    // pipe included.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipe.Number(), STDIN_FILENO);
    if (output == Output::None) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    }
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    // A child inherits the signal mask of the thread that starts it. The empty set lets signals
    // reach it even when that thread has blocked some.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | (detached ? POSIX_SPAWN_SETSID : 0));

    pid_t id = 0;
    std::vector<std::string> environment = ChildEnvironment();
    const int error = posix_spawnp(&id, arguments[0].c_str(), &files, &attributes, Pointers(arguments).data(),
                                   Pointers(environment).data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns its error instead of setting errno. It is stored after the two destroy
    // calls, which might otherwise overwrite it.
    errno = error;
    return error == 0 ? AddObject(std::make_shared<Process>(id)) : FailWithErrno();
}

struct Arguments {
    std::vector<std::string> list;

    Arguments()
    {
        const std::string line = Descriptor("/proc/self/cmdline", O_RDONLY).ReadAll().value_or("");
        for (const std::string_view argument : Split(line, '\0'))
            list.push_back(FromUtf8(argument));
        // Each argument ends with a zero, so the last piece is none.
        list.resize(std::max<size_t>(list.size() - 1, 1));
        // For "kn", "a" the text splits into "kn", "a" and "", and the resize leaves two. At least
        // one item always remains, so this line has something to replace.
        list[0] = FileNameOf(GetModuleFileName());
    }
};

// Relative and empty entries are skipped, as are folders on no drive. If only /y lies on a drive,
// as C:\Y, then "bin:/x:/y" gives "C:\Y".
std::string DosSearchPath(std::string_view hostSearchPath)
{
    std::string joined;
    for (const std::string_view entry : Split(hostSearchPath, ':'))
        if (const std::string folder = entry.starts_with('/') ? DosPathOf(entry) : ""; !folder.empty())
            joined += (joined.empty() ? "" : ";") + folder;
    return joined;
}

} // namespace

const std::vector<std::string>& kn::ProcessArguments()
{
    return Immortal<Arguments>().list;
}

std::string kn::ReadStandardInputLine()
{
    std::string line;
    if (isatty(STDIN_FILENO))
        return line;
    // Reads a byte at a time so that nothing after the line is taken from later readers. A line
    // without an end stops at PIPE_BUF bytes, the most that Spawn hands over.
    for (char c; line.size() < PIPE_BUF && Uninterrupted([&] { return read(STDIN_FILENO, &c, 1); }) == 1 &&
                 c != '\n';)
        line += c;
    if (line.ends_with('\r'))
        line.pop_back();
    return FromUtf8(line);
}

// The child finds its standard input at its end at once, and shares this process's output although
// it has a session of its own.
HANDLE kn::StartHostProgram(const std::vector<std::string>& arguments)
{
    return arguments.empty() ? Fail(ERROR_INVALID_PARAMETER) : Spawn(arguments, "", true, Output::Shared);
}

namespace {

// Programs of the desktop that the host has under names of its own: the first of these on the PATH stands in.
struct StandIn {
    std::string_view program;
    std::vector<std::string_view> hostPrograms;
};

const StandIn kStandIns[] = {
    {"calc", {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}},
};

HANDLE StartStandIn(const ProcessStart& start)
{
    std::string_view name = FileNameOf(start.program);
    // "calc.exe" becomes "calc"; a name that is nothing but ".exe" stays as it is.
    if (name.size() > 4 && EqualNoCase(name.substr(name.size() - 4), ".exe"))
        name.remove_suffix(4);
    // Only a bare name qualifies: "C:\Tools\calc.exe" asks for one certain file and gets no
    // substitute.
    const auto standIn = std::ranges::find_if(kStandIns, [&](const StandIn& each) {
        return FolderOf(start.program).empty() && EqualNoCase(each.program, name);
    });
    if (standIn == std::end(kStandIns))
        return Fail(ERROR_FILE_NOT_FOUND);
    // A program that fails to start passes the turn to the next. Whatever the reasons were, the
    // caller sees ERROR_FILE_NOT_FOUND once all have failed.
    for (const std::string_view host : standIn->hostPrograms) {
        std::vector<std::string> arguments{std::string(host)};
        for (const std::string& argument : start.arguments)
            arguments.push_back(ToUtf8(argument));
        const HANDLE process = Spawn(std::move(arguments), ToUtf8(start.standardInput), start.detached,
                                     start.detached ? Output::None : Output::Shared);
        if (process != INVALID_HANDLE_VALUE)
            return process;
    }
    return Fail(ERROR_FILE_NOT_FOUND);
}

} // namespace

HANDLE CreateProcess(const ProcessStart& start)
{
    const auto file = FindModuleFile(start.program, ModuleKind::Program);
    if (!file)
        return StartStandIn(start);
    std::vector<std::string> arguments{*file};
    for (const std::string& argument : start.arguments)
        arguments.push_back(ToUtf8(argument));
    // A detached program has no console: what it writes reaches nobody's terminal or file.
    return Spawn(std::move(arguments), ToUtf8(start.standardInput), start.detached,
                 start.detached ? Output::None : Output::Shared);
}

DWORD GetProcessId(HANDLE handle)
{
    const auto process = FindObject<Process>(handle);
    return process ? process->Id() : 0;
}

// None also stands for a handle with no process behind it, so it does not prove that a child is
// running.
std::optional<int> GetExitCodeProcess(HANDLE handle)
{
    const auto process = FindObject<Process>(handle);
    return process ? process->ExitCode() : std::nullopt;
}

DWORD GetCurrentProcessId()
{
    return getpid();
}

void ExitProcess(int code)
{
    // _exit skips the stream flushing and exit handlers of a normal end, so both clean-up steps
    // must come before it.
    std::fflush(nullptr);
    RemoveMutexFiles();
    _exit(code);
}

std::optional<std::string> GetEnvironmentVariable(std::string_view name)
{
    const char* const value = std::getenv(ToUtf8(name).c_str());
    if (!value)
        return std::nullopt;
    // A variable that is set but empty gives an empty string, not none.
    return name == "PATH" ? DosSearchPath(value) : FromUtf8(value);
}

void SetEnvironmentVariable(std::string_view name, std::optional<std::string_view> value)
{
    // An empty value keeps the variable, set to nothing. Children started later see the change,
    // since ChildEnvironment copies the environment afresh for each.
    if (value)
        setenv(ToUtf8(name).c_str(), ToUtf8(*value).c_str(), 1);
    else
        unsetenv(ToUtf8(name).c_str());
}

std::string WNetGetUser()
{
    const passwd* const user = getpwuid(getuid());
    return user ? FromUtf8(user->pw_name) : "";
}
