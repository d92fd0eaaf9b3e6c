// The dialog that names a print file. It starts where the proposed name lies, or in the company's folder of
// print files; the type chosen decides the kind of file; every name passes its check before it closes.

#include "appframe/application.h"
#include "appframe/frame.h"
#include "base/path.h"
#include "folders/control.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/files.h"
#include "print/jobs.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/window.h"

#include <algorithm>

using namespace kn;
using namespace kn::print;

namespace {

// By the dialog's type index from 0; the log file leaves the kind as it was.
constexpr short kKindOfType[] = {Destination::TextFile, Destination::DeviceFile, Destination::PrintFile,
                                 Destination::NotChosen};

std::vector<FileFilter> Filters()
{
    return {{"Plain Text (*.txt)", "*.txt"},
            {"Printer Device File (*.dev)", "*.dev"},
            {"Wendmarrow Print File (*.prn)", "*.prn"},
            {"Log File (*.log)", "*.log"}};
}

int FirstFilter(short kind)
{
    return kind == Destination::DeviceFile ? 2 : kind == Destination::TextFile ? 1 : 3;
}

std::string PrintFileFolder()
{
    xc_file_def location{};
    CopyText(location.kind, "PRN");
    return xc_get_file_control_def(&location) ? FullPath(TextOf(location.directory)) : std::string();
}

struct Start {
    std::string folder;
    std::string name;
};

Start StartOf(std::string_view proposed)
{
    Start start;
    if (proposed.empty()) {
        start.folder = PrintFileFolder();
    } else {
        const std::string path = FullPath(proposed);
        const size_t slash = path.rfind('\\');
        start.name = slash == std::string::npos ? path : path.substr(slash + 1);
        // "C:" alone is the drive's current folder: a name at the root keeps the root's backslash.
        const bool atRoot = slash != std::string::npos && path.substr(0, slash).ends_with(':');
        start.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + atRoot);
    }
    if (start.folder.size() > 1 && start.folder.ends_with('\\') && !start.folder.ends_with(":\\"))
        start.folder.pop_back();
    if (!start.folder.empty() && !xp_path_exists(start.folder.c_str())) {
        start.folder = GetCurrentDirectory();
        xw_wr_message(0, MessageKind::Warning,
                      "Invalid directory, using current\rworking directory instead.");
    }
    return start;
}

void CentreOverMainWindow(HWND dialog)
{
    const knApplication* application = KNGetApplication();
    const knAppFrame* frame = application ? application->MainWindow() : nullptr;
    if (!frame || !frame->m_hWnd)
        return;
    const RECT over = GetWindowRect(frame->m_hWnd), own = GetWindowRect(dialog);
    const LONG left = std::max<LONG>(0, over.left + (over.Width() - own.Width()) / 2);
    const LONG top = std::max<LONG>(0, over.top + (over.Height() - own.Height()) / 2);
    MoveWindow(dialog, own.Offset(left - own.left, top - own.top));
}

// One name through the check of the mode; it may gain an extension.
bool Check(HWND dialog, short mode, std::string& name, short type)
{
    if (name.size() > kLongestPath) {
        xp_print_file_message(dialog, MessageKind::Warning, "The name of the file is too long.");
        return false;
    }
    char checked[kPathSize];
    CopyText(checked, name);
    const auto check = mode == ChooseMode::Save          ? xp_check_new_print_file
                       : mode == ChooseMode::OpenAnyKind ? xp_check_print_file_type
                                                         : xp_check_old_print_file;
    if (!check(dialog, checked, type))
        return false;
    name = checked;
    return true;
}

// The dialog hands over one full name, or a folder and the names chosen in it, which become full names.
bool CheckAll(HWND dialog, xp_choose_info& choice, int filterIndex, std::vector<std::string>& names)
{
    const auto type = static_cast<short>(filterIndex - 1);
    if (names.size() > 1) {
        const std::string folder = names.front();
        names.erase(names.begin());
        for (std::string& name : names)
            name = JoinPath(folder, name);
    }
    xp_choose_file_cleanup(&choice);
    for (std::string& name : names)
        if (!Check(dialog, choice.mode, name, type))
            return false;
    if (choice.mode == ChooseMode::OpenSeveral)
        choice.names = names;
    return true;
}

} // namespace

short xp_choose_file_dialog(xp_choose_info* choice)
{
    const short active = xw_active_window();
    if (active == 0 || !_xw_get_hwnd(active))
        return 0;
    const Start start = StartOf(TextOf(choice->file_name));
    OPENFILENAME request{.filters = Filters(),
                         .filterIndex = FirstFilter(choice->kind),
                         .initialName = start.name,
                         .initialFolder = start.folder,
                         .title = choice->title ? choice->title : "Print File Selection",
                         .flags = choice->mode == ChooseMode::OpenSeveral ? OFN_ALLOWMULTISELECT : 0u,
                         .onInit = CentreOverMainWindow};
    request.onFileOk = [choice](HWND dialog, int filterIndex, std::vector<std::string>& names) {
        return CheckAll(dialog, *choice, filterIndex, names);
    };
    const bool chosen =
        choice->mode == ChooseMode::Save ? GetSaveFileName(request) : GetOpenFileName(request);
    if (!chosen) {
        xp_choose_file_cleanup(choice);
        return 0;
    }
    if (choice->mode != ChooseMode::OpenSeveral)
        CopyText(choice->file_name, request.chosen.front());
    const short kind = kKindOfType[std::clamp(request.filterIndex, 1, 4) - 1];
    if ((choice->mode == ChooseMode::Save || choice->mode == ChooseMode::OpenAnyKind) &&
        kind != Destination::NotChosen)
        choice->kind = kind;
    return 1;
}

short xp_choose_file(xp_choose_info* choice)
{
    return xp_choose_file_dialog(choice);
}
