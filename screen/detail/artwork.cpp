/*
 * Keeps the areas, shapes and icons of one window in lists and asks the window to repaint the
 * places that change. Areas are held in whole cells counted from 1, while shapes and icons are in
 * half cells, so the code converts between the two throughout. Group boxes and the tab control are
 * also real Windows controls, which have to be moved and destroyed along with their entries. Clear
 * and Move choose what they touch through the same test, Inside.
 */
#include "screen/detail/artwork.h"

#include "platform/gui/windows.h"
#include "screen/detail/window.h"
#include "screen/drawing.h"

namespace kn::screen {

namespace {

// The place that an icon is known to fill, for clicks.
constexpr SIZE kIconBox{24, 30};
// The same in half cells, each way from its centre.
constexpr int kIconHalfRows = 2, kIconHalfColumns = 4;

bool IsBox(ShapeKind kind)
{
    return kind != ShapeKind::Line;
}

} // namespace

Corners Corners::Sorted() const
{
    return {std::min(row1, row2), std::min(column1, column2), std::max(row1, row2),
            std::max(column1, column2)};
}

// Row n spans the half cells 2n - 2 to 2n, so a part of rows 2 to 4 has its border at 2 and 8. A
// shape that passes this border on one side is not inside, however much of it overlaps.
bool Corners::LieInside(const Part& part, bool edges) const
{
    const Corners own = Sorted();
    const Corners border{2 * part.firstRow - 2, 2 * part.firstColumn - 2, 2 * part.lastRow,
                         2 * part.lastColumn};
    if (own.row1 < border.row1 || own.row2 > border.row2 || own.column1 < border.column1 ||
        own.column2 > border.column2)
        return false;
    // Just a flat line can lie along the border. A box has two different rows and columns, so it
    // passes even when it fills the part exactly.
    const bool alongRow = row1 == row2 && (row1 == border.row1 || row1 == border.row2);
    const bool alongColumn = column1 == column2 && (column1 == border.column1 || column1 == border.column2);
    return edges || !(alongRow || alongColumn);
}

bool Icon::ReachesDown() const
{
    // Each extent not named here, NotClickable among them, counts as reaching the full way.
    return extent != IconExtent::TopHalf && extent != IconExtent::TopLeftQuarter;
}

bool Icon::ReachesRight() const
{
    return extent != IconExtent::LeftHalf && extent != IconExtent::TopLeftQuarter;
}

bool Icon::LiesInside(const Part& part) const
{
    // A full icon centred at 4, 8 reaches over half rows 2 to 6 and half columns 4 to 12, which is
    // rows 2 to 3 and columns 3 to 6. A free slot keeps its old centre, so the resource is tested
    // too.
    const Corners reach{row - kIconHalfRows, column - kIconHalfColumns,
                        row + (ReachesDown() ? kIconHalfRows : 0),
                        column + (ReachesRight() ? kIconHalfColumns : 0)};
    return resource != 0 && reach.LieInside(part, true);
}

// Areas

void Artwork::Colour(const Part& part, short attribute)
{
    // Areas wholly within the part go, inverted ones too; those that just overlap it stay.
    std::erase_if(areas_, [&](const Area& area) { return part.Contains(area.part); });
    if (ExplicitBackground(attribute))
        areas_.push_back({part, attribute, false});
    window_.Redraw(part);
}

void Artwork::Invert(const Part& part)
{
    // A second call for exactly the same part takes the inversion back. An overlapping part does
    // not count as the same.
    if (std::erase_if(areas_, [&](const Area& area) { return area.inverted && area.part == part; }) == 0)
        areas_.push_back({part, 0, true});
    window_.Redraw(part);
}

// Lines and boxes

void Artwork::GrowToHold(const Corners& corners)
{
    const Corners own = corners.Sorted();
    // Half rows 2 to 5 need rows 1 to 3: half cell 2 is the border of rows 1 and 2, and the shape
    // may touch both. Half cell 0 would give row 0, so it is raised to 1.
    const auto first = [](int half) { return half == 0 ? 1 : (half + 1) / 2; };
    window_.cells.GrowToHold(
        {first(own.row1), (own.row2 + 1) / 2, first(own.column1), (own.column2 + 1) / 2});
}

RECT Artwork::PixelsOf(const Corners& corners) const
{
    const Corners own = corners.Sorted();
    const POINT first = window_.HalfCellPoint(own.row1, own.column1),
                second = window_.HalfCellPoint(own.row2, own.column2);
    // Right and bottom of a RECT are exclusive, so one more pixel takes in the second corner.
    return {first.x, first.y, second.x + 1, second.y + 1};
}

void Artwork::Redraw(const Shape& shape) const
{
    RECT place = PixelsOf(shape.corners);
    if (!shape.control)
        return window_.Redraw(place.Inflated(1, 1));
    // The title stands on the top edge, in line with the text of its row.
    const int edge = shape.corners.Sorted().row1;
    // An odd edge runs through the middle of a row, as 3 does in row 2, and the control starts at
    // the top of that row's text. An even edge lies between rows, and the control starts half a
    // text height above it.
    place.top = edge % 2 ? window_.TextTop((edge + 1) / 2) : place.top - CellMetrics().textHeight / 2;
    MoveWindow(shape.control, place);
}

// Leaves the entry in shapes_; the caller erases or overwrites it.
void Artwork::Discard(const Shape& shape)
{
    Redraw(shape);
    DestroyWindow(shape.control);
}

void Artwork::AddShape(Shape shape, bool replace, std::string_view title)
{
    const Corners& corners = shape.corners;
    Require(!IsBox(shape.kind) || (corners.row1 != corners.row2 && corners.column1 != corners.column2),
            Fault::FlatBox);
    GrowToHold(corners);
    if (shape.kind == ShapeKind::GroupBox)
        shape.control = window_.CreateControl(WC_BUTTON, BS_GROUPBOX | WS_VISIBLE, 0, title);

    // Without `replace` a duplicate is added behind the first. The corners must match as given,
    // since they are not sorted for the comparison.
    const auto same = !replace ? shapes_.end() : std::ranges::find_if(shapes_, [&](const Shape& other) {
        return other.kind == shape.kind && other.corners == corners;
    });
    if (same == shapes_.end())
        shapes_.push_back(shape);
    else
        Discard(std::exchange(*same, shape));
    Redraw(shape);
}

void Artwork::RemoveShape(ShapeKind kind, const Corners& corners)
{
    // Searched from the back, so that of several equal shapes the last added goes first.
    const auto found = std::find_if(shapes_.rbegin(), shapes_.rend(), [&](const Shape& shape) {
        return IsBox(shape.kind) == IsBox(kind) && shape.corners == corners;
    });
    if (found == shapes_.rend())
        return;
    Discard(*found);
    // The base of a reverse iterator is one past its element, hence the step before taking it.
    shapes_.erase(std::next(found).base());
}

HWND Artwork::GroupBox(const Corners& corners) const
{
    const auto found = std::find_if(shapes_.rbegin(), shapes_.rend(), [&](const Shape& shape) {
        return shape.control && shape.corners == corners;
    });
    return found == shapes_.rend() ? nullptr : found->control;
}

// Icons

RECT Artwork::PixelsOf(const Icon& icon) const
{
    const POINT centre = window_.HalfCellPoint(icon.row, icon.column);
    return RECT{centre.x, centre.y, centre.x, centre.y}.Inflated(GetSystemMetrics(SM_CXICON) / 2,
                                                                 GetSystemMetrics(SM_CYICON) / 2);
}

Icon& Artwork::CheckedIcon(short number)
{
    Require(number >= 1 && number <= std::ssize(icons_) && icons_[number - 1].resource != 0, Fault::BadIcon);
    // Repaints the place before the caller changes the icon. The centre stays the same in both
    // uses, so this covers the old and the new look.
    window_.Redraw(PixelsOf(icons_[number - 1]));
    return icons_[number - 1];
}

short Artwork::AddIcon(const Icon& icon)
{
    window_.cells.GrowToHold(
        {icon.row / 2, (icon.row + 1) / 2 + 1, icon.column / 2 - 1, (icon.column + 1) / 2 + 2});
    // An icon with the same centre is replaced and keeps its number; otherwise the first free slot
    // is used, and a new one is added just when none is free. With 1 and 3 taken, the next icon
    // gets 2.
    const short same = IconCentredAt(icon.row, icon.column);
    auto slot = same ? icons_.begin() + same - 1 : std::ranges::find(icons_, 0, &Icon::resource);
    if (slot == icons_.end())
        slot = icons_.emplace(slot);
    *slot = icon;
    window_.Redraw(PixelsOf(icon));
    return static_cast<short>(slot - icons_.begin() + 1);
}

void Artwork::ChangeIcon(short number, unsigned short resource, short display, short extent)
{
    Icon& icon = CheckedIcon(number);
    icon = {icon.row, icon.column, resource, display, extent};
}

void Artwork::RemoveIcon(short number)
{
    // The slot is freed rather than erased, because the number is the position and later icons
    // must keep theirs. Just the last slot can be dropped.
    CheckedIcon(number).resource = 0;
    if (number == std::ssize(icons_))
        icons_.pop_back();
}

short Artwork::IconCentredAt(short row, short column) const
{
    const auto found = std::ranges::find_if(icons_, [&](const Icon& icon) {
        return icon.resource != 0 && icon.row == row && icon.column == column;
    });
    return found == icons_.end() ? 0 : static_cast<short>(found - icons_.begin() + 1);
}

short Artwork::IconAt(POINT point) const
{
    for (const Icon& icon : icons_) {
        const POINT centre = window_.HalfCellPoint(icon.row, icon.column);
        // Uses the fixed box, not the system's icon size that PixelsOf takes. Where boxes overlap,
        // the icon with the lower number answers.
        const RECT box{centre.x - kIconBox.cx / 2, centre.y - kIconBox.cy / 2,
                       centre.x + (icon.ReachesRight() ? kIconBox.cx / 2 : 0) + 1,
                       centre.y + (icon.ReachesDown() ? kIconBox.cy / 2 : 0) + 1};
        if (icon.resource != 0 && icon.extent != IconExtent::NotClickable && box.Contains(point))
            return static_cast<short>(&icon - icons_.data() + 1);
    }
    return 0;
}

// The tab control, and all of it together

void Artwork::DrawTabs(const Corners& corners)
{
    GrowToHold(corners);
    DestroyWindow(tabs_);
    tabs_ = window_.CreateControl(WC_TABCONTROL, WS_VISIBLE, 0);
    // Set before PlaceControls, which places the new control by these corners.
    tabCorners_ = corners;
    PlaceControls();
}

void Artwork::PlaceControls() const
{
    MoveWindow(tabs_, PixelsOf(tabCorners_));
    for (const Shape& shape : shapes_)
        if (shape.control)
            Redraw(shape);
}

template <class Predicate>
void Artwork::RemoveWhere(Predicate goes)
{
    // The controls must go first, since erasing an entry does not destroy its control.
    for (const Shape& shape : shapes_)
        if (goes(shape))
            Discard(shape);
    std::erase_if(shapes_, goes);
    // Counts down because RemoveIcon may shorten the list from its end; the numbers still to come
    // stay valid.
    for (auto number = static_cast<short>(icons_.size()); number >= 1; --number)
        if (goes(icons_[number - 1]))
            RemoveIcon(number);
}

namespace {

// Asks shapes and icons alike.
struct Inside {
    Part part;
    bool edges;

    bool operator()(const Shape& shape) const { return shape.LiesInside(part, edges); }
    bool operator()(const Icon& icon) const { return icon.LiesInside(part); }
};

} // namespace

void Artwork::Clear(const Part& part, bool edges)
{
    RemoveWhere(Inside{part, edges});
    // Also takes out the areas in the part and repaints it.
    Colour(part, 0);
}

void Artwork::Move(const Part& part, int rows, int columns, bool edges)
{
    const Inside moves{part, edges}, covered{part.Moved(rows, columns), edges};
    // Runs before anything moves, or the things that have just arrived would be removed as well.
    // When rows 2 to 5 move up by one, a box in rows 2 to 4 lies in both places and stays, while a
    // line in row 1 goes.
    RemoveWhere([&](const auto& thing) { return covered(thing) && !moves(thing); });
    std::erase_if(areas_, [&](const Area& area) {
        return covered.part.Contains(area.part) && !part.Contains(area.part);
    });

    for (Area& area : areas_)
        if (part.Contains(area.part))
            area.part = area.part.Moved(rows, columns);
    for (Shape& shape : shapes_)
        if (const Corners old = shape.corners; moves(shape))
            shape.corners = {old.row1 + 2 * rows, old.column1 + 2 * columns, old.row2 + 2 * rows,
                             old.column2 + 2 * columns};
    for (Icon& icon : icons_) {
        if (moves(icon)) {
            icon.row += 2 * rows;
            icon.column += 2 * columns;
        }
    }
    PlaceControls();
}

} // namespace kn::screen
