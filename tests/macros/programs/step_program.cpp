// A small application of the family for macro tests, built once for each of two abbreviations. Its
// tasks and its end tell the mailslot of the test what happened, in order.

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"

#include <cstdlib>
#include <sys/stat.h>

#include <string>

namespace {

constexpr const char* kReports = R"(\\.\mailslot\macro_test)";

void Tell(const std::string& what)
{
    WriteMailslot(kReports, std::string(KN_TEST_ABBREVIATION) + ' ' + what);
}

#ifndef KN_TEST_NAME
#define KN_TEST_NAME "Macro Test"
#endif

class Program : public knApplication {
public:
    explicit Program(bool background) : knApplication(KN_TEST_NAME, KN_TEST_ABBREVIATION, "1.0.0", "1.0")
    {
        SetRunModes({.background = background});
    }
    ~Program() override { ExitInstance(); }
};

// Ends with the status that it is made with.
class Task : public knTask {
public:
    Task(const char* name, unsigned short id, StatusType outcome,
         FlagsType flags = Flag::AllowMacro | Flag::AllowSecurity)
        : knTask(name, flags, id), outcome_(outcome)
    {}

    void Start() override
    {
        knTask::Start();
        Tell(std::string(Name()));
        End(outcome_);
    }

private:
    StatusType outcome_;
};

// Ends the program in the middle of its step.
class AbortingTask : public knTask {
public:
    AbortingTask() : knTask("Abort", Flag::AllowMacro | Flag::AllowSecurity, 3030) {}

    void Start() override
    {
        knTask::Start();
        Tell("Abort");
        kn::Fatal("The step gave up");
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    Program program(mode == "macro" || mode == "background");
    // Who may read the copy of the macro that it was handed.
    if (struct stat copy; mode == "macro" && argc > 3 && std::getenv("MX_TELL_MODE") &&
                          stat(kn::HostPathOf(argv[3]).c_str(), &copy) == 0)
        Tell(kn::Format("copy %o", static_cast<unsigned>(copy.st_mode & 0777)));
    new Task("Write", 3010, knTask::Idle);
    new Task("Fail", 3020, knTask::Unsuccessful);
    new AbortingTask;
    // Runs a macro file named on the command line; it is no step of one.
    new Task("Macros", 7110, knTask::Idle, knTask::Flag::AllowSecurity);
    // A macro file and its operator, as a user names them: the operator logs in first.
    if (!program.InBackground() && argc > 2 && !xs_ask_operator(static_cast<short>(argc), argv))
        return 1;
    program.ProcessMacro();
    // The program that plays the last step deletes the copy.
    const bool copyLeft =
        mode == "macro" && argc > 3 && GetFileAttributes(argv[3]) != INVALID_FILE_ATTRIBUTES;
    Tell(copyLeft ? "end" : "end, no copy");
    return 0;
}
