// From the command line to a running application: the modes, the checks of the installation, the
// semaphores, the screen file's header, and then the window layer, the operator and the data folder.

#include "appframe/application.h"
#include "appframe/task_manager.h"
#include "base/dates.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/path.h"
#include "base/preferences.h"
#include "base/semaphore.h"
#include "composition/macros.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/field_table.h"
#include "folders/security.h"
#include "platform/gui/internal/display.h"
#include "platform/gui/windows.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "resources/messages/screen.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <cstdlib>
#include <ctime>
#include <utility>

using namespace kn;

namespace {

constexpr char kTaskManagerName[] = "Background Tasks";
constexpr char kObjectViewerName[] = "Wendmarrow Object Viewer";
constexpr char kMaker[] = "Wendmarrow";
// As many as the argument array of one block holds.
constexpr size_t kMostArguments = UINT16_MAX / sizeof(char*);
// "macro", the macro file, the copy of it that is played, the step to start from, the operator.
constexpr short kMacroCopyArgument = 3;
// C: to Z:, where 0 is A:.
constexpr short kFirstFixedDrive = 2, kLastDrive = 25;

constexpr char kNoSystemFolder[] =
    "System directory is not accessible. Reinstall Wendmarrow or check network connections";
constexpr char kNoPrinter[] =
    "Printer not available.\rConsult your operating system manual on how to set one up.";
constexpr char kNoDisplay[] = "This program needs a display to show its windows on: set DISPLAY or "
                              "WAYLAND_DISPLAY.\rA background command needs none.";

char* CopyArgument(std::string_view argument)
{
    const size_t size = std::min<size_t>(argument.size(), UINT16_MAX - 1) + 1;
    auto* const copy = static_cast<char*>(x_alloc(static_cast<unsigned short>(size), true, true));
    argument.copy(copy, size - 1);
    return copy;
}

} // namespace

bool knApplication::IsTaskManager() const
{
    return Name() == kTaskManagerName;
}

void knApplication::ProcessCommandLine()
{
    const std::vector<std::string>& given = ProcessArguments();
    const size_t count = std::min(given.size(), kMostArguments);
    arguments_ = static_cast<char**>(x_alloc(static_cast<unsigned short>(count * sizeof(char*)), true, true));
    for (; static_cast<size_t>(argumentCount_) < count; ++argumentCount_)
        arguments_[argumentCount_] = CopyArgument(given[argumentCount_]);

    if (argumentCount_ < 2)
        return;
    const std::string_view first = arguments_[1];
    modes_.test = EqualNoCase(first, "test");
    modes_.debug = EqualNoCase(first, "debug");
    modes_.chained = EqualNoCase(first, "chain");
    if (modes_.chained && argumentCount_ > 2) {
        char* end = nullptr;
        const unsigned long parent = std::strtoul(arguments_[2], &end, 10);
        modes_.parentProcessId = end != arguments_[2] && *end == '\0' ? static_cast<DWORD>(parent) : 0;
    }
    // Only the library writes these two, and always in lower case.
    if (first == "macro") {
        _xm_set_status(RunningMacro);
        if (argumentCount_ > kMacroCopyArgument)
            composition::macros::TakeCopyInPlay(arguments_[kMacroCopyArgument]);
    }
    modes_.background = first == "background" || xm_get_status() == RunningMacro;
}

void knApplication::GetProcessIDs()
{
    processId_ = GetCurrentProcessId();
    mainThreadId_ = GetCurrentThreadId();
    if (modes_.background)
        processSemaphore_ = x_create_sem(Format("KN%ld.SEM", static_cast<long>(processId_)).c_str(), false);
}

void knApplication::TakeSemaphores()
{
    applicationSemaphore_ = new knSemaphore(ToUpper(abbreviation_.str() + "APPL").c_str(),
                                            knSemaphore::Create, knSemaphore::Shared);
    if (!modes_.chained || modes_.parentProcessId == 0)
        return;
    // Without it the program runs on its own.
    mainSemaphore_ = new knSemaphore("KNMAIN", knSemaphore::OpenExisting, knSemaphore::Shared);
    if (mainSemaphore_->Status() == knsemStatus::Free)
        mainSemaphore_->Request();
    else
        delete std::exchange(mainSemaphore_, nullptr);
}

void knApplication::GetNetworkInfo()
{
    stationName_ = WNetGetUser();
    if (!stationName_.IsEmpty()) {
        networkActive_ = true;
        return;
    }
    for (short drive = kFirstFixedDrive; drive <= kLastDrive && !networkActive_; ++drive)
        networkActive_ = x_remote_drive(drive) == 1;
    if (const std::optional<std::string> station = GetEnvironmentVariable("KNSTATION"))
        stationName_ = *station;
}

void knApplication::GetScreenFileInfo()
{
    if (abbreviation_.IsEmpty())
        return;
    ScreenFileInfo info;
    const short file = _xw_open_screen_path(knPath::Screens(abbreviation_ + ".scr"), &info);
    if (file < 0)
        return;
    if (!info.version.empty() && info.version != version_.String(true).str())
        kn::Fatal(kn::screen::Fault::ScreenFileVersion);
    countryCode_ = static_cast<CountryCodeType>(info.country);
    copyrightDate_ = info.copyrightDate;
    xw_cls_screen_file(file);
}

bool knApplication::Refuse()
{
    refused_ = true;
    return false;
}

BOOL knApplication::StartUp()
{
    const bool taskManager = IsTaskManager();
    ProcessCommandLine();
    // Before any box: the window layer takes calls from the primary thread only.
    GetProcessIDs();

    if (!taskManager && !FolderExists(knPath::System())) {
        xw_wr_message(0, MessageKind::Error, kNoSystemFolder);
        return Refuse();
    }
    if (!taskManager && !xp_have_printer_pref()) {
        xw_wr_message(0, MessageKind::Error, kNoPrinter);
        return Refuse();
    }
    if (!taskManager)
        TakeSemaphores();
    GetNetworkInfo();
    if (!taskManager) {
        GetScreenFileInfo();
        GetCountryInfo();
        xio_initialize();
    }
    xd_read_date_format();
    if (!taskManager) {
        x_load_knfield_table();
        if (const short control = xc_open_control_file(ControlFileMode::Read); control != kControlFileNotOpen)
            xc_cls_control_file(control);
    }
    SetRegistryKey(kMaker);
    m_pszHelpFilePath = knPath::Help(abbreviation_ + ".hlp");
    if (!taskManager)
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    initialised_ = true;
    return TRUE;
}

void knApplication::InitKNWindows()
{
    _xw_initialize();
    xw_wind_def main{.main_window = 1, .border = 1, .caption = 1, .reserved = 1, .system_menu = 1};
    xw_open_window(&main);
}

bool knApplication::InitForeground()
{
    // Its frame would open where nobody could see or close it, and the program would never end.
    if (!gui::WindowsMayOpen()) {
        xw_wr_message(0, MessageKind::Error, kNoDisplay);
        return Refuse();
    }
    InitKNWindows();
    if (IsTaskManager())
        return true;
    if (!abbreviation_.IsEmpty()) {
        if (Name() == kObjectViewerName)
            xs_skip_login();
        else if (!xs_ask_operator(argumentCount_, arguments_))
            return Refuse();
        if (CompanyName().empty() && !x_select_folder(0, 0))
            return Refuse();
    }
    xt_start_appl();
    LogApplStart();
    started_ = true;
    // The application then running, which in a test need not be this one.
    PostCallOnEndRequest([] {
        if (knApplication* application = KNGetApplication())
            application->EndAsAsked();
        else
            ExitProcess(1);
    });
    return true;
}

void knApplication::LogApplStart() const
{
    if (ExtendedLogging())
        x_log(0, ("Start " + Name() + " " + version_.String(true) + "\r" + CompanyName()).c_str());
}

void knApplication::LogApplEnd() const
{
    if (ExtendedLogging())
        x_log(0, ("End " + Name()).c_str());
}
