#include "screen/input.h"

#include "platform/gui/windows.h"
#include "screen/detail/caret.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

using namespace kn;
using namespace kn::screen;

namespace {

// Inside a text, the place of a column follows from the characters before it.
int CaretX(const Window& window)
{
    const auto [row, column] = window.cursor;
    const int start = window.cells.StartOfText(row, column);
    if (start == 0)
        return window.CellPoint(row, column).x;
    return window.CellPoint(row, start).x +
           TextWidth(window.cells.Text(row, start, column - start), window.cells.At(row, start).font);
}

void ShowTextCursor(Window& window, bool shown)
{
    window.cursorShown = shown;
    UpdateCaret(window);
}

} // namespace

void kn::screen::UpdateCaret(const Window& window)
{
    if (!Windows().IsActive(window) || window.cursor.row == 0 || window.fields.Edited())
        return;
    const Cell cell = window.cells.At(window.cursor.row, window.cursor.column);
    CreateCaret(window.hwnd,
                {IsOvertyping() ? TextWidth({&cell.character, 1}, cell.font) : 1, CellMetrics().textHeight});
    SetCaretPos({CaretX(window), window.TextTop(window.cursor.row)});
    if (window.cursorShown)
        ShowCaret();
}

void xw_move_cursor(short number, short row, short column)
{
    const Changing window(number);
    window->cursor = {row, column};
    UpdateCaret(*window);
}

void xw_on_cursor(short number)
{
    const Changing window(number);
    Require(window->cursor.row != 0, Fault::NoTextCursor);
    ShowTextCursor(*window, true);
}

void xw_off_cursor(short window)
{
    ShowTextCursor(*Changing(window), false);
}

void xw_get_cursor(short number, short* row, short* column, short* shown)
{
    const WindowRef window = Checked(number);
    *row = window->cursor.row;
    *column = window->cursor.column;
    *shown = window->cursorShown;
}

void xw_wr_char(short number, short attribute, short flags, char character)
{
    const Changing window(number);
    auto& [row, column] = window->cursor;
    Require(row != 0, Fault::NoTextCursor);
    window->WriteText(row, column++, {&character, 1},
                      {.font = static_cast<uint8_t>(flags), .attribute = attribute, .mark = Mark::Left});
    UpdateCaret(*window);
}

short io_replace_mode()
{
    return IsOvertyping();
}

void io_set_typing(short overtype)
{
    SetOvertyping(overtype);
}

short xw_replace_mode()
{
    return IsOvertyping();
}

void xw_set_typing(short overtype)
{
    SetOvertyping(overtype);
    if (const WindowRef active = Windows().Active())
        UpdateCaret(*active);
}

void xw_disable_keyboard(short window)
{
    Checked(window)->keyboardDisabled = true;
}

void xw_enable_keyboard(short window)
{
    Checked(window)->keyboardDisabled = false;
}

void xw_capture_mouse(short number, short on)
{
    const WindowRef window = Checked(number);
    if (std::exchange(window->mouseCaptured, on != 0) != (on != 0))
        on ? SetCapture(window->hwnd) : ReleaseCapture();
}

void xw_get_mouse_pos(short number, xw_mouse_def* mouse)
{
    const WindowRef window = Checked(number);
    *mouse = window->MouseAt(ScreenToClient(window->Handle(), GetCursorPos()), GetKeyState().shift,
                             GetKeyState().control);
}

void xw_set_mouse_pos(short number, short half_row, short half_column)
{
    const WindowRef window = Checked(number);
    SetCursorPos(ClientToScreen(window->Handle(), window->HalfCellPoint(half_row, half_column)));
}
