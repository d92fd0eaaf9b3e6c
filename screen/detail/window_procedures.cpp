// The procedures of the layer's own windows: they turn the platform's messages into events.

#include "platform/gui/windows.h"
#include "screen/detail/activation.h"
#include "screen/detail/caret.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/fields/list_field.h"
#include "screen/detail/frame.h"
#include "screen/detail/help.h"
#include "screen/detail/keyboard.h"
#include "screen/detail/painter.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window_table.h"
#include "screen/layer.h"
#include "screen/message_box.h"

using namespace kn;
using namespace kn::screen;

namespace {

// The user has brought another group to the front.
void FollowActivation(const Window& window)
{
    const WindowRef active = Windows().Active();
    if (LayerIsArranging() || !active || Windows().InActiveGroup(window) || active->def.popup ||
        !(active->shown || active->def.main_window))
        return;
    Activate(Windows().ActiveMemberOf(window), 0);
    AfterEvent();
}

// A button or the close box of a window that lies under the active one does nothing.
bool MayAct(const Window& window)
{
    if (Windows().InActiveGroup(window))
        return true;
    xw_beep();
    RestoreFocus();
    return false;
}

void OnSize(Window& window, SIZE client)
{
    xw_wind_def& def = window.def;
    if (LayerIsArranging() || !window.placed || def.related || !window.IsSizable() || client.cx <= 0 ||
        client.cy <= 0)
        return;
    const auto cells = [](int pixels, int size, int most) {
        return static_cast<short>(std::clamp(pixels / size, 1, most));
    };
    const short oldRows =
        std::exchange(def.rows, cells(client.cy - window.BarHeight(), window.RowHeight(), kMaxRows));
    const short oldColumns =
        std::exchange(def.columns, cells(client.cx, CellMetrics().cellWidth, kMaxColumns));
    window.cells.Grow(def.rows, def.columns);
    FitButtonBar(window);
    if (def.rows != oldRows || def.columns != oldColumns) {
        // The field is entered anew afterwards, in whatever shape the message function gives it.
        const FieldRef field = window.fields.Edited();
        const short cursor = field ? field->Cursor() : 0;
        window.fields.StopEditing();
        window.Send(WindowMessage::Resized, oldRows, oldColumns, def.rows, def.columns);
        window.fields.Enter();
        if (field && field->IsEdited())
            field->MoveCursor(cursor);
    }
    AfterEvent();
}

void OnClick(Window& window, const MSG& message)
{
    const bool single = message.message == WM_LBUTTONDOWN;
    const POINT point = UnpackPoint(message.lParam);
    if (const short icon = window.artwork.IconAt(point))
        Deliver(window, {single ? InputEvent::IconClick : InputEvent::IconDoubleClick,
                         static_cast<short>(window.artwork.Icons()[icon - 1].resource), 0, icon});
    else
        Deliver(window, MouseEvent(window, single ? InputEvent::MouseDown : InputEvent::DoubleClick, point,
                                   message.wParam));
}

// A push button of the window or of its bar, or the control of a field.
void OnCommand(Window& window, HWND control, WORD notification)
{
    const int id = GetDlgCtrlID(control);
    if (const FieldRef field = window.fields.Find(Field::NumberOfControl(id)))
        return field->OnCommand(id % Field::kIdsPerField, notification);
    const Button* const button = window.buttons.Find(ButtonIdOf(control));
    if (button && notification == BN_CLICKED && MayAct(window))
        Deliver(window, Event::OfButton(button->id, button->HotKey()));
    RestoreFocus();
}

void OnDrawItem(const Window& window, const DRAWITEMSTRUCT& item)
{
    const auto* const list =
        dynamic_cast<const ListField*>(window.fields.Find(Field::NumberOfControl(item.CtlID)).get());
    if (list && item.itemID >= 0 && item.itemID < list->Count())
        PaintListItem(item, list->Item(item.itemID + 1));
}

// Tabs

bool MayChangeTab(Window& window)
{
    const WindowRef active = Windows().Active();
    if (const FieldRef field = Windows().InActiveGroup(window) ? active->fields.Edited() : nullptr) {
        if (short position = 0; field->IsUsable() && !field->Validate(position)) {
            if (field->IsEdited())
                field->MoveCursor(position);
            return false;
        }
    }
    return window.Send(InputEvent::TabChanging) != 0 && !window.closed;
}

void ReportTab(Window& window)
{
    Deliver(window, {InputEvent::TabSelected, 0, 0,
                     static_cast<short>(TabCtrl_GetCurSel(window.artwork.Tabs()) + 1)});
}

bool StepTab(Window& window, int direction)
{
    const HWND tabs = window.artwork.Tabs();
    const int count = TabCtrl_GetItemCount(tabs);
    if (count > 0 && MayChangeTab(window)) {
        TabCtrl_SetCurSel(tabs, (TabCtrl_GetCurSel(tabs) + direction + count) % count);
        ReportTab(window);
    }
    return count > 0;
}

LRESULT OnNotify(Window& window, const NMHDR& notice)
{
    if (notice.code == TCN_SELCHANGE)
        ReportTab(window);
    if (notice.code != TCN_SELCHANGING || MayChangeTab(window))
        return 0;
    RestoreFocus();
    return 1;
}

// Scroll bars

struct ScrollBar {
    short stepEvent, thumbEvent;
    short xw_wind_def::*position;
    short keys[4]; // by SB_ code
    short waitingKey = 0;
};

// An event ends a read, so while there is one the steps of a scroll wait for its end.
void OnScroll(Window& window, ScrollBar& bar, WPARAM wParam)
{
    const WORD action = LOWORD(wParam);
    const bool reading = Windows().Active()->read;
    if (action == SB_THUMBTRACK || action == SB_THUMBPOSITION) {
        const auto position = window.def.*bar.position = static_cast<short>(HIWORD(wParam));
        UpdateScrollBars(window);
        if (action == SB_THUMBPOSITION || !reading)
            Deliver(window, {bar.thumbEvent, action == SB_THUMBPOSITION, 0, position});
        return;
    }
    if (action < std::size(bar.keys))
        bar.waitingKey = bar.keys[action];
    if (bar.waitingKey && (!reading || action == SB_ENDSCROLL))
        Deliver(window, {bar.stepEvent, 0, 0, std::exchange(bar.waitingKey, 0)});
}

ScrollBar horizontalBar{InputEvent::HorizontalScroll,
                        InputEvent::HorizontalThumb,
                        &xw_wind_def::horizontal_position,
                        {KeyCode::Left, KeyCode::Right, KeyCode::CtrlPageUp, KeyCode::CtrlPageDown}};
ScrollBar verticalBar{InputEvent::VerticalScroll,
                      InputEvent::VerticalThumb,
                      &xw_wind_def::vertical_position,
                      {KeyCode::Up, KeyCode::Down, KeyCode::PageUp, KeyCode::PageDown}};

// None for a message that is left to the platform.
std::optional<LRESULT> Handle(Window& window, const MSG& message)
{
    const auto [hwnd, code, wParam, lParam, character] = message;
    switch (code) {
    case WM_PAINT: Paint(window); break;
    case WM_DRAWITEM: OnDrawItem(window, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); break;
    case WM_SETFOCUS: UpdateCaret(window); break;
    case WM_KILLFOCUS:
        if (window.cursor.row != 0)
            DestroyCaret();
        break;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            OnSize(window, GetClientRect(hwnd).Size());
        break;
    case WM_CLOSE:
        if (MayAct(window))
            Deliver(*Windows().Active(), {InputEvent::Close});
        break;
    case WM_MDIACTIVATE:
        if (reinterpret_cast<HWND>(lParam) == hwnd)
            FollowActivation(window);
        break;
    case WM_MOUSEACTIVATE: FollowActivation(window); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnClick(window, message); break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        Deliver(window, MouseEvent(window, code == WM_MOUSEMOVE ? InputEvent::MouseMove : InputEvent::MouseUp,
                                   UnpackPoint(lParam), wParam));
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (!(code == WM_HSCROLL ? window.def.horizontal_scroll : window.def.vertical_scroll))
            return std::nullopt;
        OnScroll(window, code == WM_HSCROLL ? horizontalBar : verticalBar, wParam);
        break;
    case WM_TIMER: DeliverTick(window); break;
    case WM_NOTIFY: return OnNotify(window, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        if (lParam == 0)
            return std::nullopt;
        OnCommand(window, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        break;
    case WM_SYSCOMMAND:
        if ((wParam != SC_NEXTWINDOW && wParam != SC_PREVWINDOW) ||
            !StepTab(window, wParam == SC_NEXTWINDOW ? +1 : -1))
            return std::nullopt;
        break;
    default: return HandleKeyboard(message) ? 0 : HandleHelp(message);
    }
    return 0;
}

} // namespace

LRESULT kn_popup_wind_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowRef window = Windows().Find(hwnd);
    const auto answer = window ? Handle(*window, {hwnd, message, wParam, lParam}) : std::nullopt;
    return answer ? *answer : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT kn_mdi_wind_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return kn_popup_wind_proc(hwnd, message, wParam, lParam);
}

LRESULT button_area_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowRef owner = Windows().Find(hwnd);
    if (owner && message == WM_PAINT)
        PaintBackground(hwnd, owner->def.attribute);
    else if (owner && message == WM_COMMAND)
        OnCommand(*Windows().ActiveMemberOf(*owner), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    else if (const auto answer = HandleHelp({hwnd, message, wParam, lParam}))
        return *answer;
    else
        return DefWindowProc(hwnd, message, wParam, lParam);
    return 0;
}
