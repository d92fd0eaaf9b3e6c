// What a window shows besides text: coloured and inverted areas, lines and boxes, and icons.
#pragma once

#include "platform/gui/windows.h"
#include "screen/detail/cell_buffer.h"
#include "screen/panels.h"

namespace kn::screen {

struct Window;

using format::ShapeKind;

struct Area {
    Part part;
    short attribute;
    bool inverted;
};

// In half cells.
struct Corners {
    int row1, column1, row2, column2;

    bool operator==(const Corners&) const = default;
    Corners Sorted() const;
    // With `edges`, a line along the border is inside too.
    bool LieInside(const Part& part, bool edges) const;
};

struct Shape {
    ShapeKind kind;
    Corners corners;
    short style = 0;
    short attribute = 0;
    short layer = 0;
    HWND control = nullptr; // of a group box

    bool LiesInside(const Part& part, bool edges) const
    {
        return corners.LieInside(part, edges || kind != ShapeKind::Line);
    }
};

struct Icon {
    short row; // the half cell of its centre
    short column;
    unsigned short resource; // 0: the slot is free
    short display;
    short extent;

    bool ReachesDown() const;
    bool ReachesRight() const;
    bool LiesInside(const Part& part) const;
};

// Each change has its place painted again.
class Artwork {
public:
    explicit Artwork(Window& window) : window_(window) {}

    const std::vector<Area>& Areas() const { return areas_; }
    const std::vector<Shape>& Shapes() const { return shapes_; }
    const std::vector<Icon>& Icons() const { return icons_; }

    void Colour(const Part& part, short attribute);
    void Invert(const Part& part);

    void AddShape(Shape shape, bool replace, std::string_view title = {});
    // Any kind of box finds any other.
    void RemoveShape(ShapeKind kind, const Corners& corners);
    HWND GroupBox(const Corners& corners) const;

    // The numbers count from 1.
    short AddIcon(const Icon& icon);
    void ChangeIcon(short number, unsigned short resource, short display, short extent);
    void RemoveIcon(short number);
    // 0 when none is at that point.
    short IconAt(POINT point) const;
    short IconCentredAt(short row, short column) const;
    RECT PixelsOf(const Icon& icon) const;
    RECT PixelsOf(const Corners& corners) const;

    void DrawTabs(const Corners& corners);
    HWND Tabs() const { return tabs_; }

    void Clear(const Part& part, bool edges);
    // What lies inside the part moves, and what it lands on goes.
    void Move(const Part& part, int rows, int columns, bool edges);
    void PlaceControls() const;

private:
    void GrowToHold(const Corners& corners);
    void Discard(const Shape& shape);
    void Redraw(const Shape& shape) const;
    Icon& CheckedIcon(short number);
    template <class Predicate>
    void RemoveWhere(Predicate goes);

    Window& window_;
    std::vector<Area> areas_;
    std::vector<Shape> shapes_;
    std::vector<Icon> icons_;
    HWND tabs_ = nullptr;
    Corners tabCorners_{};
};

} // namespace kn::screen
