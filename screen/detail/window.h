// One open window.
//
// A message function may close any window and delete any field, at any time. So both are held by shared
// pointer: whoever calls out keeps a reference, and looks afterwards at what became of them.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "screen/detail/artwork.h"
#include "screen/detail/button_set.h"
#include "screen/detail/faults.h"
#include "screen/detail/fields/field_list.h"
#include "screen/detail/style.h"
#include "screen/input.h"
#include "screen/window.h"

namespace kn::screen {

// A read that waits for its event.
struct PendingRead {
    xw_read_def& record;
    MessageLoop& loop;
    bool answered = false;
};

struct PanelMessage {
    short kind;
    std::string text;
};

struct CellPosition {
    short row = 0;
    short column = 0;

    bool operator==(const CellPosition&) const = default;
};

inline RECT Sized(POINT corner, int width, int height)
{
    return {corner.x, corner.y, corner.x + width, corner.y + height};
}
// So that a control shows "&" as it is.
std::string LiteralLabel(std::string_view text);

struct Window : std::enable_shared_from_this<Window> {
    explicit Window(const xw_wind_def& definition);
    Window(const Window&) = delete;

    short Number() const { return def.window; }
    bool IsPopup() const { return def.popup && !def.related; }
    bool IsDocument() const { return !def.popup && !def.related && !def.main_window; }
    bool IsSizable() const { return !def.popup || def.sizable; }
    // The window whose title, button bar and help it shares.
    short GroupNumber() const { return def.related ? def.parent : Number(); }
    // The main window is the frame, from whenever that exists.
    HWND Handle() const;

    // 1 when there is no message function.
    short Send(short message, short a1 = 0, short a2 = 0, short a3 = 0, short a4 = 0, short a5 = 0) const;

    // Between cells and the pixels of the client area
    int RowHeight() const;
    int BarHeight() const;
    SIZE CellArea() const;
    POINT CellPoint(int row, int column) const;
    POINT HalfCellPoint(int halfRow, int halfColumn) const;
    int TextTop(int row) const;
    RECT PixelsOf(const Part& part) const;
    xw_mouse_def MouseAt(POINT point, bool shift, bool control) const;

    void Redraw(const RECT& pixels) const;
    void Redraw(const Part& part) const { Redraw(PixelsOf(part)); }
    // Wherever the texts that touch the part may reach.
    void RedrawTexts(const Part& part) const;

    void WriteText(int row, int column, std::string_view text, Cell first);
    void ClearPart(Part part, bool edges);
    // Takes out of the cells the text that begins in one of three columns, as the caption of a control.
    std::string TakeCaption(int row, int column);
    void SetOrigin(CellPosition position);
    void ScrollPart(const Part& part, int rows, int columns, bool edges);

    HWND CreateControl(std::string_view className, DWORD style, int id, std::string_view text = {}) const;

    xw_wind_def def;
    std::string title, subtitle; // as the definition gave them
    bool closing = false;
    bool closed = false;
    short activeMember = 0; // of the group that this window heads

    HWND hwnd = nullptr;
    bool placed = false;
    bool shown = false;
    bool lockedOut = false;       // disabled, because another popup is active
    HWND coveredDialog = nullptr; // disabled, because this popup lies over it
    bool helpShown = false;

    CellBuffer cells;
    CellPosition origin{1, 1};
    CellPosition writePosition;
    CellPosition cursor; // row 0: there is none
    bool cursorShown = false;
    Artwork artwork{*this};
    void (*paint)(short window, HDC context) = nullptr;
    ButtonSet buttons{*this};
    ButtonBar bar;

    FieldList fields{*this};
    Bytes decorations;
    std::vector<PanelMessage> messages;
    std::string statusModule;
    bool statusShown = false;

    PendingRead* read = nullptr;
    bool allowExit = false;
    bool keyboardDisabled = false;
    bool mouseCaptured = false;
};

using WindowRef = std::shared_ptr<Window>;

} // namespace kn::screen
