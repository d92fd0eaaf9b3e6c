// The text of a window: rows of cells, each with a character, a colour, a font and a mark that says where a
// text begins and how it is aligned. Rows take memory only once they are written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kn::screen {

inline constexpr int kMaxRows = 1000;
inline constexpr int kMaxColumns = 350;

// A rectangle of cells, from 1, that includes its last row and column.
struct Part {
    int firstRow, lastRow, firstColumn, lastColumn;

    static Part Run(int row, int column, int length) { return {row, row, column, column + length - 1}; }

    bool operator==(const Part&) const = default;
    Part Moved(int rows, int columns) const
    {
        return {firstRow + rows, lastRow + rows, firstColumn + columns, lastColumn + columns};
    }
    bool Contains(const Part& other) const
    {
        return other.firstRow >= firstRow && other.lastRow <= lastRow && other.firstColumn >= firstColumn &&
               other.lastColumn <= lastColumn;
    }
};

// The values of kn::TextKind, and none for a cell that was never written.
enum class Mark : uint8_t { None, Left, Centred, Right, Continued };

struct Cell {
    char character = ' ';
    uint8_t font = 0;
    short attribute = 0;
    Mark mark = Mark::None;

    bool operator==(const Cell&) const = default;
    bool BeginsText() const { return mark != Mark::None && mark != Mark::Continued; }
};

class CellBuffer {
public:
    int Rows() const { return static_cast<int>(rows_.size()); }
    int Columns() const { return columns_; }
    Part Whole() const { return {1, Rows(), 1, columns_}; }

    // Going outside the buffer, or beyond its largest size, is fatal. It never shrinks.
    void Grow(int rows, int columns);
    void Check(const Part& part) const;
    void GrowToHold(const Part& part);

    bool IsWritten(int row) const { return row >= 1 && row <= Rows() && !rows_[row - 1].empty(); }
    // Anywhere: outside the buffer it is an empty cell.
    Cell At(int row, int column) const;
    std::string Text(int row, int column, int length) const;
    // The last column of the text that continues after this column, or this column.
    int EndOfText(int row, int column) const;
    // The nearest column, from this one leftwards, at which a text begins; 0 when there is none.
    int StartOfText(int row, int column) const;
    // The columns in which the texts that touch a span may be drawn, since they need not keep to their cells.
    Part Reach(int row, int firstColumn, int lastColumn) const;

    // Whether anything changed. The first cell says how all of them look.
    bool Write(int row, int column, std::string_view text, Cell first);
    // What is left of a text that is cut stays a text.
    void Clear(const Part& part);
    void Recolour(const Part& part, short attribute);
    // Down and to the right; the cells that it leaves are emptied.
    void Move(const Part& part, int rows, int columns);

private:
    std::span<Cell> Span(int row, int firstColumn, int lastColumn);

    std::vector<std::vector<Cell>> rows_;
    int columns_ = 0;
};

} // namespace kn::screen
