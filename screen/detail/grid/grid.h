// One grid. It is built on the window layer's public functions alone.
//
// Each shown row owns a block of consecutive fields in each window, one for each enabled column. Scrolling
// moves the blocks, not their values, so that a row keeps its items and flags.
#pragma once

#include "screen/detail/event.h"
#include "screen/grid.h"
#include "screen/window.h"

#include <array>
#include <optional>
#include <vector>

namespace kn::screen {

class Grid {
public:
    Grid(short headingWindow, short leftWindow, short bodyWindow, short headingRows, bool rowLines);

    struct Position {
        short row = 1;
        short column = 1;
    };
    struct FieldPlace {
        short window;
        short field;
    };

    Position current, next;
    short lastRow = 0;
    short newRow = 0;

    short Rows() const { return static_cast<short>(blockOfRow_.size()); }
    bool Owns(short window) const { return window != 0 && (window == left_ || window == body_); }
    // None for a column that is disabled or does not exist, or a row that is not shown.
    std::optional<FieldPlace> FieldAt(Position position) const;

    // columns.cpp
    const xg_column_def* Column(int number) const;
    void InsertColumn(int number, xg_column_def column);
    void DeleteColumn(int number);
    void SetColumnEnabled(int number, bool enabled);
    void ChangeColumn(int number, xg_column_def& column, bool apply);
    short EnabledColumnFrom(short number) const;
    void RemoveEverything();

    // rows.cpp
    void EnableRow(short row);
    void DisableRow(short row);
    // The row's fields come back empty, as the last or the first row.
    void CloseUp(short row);
    void CloseDown(short row);
    void Reset();
    static void Put(FieldPlace place, x_value_def& value);
    void CopyFromAbove(Position position) const;

    // layout.cpp
    void Display();
    bool Resize(short minBodyColumns);

    // movement.cpp
    void Select() const;
    void ActivateNextField();
    void FindFirstColumn(short key);
    // These answer a kn::GridResult.
    short Process(short window, const Event& message);
    // For a click or a scroll in one of its windows, which took the user out of a field.
    short Arrive(short window, const Event& fieldLeft);

private:
    struct Line {
        short window;
        std::array<short, 4> corners;
    };
    struct Drag {
        short window;
        short column;
        short width; // that the column would get
        short lineWindow;
        short mouseColumn;
    };

    short ColumnCount() const { return static_cast<short>(columns_.size()); }
    xg_column_def& At(int number) { return columns_[number - 1]; }
    const xg_column_def& At(int number) const { return columns_[number - 1]; }
    short WindowOf(const xg_column_def& column) const { return column.left && left_ ? left_ : body_; }
    // The enabled columns, by number.
    std::vector<short> ColumnsIn(short window) const;
    // The enabled columns of the same window before it.
    int OffsetOf(int number) const;
    std::vector<FieldPlace> FieldsOfRow(short row) const;
    template <class Change>
    static void ChangeField(FieldPlace place, Change change)
    {
        xw_field_def field;
        xw_get_field_def(place.window, place.field, &field);
        change(field);
        xw_chg_field(place.window, place.field, &field);
    }
    static xw_field_def DefinitionOf(FieldPlace place);
    static xw_wind_def DefinitionOf(short window);

    // columns.cpp
    void AddFields(int number);
    void RemoveFields(int number);
    bool ToggleCarry(int number);
    void Widen(int number, int cells);

    // rows.cpp
    void Recycle(short row, short destination);

    // layout.cpp
    short StartOf(int number) const;
    short FieldColumnOf(int number) const;
    short SeparatorOf(int number) const
    {
        return static_cast<short>((StartOf(number) + At(number).width) * 2 - 1);
    }
    short WidthOf(short window) const;
    void LayOut();
    void SizeWindows();
    void DrawHeading(int number) const;
    void DrawLines(short window);
    void EraseLines();
    short BodyOrigin() const;
    void SetBodyOrigin(int column) const;

    // movement.cpp
    short OnKey(short key);
    short Forwards(short key);
    short Backwards();
    bool StopsAt(Position position, bool skipsCarried) const;
    short OnScroll(const Event& event);
    void ScrollColumns(int direction, bool page);
    void KeepNextColumnInView();
    void BringIntoView(int number) const;
    void WidenToFit();
    short RefuseTyping() const;
    void GoToField(short window, short field);

    // dragging.cpp
    short SeparatorAt(short window, const Event& mouse) const;
    void OnMouse(short window, const Event& mouse);
    void BeginDrag(short window, short number, short mouseColumn);
    void DragTo(short mouseColumn);
    void EndDrag();
    static short OnLineWindowMessage(short window, short message, short, short, short, short, short);

    const short heading_, left_, body_;
    const short headingRows_;
    const bool rowLines_;
    short leftEdge_;   // of the first window, in half columns
    short widthLimit_; // of both windows together
    short headingWidth_ = 0;
    std::vector<short> blockOfRow_;
    std::vector<xg_column_def> columns_;
    std::vector<Line> lines_;
    std::optional<Drag> drag_;
    bool displayed_ = false;
    bool enteredByScroll_ = false;
    bool scrollHandled_ = false;
};

} // namespace kn::screen
