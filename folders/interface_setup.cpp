// The application's own posting setting, above a page of rows that moves over its interfaces.

#include "folders/interface_setup.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "base/path.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/detail/folder_windows.h"
#include "folders/detail/once_per_code.h"
#include "platform/sys/paths.h"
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

enum Column : short { kActivate, kCreateEntries, kPosting, kColumns };
constexpr short kOwnPosting = 1;
constexpr int kLinesPerRow = 2;
constexpr short kMargin = 3, kPostingHeadingRow = 2, kListHeadingRow = 5;

struct Interface {
    x_kn_dst_info line;
    bool installed;
    xc_interface_def setting{};
    bool active = false;
};

// A value of another release, or typed into the control file, is taken as manual, as an absent one is.
short KnownPosting(short posting)
{
    return posting == Posting::Automatic ? Posting::Automatic : Posting::Manual;
}

std::vector<Interface> OfferedInterfaces(const char* application, xc_interface_offer_fun offer)
{
    std::vector<x_kn_dst_info> lines(xa_get_kn_dst(0, nullptr, application, nullptr));
    xa_get_kn_dst(static_cast<short>(lines.size()), lines.data(), application, nullptr);
    // The offer function hears of every line, the second of an interface too.
    std::vector<std::pair<Interface, bool>> rows;
    for (const x_kn_dst_info& line : lines) {
        const bool installed = xa_appl_installed(line.target);
        rows.push_back({{line, installed},
                        line.offered && (!offer || offer(line.target)) &&
                            (installed || !line.target_must_be_installed)});
    }
    // Two rows would store one definition. An interface listed twice is as the line that a read of it finds,
    // which asks for its target in capitals: where that line is not offered, the posting, which reads it,
    // would not heed the other line's box.
    std::vector<Interface> offered;
    for (const auto& [row, listed] : OncePerCode(
             rows, [](const auto& entry) { return TextOf(entry.first.line.target); },
             [](std::string_view target) { return ToUpper(target); }))
        if (listed)
            offered.push_back(row);
    return offered;
}

// Belongs to its window, and goes with it.
class InterfaceWindow {
public:
    InterfaceWindow(const x_kn_apl_info& application, std::vector<Interface> rows,
                    xc_interface_change_fun change, short controlFile, bool ownsFile)
        : posts_(application.updates), rows_(std::move(rows)), change_(change), controlFile_(controlFile),
          ownsFile_(ownsFile)
    {
        for (Interface& row : rows_) {
            CopyText(row.setting.target, row.line.target);
            row.active = xc_get_interface_def(&row.setting);
            row.setting.posting = KnownPosting(row.setting.posting);
            // One not yet set up is switched on with the only way it can post.
            if (!row.active && row.line.posting_kind == PostingKind::Automatic)
                row.setting.posting = Posting::Automatic;
        }
        // xc_interface_setup turns away an application that has neither rows nor a posting of its
        // own, so an empty list here means that the posting field is wanted.
        const char* const panel = rows_.empty() ? "POST" : posts_ ? "BOTH" : "LIST";
        window_ = xw_display_panel(screens_, "INTF", panel, 0, OnMessage, this);
        if (posts_)
            PutFieldChoice(window_, kOwnPosting, KnownPosting(OwnSetting().posting));
        if (!rows_.empty())
            LayOutList(application.name);
        EnterFrom(1);
        xw_refresh();
    }
    ~InterfaceWindow()
    {
        if (ownsFile_)
            xc_cls_control_file(controlFile_);
    }

private:
    static short OnMessage(short window, short message, short a1, short, short a3, short, short)
    {
        auto* const self = static_cast<InterfaceWindow*>(xw_get_data(window));
        if (!self)
            return 1;
        switch (message) {
        case WindowMessage::FieldChanged: return self->OnChange(a1);
        case InputEvent::Key: return !self->ScrollForKey(a3);
        case InputEvent::VerticalScroll: self->ScrollBy(a3); return 0;
        case InputEvent::VerticalThumb:
            self->ScrollTo(TopAtThumb(a3, self->pageRows_, self->Count()));
            return 0;
        case InputEvent::Button: return !self->OnButton(a3);
        case InputEvent::Close:
            self->Finish(ButtonForClose(window, self->changed_, "Post and Interface Settings"));
            return 0;
        // The data pointer is cleared before the delete, so a message that comes later finds null
        // above and is left alone. Nothing after the delete may use self.
        case WindowMessage::Closing: xw_put_data(window, nullptr); delete self;
        }
        return 1;
    }

    // The target stays zeroed, which tells the application's own setting from that of an
    // interface.
    static xc_interface_def OwnSetting()
    {
        xc_interface_def own{};
        xc_get_interface_def(&own);
        return own;
    }

    int Count() const { return static_cast<int>(rows_.size()); }
    // posts_ counts as 0 or 1, for the posting field ahead of the list. With it, and top_ at 4,
    // row 5 has the fields 5, 6 and 7, and RowOf(6) gives 4 + (6 - 2) / 3 = 5.
    short FieldOf(int row, Column column = kActivate) const
    {
        return static_cast<short>(posts_ + 1 + (row - top_) * kColumns + column);
    }
    int RowOf(short field) const { return top_ + (field - FieldOf(top_)) / kColumns; }

    // The first field from that one on that can be used, or 0.
    short UsableFrom(short field) const
    {
        for (xw_field_def definition; field <= xw_num_fields(window_); ++field)
            if (xw_get_field_def(window_, field, &definition); !definition.disabled)
                return field;
        return 0;
    }
    void EnterFrom(short field) const
    {
        const short usable = UsableFrom(field);
        xw_set_active_field(window_, usable ? usable : UsableFrom(1));
    }

    void LayOutList(const char* name)
    {
        if (posts_)
            for (const auto& [row, subject] :
                 {std::pair{kPostingHeadingRow, "Posting Setting"}, {kListHeadingRow, "Interface Settings"}})
                xw_wr_string(window_, row, kMargin, TextKind::Left, 0, FontFlag::Bold,
                             Format("%s %s", name, subject).c_str());
        // The panel's field count tells how many rows it was drawn with. Were it 16, posting
        // included, room would be (16 - 2) / 3 + 1 = 5; three interfaces would keep fields 1 to 10
        // and shorten the window by four lines.
        const int room = RowOf(xw_num_fields(window_)) + 1;
        pageRows_ = std::min(room, Count());
        // From the last field down, so that the numbers of those kept do not move.
        while (xw_num_fields(window_) >= FieldOf(pageRows_))
            xw_del_field(window_, xw_num_fields(window_));
        ResizeBy(window_, (pageRows_ - room) * kLinesPerRow);
        ShowPage();
    }

    void ShowPage() const
    {
        for (int row = top_; row < top_ + pageRows_; ++row) {
            xw_chg_checkbox_alpha(window_, FieldOf(row), rows_[row].line.name);
            ShowRow(row);
        }
        ShowScrollPosition(window_, top_, pageRows_, Count());
    }

    void ShowRow(int row) const
    {
        const auto& [line, installed, setting, active] = rows_[row];
        const auto show = [&](Column column, int choice, bool enabled) {
            PutFieldChoice(window_, FieldOf(row, column), choice);
            EnableField(window_, FieldOf(row, column), enabled);
        };
        // The boxes open in turn: creating entries needs an active, installed interface, and
        // posting needs entries being created and a line that leaves the kind of posting open.
        show(kActivate, active, !line.always_active);
        show(kCreateEntries, setting.create_entries, active && installed && !line.always_creates_entries);
        show(kPosting, setting.posting,
             active && setting.create_entries && line.posting_kind == PostingKind::Either);
    }

    bool ScrollTo(int top)
    {
        // pageRows_ never exceeds Count(), so the upper bound is not below 0. With 12 interfaces,
        // 5 to a page and top_ at 4, a page down asks for 9 and stops at 7. Without a list nothing
        // scrolls.
        top = std::clamp(top, 0, Count() - pageRows_);
        if (top == top_)
            return false;
        const short field = xw_active_field(window_);
        // The field is left while top_ still fits its number, so that a change reported on leaving
        // would reach the right row. The same field number is entered again below, by then
        // standing for another row.
        xw_set_active_field(window_, 0);
        top_ = top;
        ShowPage();
        EnterFrom(std::max<short>(field, 1));
        return true;
    }

    bool ScrollBy(short key)
    {
        const int rows = key == KeyCode::PageUp || key == KeyCode::PageDown ? pageRows_ : 1;
        return ScrollTo(top_ + (key == KeyCode::Up || key == KeyCode::PageUp ? -rows : rows));
    }

    // Answers whether the key was used up by scrolling, which OnMessage turns into 0. Up and Down
    // scroll only from the first and the last row of the page; elsewhere they are not used here.
    bool ScrollForKey(short key)
    {
        const short field = xw_active_field(window_);
        const bool inList = field >= FieldOf(top_);
        switch (key) {
        case KeyCode::PageUp:
        case KeyCode::PageDown: return ScrollBy(key);
        case KeyCode::Up: return inList && RowOf(field) == top_ && ScrollBy(key);
        case KeyCode::Down: return inList && RowOf(field) == top_ + pageRows_ - 1 && ScrollBy(key);
        case KeyCode::Tab:
        case KeyCode::Enter:
            // The list moves only when no usable field follows on the page. It moves by one row,
            // and the entry then goes to the row that has just appeared at the bottom. At the end
            // of the list the key is not used.
            if (UsableFrom(field + 1) || !ScrollTo(top_ + 1))
                return false;
            EnterFrom(FieldOf(top_ + pageRows_ - 1));
            return true;
        default: return false;
        }
    }

    bool OnChange(short field)
    {
        // A field ahead of the list can only be the application's own posting, whose value Save
        // reads from the window.
        if (field < FieldOf(top_))
            return changed_ = true;
        const int row = RowOf(field);
        auto& [line, installed, setting, active] = rows_[row];
        const short activate = xw_get_field(window_, FieldOf(row, kActivate), nullptr);
        const short create = xw_get_field(window_, FieldOf(row, kCreateEntries), nullptr);
        // The change function is asked only about a box that has just been switched on; switching
        // one off, or choosing a posting, is accepted unasked.
        const bool switchedOn = field != FieldOf(row, kPosting) && xw_get_field(window_, field, nullptr);
        const bool accepted = !switchedOn || !change_ || change_(line.target, activate, create);
        if (accepted) {
            changed_ = true;
            active = activate;
            // Switching an interface off also clears its creation of entries, and switching on one
            // that always creates them sets it, whatever its box showed.
            setting.create_entries = active && (create || line.always_creates_entries);
            setting.posting = xw_get_field(window_, FieldOf(row, kPosting), nullptr);
        }
        // Needed in both cases: after a refusal it puts the boxes back to the stored values, after
        // a change it shows the derived ones and opens or locks the boxes that depend on them.
        ShowRow(row);
        return accepted;
    }

    bool OnButton(short button)
    {
        if (button != ButtonId::Ok && button != ButtonId::Cancel)
            return false;
        if (button == ButtonId::Ok || !changed_ ||
            xw_wr_message(window_, MessageKind::NoYes, "Cancel changes?") == Answer::Yes)
            Finish(button);
        return true;
    }

    void Finish(short button)
    {
        if (button == ButtonId::Ok && changed_)
            Save();
        // Comes last, as closing brings the Closing message, in which OnMessage deletes this
        // object. A button of 0 leaves the window open.
        if (button)
            xw_cls_window(window_);
    }

    void Save()
    {
        if (posts_) {
            // Read anew so that only the posting is replaced and the other members of the
            // definition are kept.
            xc_interface_def own = OwnSetting();
            own.posting = xw_get_field(window_, kOwnPosting, nullptr);
            xc_activate_interface(&own);
        }
        for (Interface& row : rows_) {
            row.setting.use_control_totals = 0;
            (row.active ? xc_activate_interface : xc_deactivate_interface)(&row.setting);
        }
        // The file is written only once the application has agreed to the change, and a caller's
        // file is not written here. If either step fails, the control file is read again to drop
        // the definitions set above, and the application is called once more, with false.
        if (!KNGetApplication()->ChangeInterface(true) || (ownsFile_ && !xc_wr_control_file(controlFile_))) {
            xc_rd_control_file(controlFile_);
            KNGetApplication()->ChangeInterface(false);
        }
    }

    SystemScreens screens_;
    const bool posts_;
    // Holds every interface offered, not just those on the page, and keeps the accepted changes,
    // so that scrolling loses nothing before Save.
    std::vector<Interface> rows_;
    const xc_interface_change_fun change_;
    const short controlFile_;
    const bool ownsFile_;
    short window_ = 0;
    int pageRows_ = 0;
    // Index in rows_ of the first row shown. FieldOf and RowOf depend on it, so it changes only in
    // ScrollTo, which redraws the page.
    int top_ = 0;
    // Never reset: a setting changed and then changed back still counts as a change for OK and
    // Cancel.
    bool changed_ = false;
};

void Tell(short kind, const char* text)
{
    xw_wr_message(0, kind, text);
}

} // namespace

void xc_interface_setup(xc_interface_change_fun change, short control_file, xc_interface_offer_fun offer)
{
    if (!FileExists(knPath::Miscellaneous("kn.dst")))
        return Tell(MessageKind::Error, "Application interface settings not found.");
    x_kn_apl_info application;
    if (!xa_get_kn_apl(1, &application, KNGetApplication()->Abbr()))
        return Tell(MessageKind::Error, "Application not found");
    std::vector<Interface> rows = OfferedInterfaces(application.code, offer);
    if (rows.empty() && !application.updates)
        return Tell(
            MessageKind::Information,
            "Posting and Interfacing settings cannot be set up\runtil applications have been installed.");
    // Opened only after the checks above, so that their early returns leave no file open. ownsFile
    // is settled first, because control_file is then overwritten.
    const bool ownsFile = control_file == kControlFileNotOpen;
    if (ownsFile)
        control_file = xc_open_control_file(ControlFileMode::Write);
    if (control_file == kControlFileNotOpen)
        x_io_error("Control file");
    else
        new InterfaceWindow(application, std::move(rows), change, control_file, ownsFile);
}
