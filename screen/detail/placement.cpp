// A window is placed in the cell area of its parent, each axis on its own. For a popup that area is the
// frame's document area, although the popup itself lives on the screen.

#include "screen/detail/placement.h"

#include "platform/gui/windows/internal/frames.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

namespace kn::screen {

namespace {

struct Span {
    int start;
    int end;

    int Length() const { return end - start; }
};

struct Axis {
    short kind;
    int length;  // of the window's outside
    int room;    // in the parent
    int present; // where it starts now
    int offset;
    Span outer, inner; // of the relative window: its outside and its cells
};

bool IsBeside(short kind)
{
    return kind == Placement::Before || kind == Placement::After;
}

// A window that stands beside another on one axis lines up with its outside on the other.
int StartOn(const Axis& axis, bool besideOnOtherAxis, bool mayLeave)
{
    const Span edges = besideOnOtherAxis ? axis.outer : axis.inner;
    int start = 0;
    switch (axis.kind) {
    case Placement::Centre: start = axis.inner.start + (axis.inner.Length() - axis.length) / 2; break;
    case Placement::Start: start = edges.start; break;
    case Placement::End: start = edges.end - axis.length; break;
    case Placement::Before: start = axis.outer.start - axis.length; break;
    case Placement::After: start = axis.outer.end; break;
    case Placement::Keep: return axis.present;
    default: Fail(Fault::BadPlacement);
    }
    start += axis.offset;
    return mayLeave ? start : std::max(std::min(start, axis.room - axis.length), 0);
}

// From the parent's cell area to where the platform counts the window's place from.
POINT ShiftOf(const Window& window)
{
    return window.IsPopup() ? ClientToScreen(GetMdiClient(FrameWindow()), {}) : POINT{};
}

RECT OutsideOf(const Window& window)
{
    return GetWindowPlace(window.hwnd).Offset(-ShiftOf(window).x, -ShiftOf(window).y);
}

RECT Inside(const RECT& outside, const RECT& frame)
{
    return {outside.left + frame.left, outside.top + frame.top, outside.right - frame.right,
            outside.bottom - frame.bottom};
}

POINT CentredOnScreen(int width, int height)
{
    return {(GetSystemMetrics(SM_CXMAXIMIZED) - 2 * GetSystemMetrics(SM_CXFRAME) - width) / 2,
            (GetSystemMetrics(SM_CYMAXIMIZED) - 2 * GetSystemMetrics(SM_CYFRAME) - height + 1) / 2};
}

} // namespace

RECT PlaceFor(const Window& window, short vertical, short horizontal)
{
    const xw_wind_def& def = window.def;
    const WindowRef parent = Checked(def.parent);
    const WindowRef relative = def.relative_window ? Checked(def.relative_window) : parent;
    Require(relative != parent || !(IsBeside(vertical) || IsBeside(horizontal)), Fault::PlacedBesideParent);
    Require(relative == parent || relative->def.parent == def.parent, Fault::RelativeOfOtherParent);
    Require(window.placed || (vertical != Placement::Keep && horizontal != Placement::Keep),
            Fault::BadPlacement);

    const RECT frame = GetFrameSizes(GetWindowStyle(window.hwnd));
    const int width = window.CellArea().cx + frame.left + frame.right;
    const int height = window.CellArea().cy + window.BarHeight() + frame.top + frame.bottom;
    const SIZE room = parent->CellArea();
    const RECT outer = relative == parent ? Sized({}, room.cx, room.cy) : OutsideOf(*relative);
    const RECT inner =
        relative == parent ? outer : Inside(outer, GetFrameSizes(GetWindowStyle(relative->hwnd)));
    const RECT present = OutsideOf(window);

    const Axis down{vertical,
                    height,
                    room.cy,
                    present.top,
                    def.half_row_offset * window.RowHeight() / 2 + def.vertical_pixel_offset,
                    {outer.top, outer.bottom},
                    {inner.top, inner.bottom}};
    const Axis across{horizontal,
                      width,
                      room.cx,
                      present.left,
                      def.half_column_offset * CellMetrics().cellWidth / 2 + def.horizontal_pixel_offset,
                      {outer.left, outer.right},
                      {inner.left, inner.right}};
    const POINT corner{StartOn(across, IsBeside(vertical), def.may_leave_parent),
                       StartOn(down, IsBeside(horizontal), def.may_leave_parent)};

    if (window.IsPopup() && !IsWindowVisible(FrameWindow()))
        return Sized(CentredOnScreen(width, height), width, height);
    return Sized(corner, width, height).Offset(ShiftOf(window).x, ShiftOf(window).y);
}

} // namespace kn::screen
