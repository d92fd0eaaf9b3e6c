#include "screen/detail/fields/reveal.h"

#include "screen/detail/window_table.h"

namespace kn::screen {

namespace {

struct Axis {
    int origin;
    int cell;  // in pixels
    int shown; // cells
    int held;  // cells of the buffer
};

// For something that lies between two pixels of the present view.
short OriginToShow(const Axis& axis, int start, int end, bool prefersHome)
{
    const int view = axis.shown * axis.cell;
    const auto cellsFor = [&](int pixels) { return (pixels + axis.cell - 1) / axis.cell; };
    const int last = std::max(axis.held - axis.shown + 1, 1);
    int origin = axis.origin;
    // What is in view stays where the user scrolled it.
    if (start >= 0 && end <= view)
        return static_cast<short>(std::clamp(origin, 1, last));
    if (prefersHome && end + (origin - 1) * axis.cell <= view)
        origin = 1;
    else if (start < 0)
        origin -= cellsFor(-start);
    else if (end > view)
        origin += end - start > view ? start / axis.cell : cellsFor(end - view);
    return static_cast<short>(std::clamp(origin, 1, last));
}

// Frames and arrows stick out of a field's cells, and need not be seen.
RECT ExtentOf(const Window& window, const Field& field)
{
    RECT extent = window.PixelsOf(field.Cells());
    const bool severalLines = field.Def().lines > 1 && field.Def().type != FieldType::Combo;
    for (const HWND control : severalLines ? field.Controls() : std::span<const HWND>{})
        extent.bottom =
            std::max(extent.bottom, GetWindowPlace(control).bottom - CellMetrics().textHeight / 4);
    return extent;
}

} // namespace

void Reveal(Window& window, const Field& field)
{
    const bool showsAll =
        window.cells.Rows() == window.def.rows && window.cells.Columns() == window.def.columns;
    Window& scrolled = showsAll ? *Windows().GroupOf(window) : window;
    const POINT corner =
        &scrolled == &window ? POINT{} : ScreenToClient(scrolled.hwnd, ClientToScreen(window.hwnd, {}));
    const RECT extent = ExtentOf(window, field).Offset(corner.x, corner.y);

    const Axis down{scrolled.origin.row, scrolled.RowHeight(), scrolled.def.rows, scrolled.cells.Rows()};
    const Axis across{scrolled.origin.column, CellMetrics().cellWidth, scrolled.def.columns,
                      scrolled.cells.Columns()};
    const bool prefersHome = !scrolled.def.related;
    scrolled.SetOrigin({OriginToShow(down, extent.top, extent.bottom, prefersHome),
                        OriginToShow(across, extent.left, extent.right, prefersHome)});
}

} // namespace kn::screen
