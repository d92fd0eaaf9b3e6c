// General Folder Settings: the company's name and address, and its use of batch control totals.

#include "appframe/application.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/detail/folder_windows.h"
#include "folders/detail/once_per_code.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::folders;

namespace {

enum Field : short { kFolderSetting = 8, kBatchTotals };
enum BatchTotalsItem : short { kUsed = 1, kNotUsed };
enum FolderSettingItem : short { kStandard = 1, kAlternate };
constexpr short kBatchButton = ButtonId::FirstFree;
constexpr short kDiscardQuestion = 1;

// Other applications of the family share the control file and may store a setting that has no item here; it
// shows as the standard item.
short FolderSettingItemOf(short setting)
{
    return setting >= kStandard && setting <= kAlternate ? setting : short{kStandard};
}

// An application that keeps batch control totals, with its own entry among the interfaces.
struct BatchKeeper {
    std::string name;
    xc_interface_def setting{};
};

std::vector<BatchKeeper> BatchKeepers()
{
    std::vector<x_kn_apl_info> installed(xa_get_kn_apl(0, nullptr, nullptr));
    xa_get_kn_apl(static_cast<short>(installed.size()), installed.data(), nullptr);
    // An application listed twice has one box, or the second would store over what was chosen in the first.
    // The box is as the line that a read by its code finds, as the application itself reads it: the first in
    // capitals. Given in order of name, the catalogue no longer tells which line came first, so such a read
    // is asked.
    std::vector<x_kn_apl_info> once = OncePerCode(
        installed, [](const x_kn_apl_info& entry) { return TextOf(entry.code); },
        [](std::string_view code) { return ToUpper(code); });
    if (once.size() < installed.size()) {
        for (x_kn_apl_info& application : once)
            xa_get_kn_apl(1, &application, application.code);
        std::ranges::stable_sort(once, {}, [](const x_kn_apl_info& entry) { return TextOf(entry.name); });
    }
    std::vector<BatchKeeper> keepers;
    for (const x_kn_apl_info& application : once)
        if (application.batch_totals) {
            xc_interface_def& setting = keepers.emplace_back(BatchKeeper{application.name}).setting;
            CopyText(setting.application, application.code);
            xc_get_interface_def(&setting);
        }
    return keepers;
}

void ShowBatchKeepers(short window, const std::vector<BatchKeeper>& keepers)
{
    xw_field_def box;
    xw_get_field_def(window, 1, &box);
    const short top = box.row;
    ResizeBy(window, static_cast<int>(keepers.size()) - 1);
    short field = 0;
    for (const BatchKeeper& keeper : keepers) {
        if (++field > 1) {
            ++box.row;
            xw_ins_field(window, field, &box);
        }
        xw_chg_checkbox_alpha(window, field, keeper.name.c_str());
        PutFieldChoice(window, field, keeper.setting.use_control_totals);
    }
    xw_wind_def frame;
    xw_get_window_def(window, &frame);
    xw_draw_group_box(window, 2 * top - 3, 3, 2 * box.row + 1, 2 * frame.columns - 3, "Use Control Totals");
}

class SettingsWindow {
public:
    SettingsWindow(short task, short controlFile) : task_(task), controlFile_(controlFile) {}

    void Run()
    {
        window_ = xw_display_panel(screens_, "COMP", "PROPE", task_, OnMessage, this);
        xc_control_def company;
        xc_get_control_def(&company);
        PutCompanyFields(window_, company);
        shownFolderSetting_ = FolderSettingItemOf(company.folder_setting);
        PutFieldChoice(window_, kFolderSetting, shownFolderSetting_);
        shownBatchTotals_ = company.batch_totals && !keepers_.empty() ? kUsed : kNotUsed;
        PutFieldChoice(window_, kBatchTotals, shownBatchTotals_);
        EnableField(window_, kBatchTotals, !keepers_.empty());
        UpdateBatchButton();
        while (!Answered()) {
        }
        xw_cls_window(window_);
    }

private:
    static short OnMessage(short window, short message, short field, short, short, short, short)
    {
        if (message == WindowMessage::FieldChanged && field == kBatchTotals)
            static_cast<SettingsWindow*>(xw_get_data(window))->UpdateBatchButton();
        return 1;
    }

    bool UsesBatchTotals() const { return xw_get_field(window_, kBatchTotals, nullptr) == kUsed; }
    void UpdateBatchButton() const
    {
        (UsesBatchTotals() ? xw_enable_button : xw_disable_button)(window_, kBatchButton);
    }

    bool Answered()
    {
        xw_read_def read{};
        xw_rd_panel(&read);
        short button = read.type == InputEvent::Button ? read.button : 0;
        if (read.type == InputEvent::Close)
            button =
                ButtonForClose(window_, xw_panel_changed(window_) || keepersChanged_, "Data Folder Settings");
        if (button == kBatchButton)
            EditBatchKeepers();
        return button == ButtonId::Cancel ||
               (button == ButtonId::Ok && xw_edit_panel(window_, &read.field, &read.position) && Save());
    }

    void EditBatchKeepers()
    {
        const short window = xw_display_panel(screens_, "COMP", "BCTOTS", task_, nullptr, nullptr);
        ShowBatchKeepers(window, keepers_);
        xw_read_def read{};
        bool confirmed;
        do
            confirmed = xw_rd_panel(&read);
        while (!confirmed && xw_panel_changed(window) &&
               xw_wr_message(window, kDiscardQuestion, "") == Answer::No);
        if (confirmed) {
            keepersChanged_ |= xw_panel_changed(window) != 0;
            short field = 0;
            for (BatchKeeper& keeper : keepers_)
                keeper.setting.use_control_totals = xw_get_field(window, ++field, nullptr);
        }
        xw_cls_window(window);
    }

    // False when the application refuses.
    bool Save() const
    {
        if (!KNGetApplication()->OpenDataFolder(true)) {
            xc_rd_control_file(controlFile_);
            KNGetApplication()->OpenDataFolder(false);
            return false;
        }
        const std::string oldName = CompanyName();
        xc_control_def company;
        xc_get_control_def(&company);
        GetCompanyFields(window_, company);
        // What another application stored stays unless the user chose another item.
        if (const short chosen = xw_get_field(window_, kFolderSetting, nullptr);
            chosen != shownFolderSetting_)
            company.folder_setting = chosen;
        // Where no application here keeps batch control totals, the item shown is not the company's: those
        // of the workstations that keep them stay as they are, as does a word that another program stored.
        if (xw_get_field(window_, kBatchTotals, nullptr) != shownBatchTotals_)
            company.batch_totals = UsesBatchTotals();
        xc_put_control_def(&company);
        if (UsesBatchTotals() && keepersChanged_)
            for (const BatchKeeper& keeper : keepers_)
                xc_activate_interface(&keeper.setting);
        if (!xc_wr_control_file(controlFile_))
            xc_rd_control_file(controlFile_);
        else if (CompanyName() != oldName)
            ShowCompanyInTitle();
        return true;
    }

    SystemScreens screens_;
    short task_;
    short controlFile_;
    short window_ = 0;
    short shownFolderSetting_ = kStandard;
    short shownBatchTotals_ = kNotUsed;
    std::vector<BatchKeeper> keepers_ = BatchKeepers();
    bool keepersChanged_ = false;
};

} // namespace

void knFolderSettingsTask::Start()
{
    EditControlFile([](short task, short controlFile) { SettingsWindow(task, controlFile).Run(); });
}
