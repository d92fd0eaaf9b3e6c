// Asks for a company and a path, and makes that a data folder.

#include "folders/data_folders.h"

#include "appframe/application.h"
#include "base/path.h"
#include "folders/control.h"
#include "folders/detail/folder_windows.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::folders;

namespace {

enum Field : short { kPath = 8, kCopySettings };
enum Message : short { kIsAFile = 1, kNotCreated, kNotEntered, kRoot, kExists, kInvalid };

// Run asks until a folder has been made or the user cancels. EnterFolder makes the chosen folder
// the current one, and Create then fills that current folder, so Create may only follow a
// successful EnterFolder. Each failure in either, except an empty path, goes back to previous_
// before the user is asked again.
class NewFolderWindow {
public:
    NewFolderWindow(short screenFile, short task)
        : window_(xw_display_panel(screenFile, "COMP", "NEWE", task, OnMessage, this))
    {
        MakePathField(window_, kPath);
        // A path is proposed from the company name when a task started the window or the current
        // folder is the root. Otherwise the field starts with the current folder and is not
        // overwritten.
        proposes_ = task || WithoutDrive(previous_) == "\\";
        if (!proposes_)
            PutFieldText(window_, kPath, previous_);
        // Without a company there are no settings to offer for copying.
        if (CompanyName().empty()) {
            xw_hide_fields(window_, kCopySettings, kCopySettings);
            ResizeBy(window_, -1);
        } else {
            PutFieldChoice(window_, kCopySettings, 1);
        }
    }
    ~NewFolderWindow() { xw_cls_window(window_); }

    bool Run()
    {
        // The first round starts at the company name, later ones at the path, since that is what
        // was refused.
        for (short field = kCompanyNameField; Confirmed(field); field = kPath)
            if (EnterFolder(FieldText(window_, kPath)) && Create())
                return true;
        return false;
    }

private:
    static short OnMessage(short window, short message, short field, short event, short key, short, short)
    {
        if (message == WindowMessage::FieldLeft && field == kCompanyNameField && event == InputEvent::Key &&
            (key == KeyCode::Tab || key == KeyCode::Enter))
            static_cast<NewFolderWindow*>(xw_get_data(window))->ProposePath();
        return 1;
    }

    void ProposePath() const
    {
        const std::string path =
            JoinPath(FolderOf(previous_), ToUpper(FieldText(window_, kCompanyNameField)));
        // A folder that already has a control file is not proposed, because EnterFolder would
        // refuse it.
        if (proposes_ && !HoldsControlFile(path))
            PutFieldText(window_, kPath, path);
    }

    bool Confirmed(short field) const
    {
        for (;;) {
            xw_read_def read{.start_field = field};
            const bool valid = xw_rd_panel(&read);
            short button = read.type == InputEvent::Button ? read.button : 0;
            // Closing the window is turned into a button first, so that the tests below treat it
            // like a pressed one.
            if (read.type == InputEvent::Close)
                button = ButtonForClose(window_, xw_panel_changed(window_), "New Data Folder");
            if (button == ButtonId::Cancel)
                return false;
            // When the panel is not accepted, the next read starts at the field that was left, or
            // at the one xw_edit_panel puts here.
            field = read.left_field;
            if (valid || (button == ButtonId::Ok && xw_edit_panel(window_, &field, &read.position)))
                return true;
        }
    }

    bool Refuse(Message message) const
    {
        // The refusal may come after the new folder was entered. The answer is always false, so
        // callers can return it directly.
        SetCurrentDirectory(previous_);
        xw_wr_message(window_, message, "");
        return false;
    }

    bool EnterFolder(std::string path) const
    {
        if (path.empty())
            return false;
        if (WithoutDrive(path).empty() || WithoutDrive(path) == "\\")
            return Refuse(kRoot);
        if (!x_valid_path(path.c_str()))
            return Refuse(kInvalid);
        search_drive_mask |= DriveBitOf(path);
        // Roots were refused above, so removing the backslash from "C:\BOOKS\" cannot leave a bare
        // drive.
        if (path.ends_with('\\'))
            path.pop_back();
        // The books will lie in it.
        if (const short result = MakeFolder(path, Audience::Group); result != MkdirResult::Done)
            return Refuse(result == MkdirResult::IsAFile ? kIsAFile : kNotCreated);
        if (!SetCurrentDirectory(path))
            return Refuse(kNotEntered);
        // The empty path means the current folder, so this test works only after the folder has
        // been entered.
        return !HoldsControlFile("") || Refuse(kExists);
    }

    bool Create() const
    {
        // Copied before the control object is changed, for the case that the previous folder's
        // control file cannot be loaded again.
        const knControlFile previousSettings = *xc_get_control_object();
        if (xw_get_field(window_, kCopySettings, nullptr))
            x_copy_file(JoinPath(previous_, "knwin.ini").c_str(), R"(.\knwin.ini)");
        else
            xc_init_control_file();
        // Comes after the choice above, so that the entered company fields are laid over the kept
        // or the fresh settings.
        GetCompanyFields(window_, xc_get_control_object()->Record());

        const bool written = WriteFirstControlFile();
        if (written && KNGetApplication()->NewDataFolder()) {
            TakeUpOpenFolder();
            ShowCompanyInTitle();
            x_add_current_folder();
            x_save_drive_record();
            return true;
        }
        // The way back: the folder first, since the control file is loaded from the current one,
        // then the settings, then the application's data. The data is reopened only if
        // NewDataFolder was called, which needs a written control file.
        SetCurrentDirectory(previous_);
        if (!LoadControlFile())
            *xc_get_control_object() = previousSettings;
        if (written)
            KNGetApplication()->OpenDataFolder(false);
        return false;
    }

    // Declared before window_ and therefore set before the panel is displayed, when OnMessage
    // already has the object's address.
    const std::string previous_ = GetCurrentDirectory();
    bool proposes_ = false;
    short window_;
};

} // namespace

short x_new_folder(short screen_file, short task)
{
    // Loaded before the window runs, because EnterFolder adds a drive to the mask and Create saves
    // the record.
    x_load_drive_record(kDriveA);
    // The window object is a temporary, so the window is closed before either return and before
    // the task is cancelled.
    if (NewFolderWindow(screen_file, task).Run())
        return 1;
    CancelTask(task);
    return 0;
}
