/*
 * Keeps a platform window in step with the definition of its layer window, from creation to
 * destruction. CreateFrame stores the handle in window.hwnd, so it has to run before the functions
 * that place, show or raise the frame. Creating, destroying, placing, showing, hiding and
 * activating happen under an Arranging object, which makes LayerIsArranging true for messages the
 * platform sends back meanwhile. A popup may disable a dialog that it covers, and DestroyFrame
 * enables that dialog again. ActivateFrame disables what the active group shuts out and marks it
 * in lockedOut, so that only those windows are enabled later.
 */
#include "screen/detail/frame.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/gui/windows/internal/frames.h"
#include "screen/detail/pictures.h"
#include "screen/detail/placement.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

namespace kn::screen {

namespace {

constexpr unsigned short kLastCursorKind = 100;

// A count and not a flag, since these functions can nest: an inner one raises it to 2 and leaves
// 1, so the outer one still counts as arranging.
int arranging = 0;

struct Arranging {
    Arranging() { ++arranging; }
    ~Arranging() { --arranging; }
};

DWORD StyleOf(const Window& window)
{
    const xw_wind_def& def = window.def;
    DWORD style = window.IsPopup() ? WS_POPUP : WS_CHILD;
    style |= (def.border ? WS_BORDER : 0) | (def.vertical_scroll ? WS_VSCROLL : 0) |
             (def.horizontal_scroll ? WS_HSCROLL : 0);
    // A related window gets no more than its border and scroll bars, even if its definition has a
    // caption.
    if (def.related)
        return style;
    if (def.border && window.IsSizable())
        style |= WS_THICKFRAME;
    if (def.caption && def.popup)
        style |= WS_CAPTION | (def.system_menu ? WS_SYSMENU : 0);
    else if (def.caption)
        style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | (def.maximize_box ? WS_MAXIMIZEBOX : 0);
    return style;
}

// An active window that is neither the frame nor one of the layer's.
HWND ActiveDialog()
{
    const HWND active = GetActiveWindow();
    return active != FrameWindow() && !Windows().Find(active) && IsWindowEnabled(active) &&
                   IsWindowVisible(active)
               ? active
               : nullptr;
}

HWND ParentOf(const Window& window)
{
    if (window.def.related)
        return Windows().GroupOf(window)->hwnd;
    if (window.IsDocument())
        return GetMdiClient(FrameWindow());
    // With no covered dialog and a hidden frame there is no parent, and CreateFrame then makes the
    // window topmost.
    return window.coveredDialog             ? window.coveredDialog
           : IsWindowVisible(FrameWindow()) ? FrameWindow()
                                            : nullptr;
}

// Only what was disabled here is enabled here: a modal dialog may have its own reasons.
void LockOut(Window& window, bool locked)
{
    // A window that something else disabled is not marked here, so a later unlocking returns at
    // once and leaves it disabled.
    if (locked == window.lockedOut || (locked && !IsWindowEnabled(window.Handle())))
        return;
    window.lockedOut = locked;
    EnableWindow(window.Handle(), !locked);
}

// A negative position disables the bar and leaves its thumb where it is. A position beyond
// kScrollRange is cut to it.
void SetScrollBar(HWND window, int bar, short position)
{
    EnableScrollBar(window, bar, position >= 0);
    if (position >= 0)
        SetScrollPos(window, bar, std::min<int>(position, kScrollRange));
}

} // namespace

bool LayerIsArranging()
{
    return arranging > 0;
}

void CreateFrame(Window& window)
{
    if (window.def.main_window)
        return;
    const Arranging arranging;
    // The dialog is looked up before the parent is chosen, because ParentOf prefers coveredDialog.
    if (window.IsPopup() && (window.coveredDialog = ActiveDialog()))
        EnableWindow(window.coveredDialog, false);
    const HWND parent = ParentOf(window);
    window.hwnd = CreateWindow({.className = window.IsDocument() ? kDocumentClass : kPopupClass,
                                .style = StyleOf(window),
                                .exStyle = parent ? 0 : WS_EX_TOPMOST,
                                .parent = parent});
    if (window.hwnd && window.IsDocument())
        AdoptDocumentWindow(window.hwnd);
    if (window.def.related)
        BringWindowToTop(Windows().GroupOf(window)->bar.hwnd);
}

void DestroyFrame(Window& window)
{
    const Arranging arranging;
    if (window.helpShown)
        ShowHelp(0, HELP_QUIT);
    // The dialog is enabled while the popup still exists. A disabled dialog could not take the
    // activation when the popup goes, and Windows would choose another window.
    EnableWindow(window.coveredDialog, true);
    DestroyWindow(window.hwnd);
    if (window.coveredDialog)
        SetActiveWindow(window.coveredDialog);
    LockOut(window, false);
}

void PlaceFrame(Window& window, short vertical, short horizontal)
{
    if (window.def.main_window)
        return;
    const Arranging arranging;
    const RECT place = PlaceFor(window, vertical, horizontal);
    if (!IsZoomed(window.hwnd)) {
        const xw_wind_def& def = window.def;
        // A minimum stays between 1 and the present size: with 20 columns now, 0 becomes 1 and 30
        // becomes 20.
        const auto least = [](short minimum, short now) { return std::clamp<short>(minimum, 1, now); };
        if (!def.related)
            SetMinimumClientSize(window.hwnd,
                                 {least(def.min_columns, def.columns) * CellMetrics().cellWidth,
                                  least(def.min_rows, def.rows) * window.RowHeight() + window.BarHeight()});
        MoveWindow(window.hwnd, place);
    }
    window.placed = true;
    FitButtonBar(window);
}

void FitButtonBar(Window& window)
{
    ButtonBar& bar = window.bar;
    if (window.def.button_rows == 0) {
        // The bar's record is emptied before its window is destroyed, so messages sent during the
        // destruction find no bar.
        DestroyWindow(std::exchange(bar, {}).hwnd);
        return;
    }
    if (!bar.hwnd)
        bar.hwnd = window.CreateControl(kBarClass, WS_VISIBLE, 0);
    const RECT client = GetClientRect(window.hwnd);
    MoveWindow(bar.hwnd, {0, client.bottom - window.BarHeight(), client.right, client.bottom});
    Windows().ActiveMemberOf(window)->buttons.barChanged = true;
}

void UpdateScrollBars(const Window& window)
{
    if (window.def.vertical_scroll)
        SetScrollBar(window.hwnd, SB_VERT, window.def.vertical_position);
    if (window.def.horizontal_scroll)
        SetScrollBar(window.hwnd, SB_HORZ, window.def.horizontal_position);
}

void UpdateMouseCursor(const Window& window)
{
    constexpr Cursor kKinds[] = {Cursor::Arrow,        Cursor::IBeam,          Cursor::Move,
                                 Cursor::SizeWestEast, Cursor::SizeNorthSouth, Cursor::Wait};
    const unsigned short kind = window.def.mouse_cursor;
    // Kinds above 100 belong to the program, 0 to 5 index the table, and 6 to 100 fail the check
    // below.
    if (kind > kLastCursorKind)
        return SetProgramCursor(window.hwnd, kind);
    Require(kind < std::size(kKinds), Fault::BadCursorKind);
    SetWindowCursor(window.hwnd, kKinds[kind]);
}

void ShowFrame(Window& window)
{
    const Arranging arranging;
    window.shown = true;
    ShowWindow(window.hwnd, !window.def.related && Windows().InActiveGroup(window) ? SW_SHOW : SW_SHOWNA);
}

void HideFrame(Window& window)
{
    const Arranging arranging;
    window.shown = false;
    ShowWindow(window.hwnd, SW_HIDE);
}

void ActivateFrame(Window& window)
{
    const Arranging arranging;
    const WindowRef group = Windows().GroupOf(window);
    // Under an active popup group the main window and the other popups are locked out. Otherwise
    // the main window is free and it is the popups that are locked.
    const auto lockedOut = [&](const Window& other) {
        return other.def.main_window ? group->IsPopup() : other.IsPopup() && &other != group.get();
    };
    // The keyboard must have somewhere to go before the others lose it.
    for (const WindowRef& other : Windows().Stack())
        if (!lockedOut(*other))
            LockOut(*other, false);
    if (!window.def.main_window && IsWindowEnabled(group->hwnd)) {
        BringWindowToTop(group->hwnd);
        if (window.def.related) {
            BringWindowToTop(window.hwnd);
            BringWindowToTop(group->bar.hwnd);
        }
        SetFocus(window.hwnd);
    }
    for (const WindowRef& other : Windows().Stack())
        if (lockedOut(*other))
            LockOut(*other, true);
}

} // namespace kn::screen
