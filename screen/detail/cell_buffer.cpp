/*
 * Holds a window's text in a grid of cells counted from 1, while the vectors beneath count from 0.
 * Write grows the grid first, and a row gets its cells when Span hands it out, so readers go
 * through At, which answers a blank cell for a row without memory or a place outside. A text is
 * one cell with an alignment mark followed by Continued cells, and Clear and Move mend these marks
 * when they cut a text.
 */
#include "screen/detail/cell_buffer.h"

#include "screen/detail/faults.h"

#include <algorithm>
#include <utility>

namespace kn::screen {

void CellBuffer::Grow(int rows, int columns)
{
    Require(rows <= kMaxRows && columns <= kMaxColumns, Fault::OutsideBuffer);
    rows_.resize(std::max(rows, Rows()));
    if (columns <= columns_)
        return;
    columns_ = columns;
    for (std::vector<Cell>& row : rows_)
        if (!row.empty())
            row.resize(columns);
}

void CellBuffer::Check(const Part& part) const
{
    Require(Whole().Contains(part), Fault::OutsideBuffer);
}

void CellBuffer::GrowToHold(const Part& part)
{
    Grow(part.lastRow, part.lastColumn);
    // Grow tests the upper limits alone, so this catches a row or column below 1.
    Check(part);
}

Cell CellBuffer::At(int row, int column) const
{
    return IsWritten(row) && column >= 1 && column <= columns_ ? rows_[row - 1][column - 1] : Cell{};
}

std::string CellBuffer::Text(int row, int column, int length) const
{
    std::string text;
    for (int offset = 0; offset < length; ++offset)
        text += At(row, column + offset).character;
    return text;
}

int CellBuffer::EndOfText(int row, int column) const
{
    while (At(row, column + 1).mark == Mark::Continued)
        ++column;
    return column;
}

int CellBuffer::StartOfText(int row, int column) const
{
    while (column >= 1 && !At(row, column).BeginsText())
        --column;
    return std::max(column, 0);
}

// Widens the span to whole texts, then by their joint width on a side to which they may spill. A
// centred text in 5 to 8, asked about column 6, gives first 5, last 8 and spill 4, so 1 to 12. The
// result may pass the buffer's edges.
Part CellBuffer::Reach(int row, int firstColumn, int lastColumn) const
{
    const auto startOf = [&](int column) {
        while (column > 1 && At(row, column).mark == Mark::Continued)
            --column;
        return column;
    };
    const int first = startOf(firstColumn), last = EndOfText(row, lastColumn);
    const int spill = last - first + 1;
    return {row, row, At(row, first).mark == Mark::Left ? first : first - spill,
            At(row, startOf(last)).mark == Mark::Right ? last : last + spill};
}

std::span<Cell> CellBuffer::Span(int row, int firstColumn, int lastColumn)
{
    if (lastColumn < firstColumn)
        return {};
    rows_[row - 1].resize(columns_);
    return std::span(rows_[row - 1]).subspan(firstColumn - 1, lastColumn - firstColumn + 1);
}

bool CellBuffer::Write(int row, int column, std::string_view text, Cell next)
{
    const Part part = Part::Run(row, column, static_cast<int>(text.size()));
    GrowToHold(part);
    bool changed = false;
    for (Cell& cell : Span(row, part.firstColumn, part.lastColumn)) {
        next.character = text.front();
        changed |= std::exchange(cell, next) != next;
        next.mark = Mark::Continued;
        text.remove_prefix(1);
    }
    return changed;
}

void CellBuffer::Clear(const Part& part)
{
    for (int row = part.firstRow; row <= part.lastRow; ++row) {
        if (!IsWritten(row) || part.lastColumn < part.firstColumn)
            continue;
        // The rest of a cut text would begin with a Continued cell, so it takes over the start's
        // mark, before the fill can erase that start. Clearing 4 to 5 of a left-aligned text in 3
        // to 7 marks column 6 as Left.
        if (const int rest = part.lastColumn + 1; At(row, rest).mark == Mark::Continued)
            if (const int start = StartOfText(row, rest))
                rows_[row - 1][rest - 1].mark = At(row, start).mark;
        std::ranges::fill(Span(row, part.firstColumn, part.lastColumn), Cell{});
    }
}

void CellBuffer::Recolour(const Part& part, short attribute)
{
    for (int row = part.firstRow; row <= part.lastRow; ++row)
        if (IsWritten(row))
            for (Cell& cell : Span(row, part.firstColumn, part.lastColumn))
                if (cell.mark != Mark::None)
                    cell.attribute = attribute;
}

void CellBuffer::Move(const Part& part, int rows, int columns)
{
    const Part target = part.Moved(rows, columns);
    const int count = part.lastRow - part.firstRow + 1;
    std::vector<Cell> moving;
    // In the order that reads each row before another lands on it.
    for (int step = 0; step < count; ++step) {
        const int row = rows > 0 ? part.lastRow - step : part.firstRow + step;
        if (!IsWritten(row) && !IsWritten(row + rows))
            continue;
        const std::span<Cell> source = Span(row, part.firstColumn, part.lastColumn);
        if (source.empty())
            return;
        moving.assign(source.begin(), source.end());
        // A sideways move may drop the head of a text, and the new first cell then takes the mark
        // it lands on. Moving 2 to 5 one column left over a Left cell makes the old second
        // character the Left start.
        if (const Mark under = At(row + rows, target.firstColumn).mark;
            columns != 0 && moving[0].mark == Mark::Continued && under != Mark::None)
            moving[0].mark = under;
        // Emptied before the copy, since source and target may overlap in one row.
        std::ranges::fill(source, Cell{});
        std::ranges::copy(moving, Span(row + rows, target.firstColumn, target.lastColumn).begin());
    }
}

} // namespace kn::screen
