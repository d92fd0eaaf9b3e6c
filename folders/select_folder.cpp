// The list of companies, from which the user opens one or has others searched for.

#include "folders/data_folders.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "base/log.h"
#include "folders/control.h"
#include "folders/detail/folder_search.h"
#include "folders/detail/folder_windows.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "resources/messages/folders.h"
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

enum Button : short { kSearchListed = 6, kSearchAll = ButtonId::FirstFree };
constexpr short kList = 1;
constexpr short kNoOtherDrive = 1;
constexpr short kStartUpHelp = 9015;
constexpr int kFewestLines = 2, kMostLines = 8;

std::string ItemText(const std::string& company, const std::string& folder)
{
    constexpr size_t kPathWidth = 35;
    // A path of up to 35 characters is shown whole. One of 40 is cut to its first 33 and given
    // "..", which makes 35 again. The company name is padded to 33 but never cut.
    const std::string path = folder.size() > kPathWidth ? folder.substr(0, kPathWidth - 2) + ".." : folder;
    return Format("%-33s\t%s", company.c_str(), path.c_str());
}

class Selection {
public:
    Selection(short task, short screenFile) : task_(task), screenFile_(screenFile) {}
    ~Selection()
    {
        if (window_)
            xw_cls_window(window_);
    }

    bool Run()
    {
        // Read before the folder can change. The entry for a changed company is written when
        // logging was on either before or after the change.
        const bool logged = ExtendedLogging();
        if (!search_drive_mask)
            x_load_drive_record(kDriveC);
        const auto listed = ListedFolders();
        const FoundFolders found = listed ? FindListedFolders(*listed) : NoFolderList(screenFile_, task_);
        if (found.empty()) {
            // Creation is offered here when a folder list exists but leads to no folder. Without a
            // list, an empty result ends the selection with no question.
            if (!listed || !CreateFirst())
                return false;
            if (logged)
                x_log(task_, ("Created company\r" + CompanyName()).c_str());
            return true;
        }
        Show(found);
        // Must follow Show, which fills folders_. A list that already exists is rewritten only
        // after a search by button.
        if (!listed)
            x_rewrite_folder_list(folders_);
        if (!Choose())
            return false;
        if (task_ && (logged || ExtendedLogging()))
            x_log(task_, ("Changed company\r" + CompanyName()).c_str());
        ShowCompanyInTitle();
        return true;
    }

private:
    bool CreateFirst() const
    {
        return xw_wr_message(0, MessageKind::OkCancel, "No companies exist.\r\rOne will be created.") ==
                   Answer::Ok &&
               x_new_folder(screenFile_, task_);
    }

    bool OfferToCreate() const
    {
        return xw_wr_message(0, MessageKind::YesNoCancel,
                             "No data folders exist.\r\rDo you want to create one?") == Answer::Yes &&
               x_new_folder(screenFile_, task_);
    }

    // Runs for the first result and again after each search that finds something, so the window is
    // made once and its list refilled.
    void Show(const FoundFolders& found)
    {
        if (!window_) {
            window_ = xw_display_panel(screenFile_, "COMP", "OPENE", task_, nullptr, nullptr);
            if (!task_)
                Retitle(window_, "Select Data Folder", kStartUpHelp);
        }
        xw_del_list(window_, kList, 0);
        xw_field_def list;
        xw_get_field_def(window_, kList, &list);
        const int lines = std::clamp(static_cast<int>(found.size()), kFewestLines, kMostLines);
        // The exchange stores the new line count and yields the old one, so growth is negative
        // when the list shrinks. One folder still gets 2 lines and twenty get 8; going from 8
        // lines to 3 gives -5.
        const int growth = lines - std::exchange(list.lines, lines);
        xw_chg_field(window_, kList, &list);
        ResizeBy(window_, growth);

        folders_.clear();
        short selected = 1;
        for (const auto& [company, folder] : found) {
            folders_.push_back(folder);
            const std::string text = ItemText(company, folder);
            const xw_list_def definition{.text = text.c_str()};
            const short item =
                xw_ins_list(window_, kList, static_cast<short>(folders_.size()), &definition, 1);
            // Puts the user back on the folder already in use. At start-up, or when that folder is
            // not among those found, the first item stays selected.
            if (task_ && EqualNoCase(folder, previous_))
                selected = item;
        }
        PutFieldChoice(window_, kList, selected);
    }

    // A folder that fails to open, or a search that ends without a new folder, leaves the window
    // up for another try.
    bool Choose()
    {
        for (;;) {
            const short button = ReadButton();
            if (button == ButtonId::Cancel)
                return false;
            if (button == ButtonId::Ok && OpenSelected())
                return true;
            if ((button == kSearchListed || button == kSearchAll) && SearchOrCreate(button == kSearchAll))
                return true;
        }
    }

    // Whether it ended in a new folder.
    bool SearchOrCreate(bool everywhere)
    {
        // Kept so that a search that is abandoned or leads nowhere can be undone. A search that
        // finds folders, or ends in a new one, returns without restoring it.
        const DriveMask oldMask = search_drive_mask;
        do {
            const short drives = SearchDrives(screenFile_, everywhere);
            if (drives < 0)
                break;
            if (drives < 2 && !everywhere) {
                xw_wr_message(window_, kNoOtherDrive, "");
                break;
            }
            // The list is read anew for each search; without one, the search gets no folders to
            // look for. If nothing turns up and the user declines to create a folder, a listed
            // search asks for the drives again, while a search everywhere ends.
            const FoundFolders found =
                everywhere ? FindAllFolders()
                           : FindListedFolders(ListedFolders().value_or(std::vector<std::string>{}));
            if (!found.empty()) {
                Show(found);
                x_rewrite_folder_list(folders_);
                return false;
            }
            if (OfferToCreate())
                return true;
        } while (!everywhere);
        search_drive_mask = oldMask;
        x_save_drive_record();
        return false;
    }

    bool OpenSelected() const
    {
        const short item = xw_get_field(window_, kList, nullptr);
        if (item < 1)
            return false;
        knApplication& application = *KNGetApplication();
        // A copy, not a reference: loading the control file below changes the object itself, and a
        // refused folder must not leave its settings behind.
        const knControlFile settings = *xc_get_control_object();
        // The order matters: each step works on what the one before has set up, and the first
        // failure skips the rest and falls through to the restoring below.
        if (SetCurrentDirectory(folders_[item - 1]) && LoadControlFile() &&
            application.OpenDataFolder(true)) {
            TakeUpOpenFolder();
            return true;
        }
        SetCurrentDirectory(previous_);
        // A folder without a control file keeps the settings it had, not those of the refused one.
        if (!LoadControlFile())
            *xc_get_control_object() = settings;
        // At start-up there was no open data folder to go back to.
        if (task_)
            application.OpenDataFolder(false);
        return false;
    }

    const short task_;
    const short screenFile_;
    // Taken at construction, before any folder is tried. It is both the item to preselect and the
    // place to return to after a failure.
    const std::string previous_ = GetCurrentDirectory();
    short window_ = 0;
    // Item n of the list is folders_[n - 1], so both must be refilled together, as Show does.
    std::vector<std::string> folders_; // of the list's items
};

} // namespace

short x_select_folder(short task, short screen_file)
{
    if (task)
        return Selection(task, screen_file).Run();
    if (KNGetApplication()->MacroStatus() == knApplication::RunningMacro)
        Fatal(Fault::MacroNeedsFolder);
    // Declared first so that it outlives the Selection, whose destructor closes a window made from
    // these screens.
    const SystemScreens screens;
    return Selection(task, screens).Run();
}
