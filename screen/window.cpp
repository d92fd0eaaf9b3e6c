// Opening, changing, hiding and closing windows.

#include "screen/window.h"

#include "platform/gui/windows.h"
#include "screen/buttons.h"
#include "screen/detail/activation.h"
#include "screen/detail/frame.h"
#include "screen/detail/window_table.h"
#include "screen/layer.h"

using namespace kn;
using namespace kn::screen;

namespace {

// Set while all windows are being closed, so that Close does not tell a window it is active just
// before that one goes too.
bool closingAll = false;

// The main window may be without a size, which 0 rows or columns says, and then nothing is
// checked. Button rows go from 0 to 2, or to 1 with tall rows.
void CheckSize(const xw_wind_def& def)
{
    if (def.main_window && (def.rows == 0 || def.columns == 0))
        return;
    Require(def.rows >= 1 && def.rows <= kMaxRows, Fault::BadRows);
    Require(def.columns >= 1 && def.columns <= kMaxColumns, Fault::BadColumns);
    Require(def.button_rows >= 0 && def.button_rows <= (def.tall_rows ? 1 : 2), Fault::BadButtonRows);
}

// A group is one level deep, so the parent may not be related itself. A parent of 0 means the
// group of the active window. The new window takes over popup and owner, and the message function
// unless it brings its own.
void JoinParent(xw_wind_def& def, const Window* active)
{
    Require(!def.button_rows, Fault::RelatedWithButtonBar);
    Require(!def.caption, Fault::RelatedWithCaption);
    if (def.parent == 0 && active)
        def.parent = active->GroupNumber();
    const xw_wind_def& parent = Checked(def.parent)->def;
    Require(!parent.main_window, Fault::RelatedToMainWindow);
    Require(!parent.related, Fault::RelatedToRelated);
    def.popup = parent.popup;
    def.owner = parent.owner;
    if (!def.message_fun)
        def.message_fun = parent.message_fun;
}

void AddHelpButton(const Window& window)
{
    xw_draw_button(window.Number(), ButtonId::Help, 0, 0, 0, 0, "~Help", 0);
}

// From the member of the group that the user saw last.
void InheritBarButtons(Window& window, const Window* previous)
{
    const WindowRef parent = Windows().GroupOf(window);
    const bool sibling = previous && !previous->closed && previous->GroupNumber() == parent->Number();
    // The window gets copies of its own, since xw_refresh lays out the bar from the buttons of the
    // active member.
    for (const Button& button : (sibling ? *previous : *parent).buttons.All())
        if (button.id != 0 && button.OnBar())
            window.buttons.Put(button);
}

// The caller must hold a reference of its own, because the window is still used after its removal
// from the table.
void Close(const WindowRef& window)
{
    // The message function may ask to close the same window again while it is closing; that inner
    // call ends here.
    if (std::exchange(window->closing, true))
        return;
    for (const WindowRef& related : Windows().RelatedTo(*window))
        Close(related);
    const WindowRef below = Windows().TopOtherThan(window.get());
    Deactivate(*window, WindowMessage::Closing, below ? below->Number() : 0);
    // The message function may have opened further related windows, which must not outlast their
    // parent.
    for (const WindowRef& openedMeanwhile : Windows().RelatedTo(*window))
        Close(openedMeanwhile);

    // Asked only now, because the message function may have changed the active window.
    const bool wasActive = Windows().IsActive(*window);
    if (const WindowRef group = Windows().GroupOf(*window);
        group && group->activeMember == window->Number()) {
        // The group falls back to its parent, and the bar has to be laid out again with the
        // buttons of that one.
        group->activeMember = group->Number();
        group->buttons.barChanged = true;
    }
    window->closed = true;
    window->fields.Clear();
    Windows().Remove(*window);

    // The window is out of the table by now and cannot be chosen again. The next one takes over
    // before the frame is destroyed, but is told only afterwards, when its message function can no
    // longer meet the old frame.
    const WindowRef next = wasActive ? Windows().TopOtherThan(nullptr) : nullptr;
    if (next)
        MakeActive(next, window.get());
    DestroyFrame(*window);
    if (next && !closingAll)
        TellActivated(*next, window->Number());
}

// An unrelated window is placed anew unless both placements say Keep, even if nothing in them
// differs. A related one is placed anew only for a changed placement, or when it is to stand
// relative to a window other than its parent.
bool NeedsNewPlace(const xw_wind_def& old, const xw_wind_def& def)
{
    const auto placement = [](const xw_wind_def& of) {
        return std::tuple(of.relative_window, of.vertical_placement, of.horizontal_placement,
                          of.half_row_offset, of.half_column_offset, of.vertical_pixel_offset,
                          of.horizontal_pixel_offset, of.may_leave_parent);
    };
    if (def.vertical_placement == Placement::Keep && def.horizontal_placement == Placement::Keep)
        return false;
    return !def.related || (def.relative_window != 0 && def.relative_window != old.parent) ||
           placement(old) != placement(def);
}

void ChangeGeometry(Window& window, const xw_wind_def& wanted)
{
    xw_wind_def& def = window.def;
    const bool moves = NeedsNewPlace(def, wanted);
    if (moves) {
        def.relative_window = wanted.relative_window;
        // Keep is not stored, so the definition goes on naming the real placement.
        for (const auto kind : {&xw_wind_def::vertical_placement, &xw_wind_def::horizontal_placement})
            if (wanted.*kind != Placement::Keep)
                def.*kind = wanted.*kind;
        for (const auto member : {&xw_wind_def::half_row_offset, &xw_wind_def::half_column_offset,
                                  &xw_wind_def::vertical_pixel_offset, &xw_wind_def::horizontal_pixel_offset,
                                  &xw_wind_def::may_leave_parent})
            def.*member = wanted.*member;
    }
    bool resized = false;
    for (const auto member : {&xw_wind_def::rows, &xw_wind_def::columns, &xw_wind_def::button_rows,
                              &xw_wind_def::min_rows, &xw_wind_def::min_columns})
        resized |= std::exchange(def.*member, wanted.*member) != wanted.*member;
    CheckSize(def);
    window.cells.Grow(def.rows, def.columns);
    if (moves || resized)
        PlaceFrame(window, wanted.vertical_placement, wanted.horizontal_placement);
}

// The flag is the same throughout a group, so a related window may not change it, and the related
// ones follow their parent.
void ChangePopupFlag(Window& window, short popup)
{
    if (popup == window.def.popup)
        return;
    Require(!window.def.related, Fault::RelatedPopupChanged);
    window.def.popup = popup;
    for (const WindowRef& related : Windows().RelatedTo(window))
        related->def.popup = popup;
}

} // namespace

short xw_open_window(xw_wind_def* definition)
{
    CheckCaller();
    if (Windows().IsEmpty())
        _xw_initialize();
    const auto window = std::make_shared<Window>(*definition);
    xw_wind_def& def = window->def;
    const WindowRef previous = def.main_window ? nullptr : Windows().Active();
    Require(def.popup || def.related || !previous || !previous->def.popup, Fault::DocumentOverPopup);
    if (def.related)
        JoinParent(def, previous.get());
    else
        def.parent = def.main_window ? 0 : kMainWindow;
    CheckSize(def);

    window->cells.Grow(def.rows, def.columns);
    Windows().Add(window);
    const Changing changing(definition->window = window->activeMember = def.window);
    if (previous && !def.hidden)
        Deactivate(*previous, WindowMessage::Deactivated, def.window);
    CreateFrame(*window);
    PlaceFrame(*window, def.vertical_placement, def.horizontal_placement);
    UpdateScrollBars(*window);
    UpdateMouseCursor(*window);
    if (!def.hidden)
        MakeActive(window, previous.get());

    if (def.related)
        InheritBarButtons(*window, previous.get());
    else if (def.button_rows)
        AddHelpButton(*window);
    if (!window->title.empty())
        xw_chg_title(def.window, def.title, def.subtitle);
    // Sent last, when the window is complete, with -1 if there is no previous window. The message
    // function may close the window again, so the number answered can be that of a closed one.
    window->Send(WindowMessage::Opened, previous ? previous->Number() : -1);
    return def.window;
}

void xw_cls_window(short number)
{
    const Changing window(number);
    Require(!window->def.main_window || Windows().Stack().size() == 1, Fault::ClosingMainWindow);
    Close(window.Ref());
}

void _xw_close_all_windows()
{
    closingAll = true;
    const WindowRef main = Windows().Find(kMainWindow);
    // A window whose closing was interrupted still has closing set. Without the reset, Close would
    // return at once, the window would stay on top and this loop would not end.
    while (const WindowRef window = Windows().TopOtherThan(main.get())) {
        // An abort may come from inside its closing.
        window->closing = false;
        Close(window);
    }
    if (main)
        Close(main);
    closingAll = false;
}

void xw_get_window_def(short number, xw_wind_def* definition)
{
    const WindowRef window = Checked(number);
    *definition = window->def;
    definition->hwnd = window->Handle();
}

void xw_chg_window(short number, const xw_wind_def* definition)
{
    const Changing window(number);
    // The definition changes step by step below, so the old state is copied for the comparisons.
    const xw_wind_def wanted = *definition, old = window->def;
    xw_wind_def& def = window->def;
    Require(!def.main_window || (def.rows && def.columns), Fault::ChangingUnsizedMainWindow);
    // A window cannot gain or lose a scroll bar. The ! reduces both sides to zero or non-zero, so
    // 1 and 2 count as equal.
    Require(!wanted.vertical_scroll == !def.vertical_scroll &&
                !wanted.horizontal_scroll == !def.horizontal_scroll,
            Fault::ScrollBarChanged);
    Require(wanted.owner == def.owner, Fault::OwnerChanged);

    ChangeGeometry(*window, wanted);
    for (const auto member :
         {&xw_wind_def::attribute, &xw_wind_def::vertical_position, &xw_wind_def::vertical_extra,
          &xw_wind_def::horizontal_position, &xw_wind_def::horizontal_extra, &xw_wind_def::help_id})
        def.*member = wanted.*member;
    def.mouse_cursor = wanted.mouse_cursor;
    def.message_fun = wanted.message_fun;
    def.user_data = wanted.user_data;

    if (def.attribute != old.attribute)
        InvalidateRect(window->hwnd);
    UpdateScrollBars(*window);
    if (def.button_rows && !old.button_rows)
        AddHelpButton(*window);
    if (def.mouse_cursor != old.mouse_cursor)
        UpdateMouseCursor(*window);
    ChangePopupFlag(*window, wanted.popup);
    // The hidden flag is not copied with the other members, because xw_show_window returns at once
    // when it is already 0.
    if (!wanted.hidden != !def.hidden)
        wanted.hidden ? xw_hide_window(number) : xw_show_window(number);
}

void xw_set_active_window(short number)
{
    const Changing window(number);
    Require(!window->def.main_window, Fault::ActivatingMainWindow);
    Activate(window.Ref());
}

void xw_hide_window(short number)
{
    const Changing window(number);
    Require(!window->def.main_window, Fault::HidingMainWindow);
    // Goes down first, so that the top one is the window that takes over and can be named in the
    // message.
    Windows().MoveToBottom(*window);
    const WindowRef previous = Windows().Active();
    if (previous == window.Ref())
        Deactivate(*window, WindowMessage::Deactivated, Windows().TopOtherThan(nullptr)->Number());
    window->def.hidden = 1;

    // Asked again, since the message function may have changed the order of the windows.
    const WindowRef top = Windows().TopOtherThan(nullptr);
    const bool handsOver = top != Windows().Active();
    if (handsOver) {
        Windows().Active()->fields.StopEditing();
        MakeActive(top, previous.get());
    }
    HideFrame(*window);
    // Told last, as in Close, after the frame has been hidden.
    if (handsOver)
        TellActivated(*top, previous->Number());
}

void xw_show_window(short number)
{
    const Changing window(number);
    Require(!window->def.main_window, Fault::ShowingMainWindow);
    if (!std::exchange(window->def.hidden, 0))
        return;
    Windows().MoveToTop(*window);
    ShowFrame(*window);
    // The second call puts the group's button bar above the window just raised.
    if (window->def.related) {
        BringWindowToTop(window->hwnd);
        BringWindowToTop(Windows().GroupOf(*window)->bar.hwnd);
    }
}

void xw_disable_window(short number)
{
    const WindowRef window = Checked(number);
    Require(!window->def.main_window, Fault::DisablingMainWindow);
    window->lockedOut = false;
    EnableWindow(window->hwnd, false);
}

void xw_enable_window(short number)
{
    const WindowRef window = Checked(number);
    Require(!window->def.main_window, Fault::EnablingMainWindow);
    window->lockedOut = false;
    EnableWindow(window->hwnd, true);
}

void xw_refresh()
{
    for (const WindowRef& window : Windows().Stack()) {
        // xw_open_window adds a window before it creates the frame, and a message function that
        // runs in between may come here.
        if (!window->hwnd)
            continue;
        // The flag is cleared for an inactive member too, without a layout. Code that changes the
        // active member must therefore set barChanged, as Close does.
        if (std::exchange(window->buttons.barChanged, false) && Windows().ActiveMemberOf(*window) == window) {
            const WindowRef owner = Windows().GroupOf(*window);
            owner->bar.LayOut(*owner, window->buttons);
        }
        if (!window->shown && !window->def.hidden)
            ShowFrame(*window);
    }
    // Paints now rather than when the message queue is empty, since the program may not get back
    // to its queue for some time.
    if (const WindowRef active = Windows().Active())
        UpdateWindow(active->Handle());
}
