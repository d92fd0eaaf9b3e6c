// The controls of fields are only views: their keys become events, and their fields decide about the mouse.

#include "screen/detail/fields/check_field.h"
#include "screen/detail/help.h"
#include "screen/detail/keyboard.h"
#include "screen/detail/painter.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window_table.h"
#include "screen/layer.h"

#include "platform/gui/windows.h"

using namespace kn::screen;

namespace {

struct ControlOwner {
    explicit ControlOwner(HWND control)
        : window(Windows().Find(GetParent(control))),
          field(window ? window->fields.Find(Field::NumberOfControl(GetDlgCtrlID(control))) : nullptr)
    {}

    WindowRef window;
    FieldRef field;
};

bool IsMouseOrScroll(UINT message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK) || message == WM_VSCROLL;
}

bool IsSpaceBar(UINT message, WPARAM key)
{
    return (message == WM_KEYDOWN || message == WM_KEYUP) && key == VK_SPACE;
}

LRESULT FieldProcedure(const MSG& message)
{
    if (const auto answer = HandleHelp(message))
        return *answer;
    if (HandleKeyboard(message))
        return 0;
    if (IsMouseOrScroll(message.message))
        if (const ControlOwner owner(message.hwnd); owner.field && owner.field->OnMouse(message))
            return 0;
    return DefWindowProc(message.hwnd, message.message, message.wParam, message.lParam);
}

// For the controls to which the space bar is a character like any other.
LRESULT WithoutSpaceBar(const MSG& message)
{
    return IsSpaceBar(message.message, message.wParam) ? 0 : FieldProcedure(message);
}

} // namespace

LRESULT kn::screen::EntryProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool editsByItself =
        (message >= WM_CUT && message <= WM_UNDO) || message == WM_MBUTTONDOWN || message == WM_MBUTTONUP;
    return editsByItself ? 0 : WithoutSpaceBar({control, message, wParam, lParam});
}

LRESULT kn::screen::CheckProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WithoutSpaceBar({control, message, wParam, lParam});
}

LRESULT kn::screen::RadioProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FieldProcedure({control, message, wParam, lParam});
}

LRESULT kn::screen::ListProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WithoutSpaceBar({control, message, wParam, lParam});
}

// Esc on the open list closes the list, not the window.
LRESULT kn::screen::ComboProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE && ComboBox_GetDroppedState(control))
        return DefWindowProc(control, message, wParam, lParam);
    return FieldProcedure({control, message, wParam, lParam});
}

LRESULT nobox_check_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_ENABLE)
        InvalidateRect(control);
    if (message != WM_PAINT)
        return FieldProcedure({control, message, wParam, lParam});
    const auto* const field = dynamic_cast<const CheckField*>(ControlOwner(control).field.get());
    PaintBareCheck(control, field && field->ShowsCheck());
    return 0;
}

// A button has the focus only while it is pressed, so a key that still reaches it is meant for the window.
LRESULT kn::screen::ButtonProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WithoutSpaceBar({control, message, wParam, lParam});
}
