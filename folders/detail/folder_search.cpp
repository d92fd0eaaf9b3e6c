// The searches, and the windows that say where to search.

#include "folders/detail/folder_search.h"

#include "base/path.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/detail/control_format.h"
#include "folders/detail/folder_windows.h"
#include "folders/detail/search_progress.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::folders;

namespace {

constexpr short kField = 1;
constexpr short kSearchDrivesHelp = 9025;
constexpr short kCreateQuestion = 1;

std::vector<std::string> DriveNames(DriveMask drives)
{
    std::vector<std::string> names;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (drives & DriveBit(letter))
            names.push_back({letter, ':'});
    return names;
}

bool TryFolder(const std::string& folder, FoundFolders& found)
{
    char name[sizeof(xc_control_def::name)];
    if (!xc_get_company_name(JoinPath(folder, kControlFileName).c_str(), name))
        return false;
    found.emplace(name, folder);
    return true;
}

std::vector<FolderEntry> FoldersIn(const std::string& parent)
{
    std::vector<FolderEntry> entries = FindFiles(parent + "\\*.*");
    std::erase_if(entries,
                  [](const FolderEntry& entry) { return !entry.IsFolder() || entry.name.starts_with('.'); });
    return entries;
}

void SearchTree(const std::string& parent, const FolderEntry& entry, FoundFolders& found)
{
    const std::string folder = parent + '\\' + entry.name;
    if (JoinPath(folder, kControlFileName).size() >= kPathSize)
        return;
    TryFolder(folder, found);
    if (entry.IsSubfolder())
        for (const FolderEntry& child : FoldersIn(folder))
            SearchTree(folder, child, found);
}

void MarkDrives(short window, const std::vector<std::string>& drives, DriveMask marked)
{
    xw_del_list(window, kField, 0);
    short item = 0;
    for (const std::string& drive : drives) {
        const xw_list_def definition{.selected = (marked & DriveBitOf(drive)) != 0, .text = drive.c_str()};
        xw_ins_list(window, kField, ++item, &definition, 1);
    }
    xw_wr_panel(window);
}

// 0 on cancel.
DriveMask ReadDrives(short window, const std::vector<std::string>& drives)
{
    enum : short { kMarkAll = ButtonId::FirstFree, kMarkNone };
    MarkDrives(window, drives, search_drive_mask);
    for (;;) {
        const short button = ReadButton();
        if (button == ButtonId::Cancel)
            return 0;
        if (button == kMarkAll || button == kMarkNone) {
            MarkDrives(window, drives, button == kMarkAll ? ~DriveMask{} : 0);
            continue;
        }
        DriveMask marked = 0;
        short item = 0;
        for (const std::string& drive : drives) {
            xw_list_def definition;
            xw_get_list_def(window, kField, ++item, &definition);
            marked |= definition.selected ? DriveBitOf(drive) : 0;
        }
        if (marked)
            return marked;
        xw_wr_message(window, MessageKind::Warning, "At least one drive must be selected.");
    }
}

bool CreateCompany(const std::string& folder)
{
    const std::string previous = GetCurrentDirectory();
    if (MakeFolder(folder, Audience::Group) != MkdirResult::Done || !SetCurrentDirectory(folder))
        return false;
    const knControlFile previousSettings = *xc_get_control_object();
    xc_init_control_file();
    CopyText(xc_get_control_object()->Record().name, "New company");
    const bool created = WriteFirstControlFile();
    *xc_get_control_object() = previousSettings;
    SetCurrentDirectory(previous);
    return created;
}

void TryTypedFolder(short window, FoundFolders& found)
{
    const std::string typed = FieldText(window, kField);
    if (typed.empty())
        return;
    const std::string folder = GetFullPathName(typed);
    if (folder.empty() || !TryFolder(folder, found)) {
        if (xw_wr_message(window, kCreateQuestion, "") != Answer::Yes)
            return;
        if (folder.empty() || !CreateCompany(folder) || !TryFolder(folder, found)) {
            xw_wr_message(window, MessageKind::Warning, "Could not create new company.");
            return;
        }
    }
    PutFieldText(window, kField, "");
    search_drive_mask |= DriveBitOf(folder);
}

FoundFolders SpecifyFolders(short screenFile, short task)
{
    const short window = xw_display_panel(screenFile, "COMP", "SPECEXT", task, nullptr, nullptr);
    MakePathField(window, kField);
    FoundFolders found;
    for (;;) {
        xw_read_def read{};
        xw_rd_panel(&read);
        if (read.type == InputEvent::Button && read.button == ButtonId::Second) {
            found.clear();
            break;
        }
        TryTypedFolder(window, found);
        if (read.type != InputEvent::Button && read.type != InputEvent::Close)
            continue;
        if (!found.empty()) {
            x_save_drive_record();
            break;
        }
        xw_wr_message(window, MessageKind::Warning, "At least one valid data directory must be specified.");
    }
    xw_cls_window(window);
    return found;
}

FoundFolders SearchChosenDrives(short screenFile)
{
    for (short drives; (drives = SearchDrives(screenFile, true)) >= 0;) {
        if (FoundFolders found = FindAllFolders(); !found.empty())
            return found;
        xw_wr_message(0, MessageKind::Warning,
                      "No company folders have been set up or\ra search was performed on a workstation\r"
                      "that did not include all drives.");
        if (drives < 2)
            break;
    }
    return {};
}

} // namespace

FoundFolders folders::FindListedFolders(const std::vector<std::string>& directories)
{
    FoundFolders found;
    xw_start_wait("");
    for (const std::string& drive : DriveNames(search_drive_mask))
        for (const std::string& directory : directories)
            TryFolder(drive + directory, found);
    xw_stop_wait();
    return found;
}

FoundFolders folders::FindAllFolders()
{
    FoundFolders found;
    for (const std::string& drive : DriveNames(search_drive_mask)) {
        const std::vector<FolderEntry> top = FoldersIn(drive);
        SearchProgress progress(drive, static_cast<int>(top.size()));
        for (const FolderEntry& entry : top) {
            progress.Step();
            SearchTree(drive, entry, found);
        }
    }
    return found;
}

short kn::folders::SearchDrives(short screen_file, bool titled)
{
    const DriveMask offered = GetLogicalDrives() & ~DriveBit('B');
    const std::vector<std::string> drives = DriveNames(offered);
    if (drives.size() >= 2) {
        const short window = xw_display_panel(screen_file, "COMP", "SEARCHE", 0, nullptr, nullptr);
        if (titled)
            Retitle(window, "Search Drives", kSearchDrivesHelp);
        const DriveMask marked = ReadDrives(window, drives);
        xw_cls_window(window);
        if (!marked)
            return -1;
        search_drive_mask = marked;
    }
    x_save_drive_choice(offered);
    return static_cast<short>(drives.size());
}

FoundFolders kn::folders::NoFolderList(short screen_file, short task)
{
    enum : short { kSearch = ButtonId::FirstFree, kSpecify };
    const short window = xw_display_panel(screen_file, "COMP", "NODIRE", task, nullptr, nullptr);
    FoundFolders found;
    while (found.empty()) {
        xw_read_def read{};
        xw_rd_key(&read);
        const short button = read.type == InputEvent::Button ? read.button : 0;
        if (read.type == InputEvent::Close || button == ButtonId::Cancel)
            break;
        if (button == kSearch)
            found = SearchChosenDrives(screen_file);
        if (button == kSpecify) {
            xw_cls_window(window);
            return SpecifyFolders(screen_file, task);
        }
    }
    xw_cls_window(window);
    return found;
}
