// Which applications of the family run on this machine, told by two machine-wide mutexes that each
// holds from its start to its end; and starting the others.

#include "appframe/application.h"
#include "appframe/task_manager.h"
#include "base/internal/hooks.h"
#include "base/path.h"
#include "base/preferences.h"
#include "base/semaphore.h"
#include "platform/gui/windows.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <utility>

namespace {

constexpr const char* kFamily = "WENDMARROW.SEM";
constexpr const char* kForeground = "WENDMARROW_FOREGROUND.SEM";
constexpr short kShared = 0;

struct Held {
    short family = 0;
    short foreground = 0;
};

Held held;

// What the last run left behind when it ended without its clean-up.
void DeleteTemporaryFiles()
{
    std::string folder;
    if (const auto preference =
            kn::PreferenceText(kn::PrefStore::Machine, "General", "Temporary File Directory"))
        folder = std::string(kn::TrimLeft(*preference, " ")) + "\\";
    for (const kn::FolderEntry& entry : kn::FindFiles(folder + "*.$$$"))
        if (!entry.IsFolder())
            DeleteFile(folder + entry.name);
}

void DefaultToExtendedLogging()
{
    if (!kn::PreferenceText(kn::PrefStore::General, "General", "Extended Logging"))
        xpref_put_string(kn::PrefStore::SystemFolder, "General", "Extended Logging", "YES");
}

bool Start(const std::string& program)
{
    ::kn::ProcessStart start{.program = program, .detached = true};
    const HANDLE process = CreateProcess(start);
    if (process == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(process);
    return true;
}

// Up to and including the last backslash; empty when the program lies on no drive.
std::string ProgramFolder()
{
    const std::string program = GetModuleFileName();
    const size_t end = program.rfind('\\');
    return end == program.npos ? "" : program.substr(0, end + 1);
}

} // namespace

void xt_start_appl()
{
    const bool background = kn::base::InBackground();
    held.family = x_open_sem(kFamily, kShared);
    if (!held.family) {
        held.family = x_create_sem(kFamily, kShared);
        const std::string name = kn::ApplicationName();
        if (!background) {
            if (name != "Install" && name != "Submit Issue")
                xt_start_application("durozov", "Background Tasks", true);
            DeleteTemporaryFiles();
        }
        DefaultToExtendedLogging();
    }
    if (!background && !(held.foreground = x_open_sem(kForeground, kShared)))
        held.foreground = x_create_sem(kForeground, kShared);
}

void xt_end_appl()
{
    // The family's mutex goes last: a task manager that ends with the family must still hear that the
    // last foreground application has gone.
    if (held.foreground) {
        x_close_sem(std::exchange(held.foreground, 0));
        if (const short other = x_open_sem(kForeground, kShared))
            x_close_sem(other);
        else
            xt_deactivate_task_manager();
    }
    if (held.family)
        x_close_sem(std::exchange(held.family, 0));
}

short xt_start_application(const char* name, const char* title, short minimized)
{
    // A program without windows has nothing to show minimized.
    (void)minimized;
    const std::string program = std::string(kn::TextOrEmpty(name)) + ".exe";
    if (Start(ProgramFolder() + program) || Start(std::string(knPath::System(program))))
        return 1;
    const std::string text =
        kn::Format("The %s application cannot be started.\r\rPlease re-install your Wendmarrow Software.",
                   name ? name : "");
    // The Background Tasks command starts the task manager on a thread of its own, and boxes belong to the
    // primary thread.
    if (kn::base::OnPrimaryThread())
        xw_message_box(0, kn::MessageKind::Warning, text.c_str(), title);
    else
        PostCall([text, caption = std::string(kn::TextOrEmpty(title))] {
            xw_message_box(0, kn::MessageKind::Warning, text.c_str(), caption.c_str());
        });
    return 0;
}

short xt_tasks_active(const char* abbreviation)
{
    const std::string_view wanted = kn::TextOrEmpty(abbreviation);
    if (xt_opn_file() == INVALID_HANDLE_VALUE)
        return 0;
    bool active = false;
    for (xt_task_def record; !active && xt_read_record(&record);)
        active = record.process_id != 0 && (wanted.empty() || kn::TextOf(record.application) == wanted) &&
                 xt_process_active(record.process_id);
    xt_cls_file();
    return active;
}
