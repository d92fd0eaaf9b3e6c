/*
 * Breaks a formula's text into lines of a given width and converts between byte offsets in the
 * text and the rows and columns of a display. A reference takes two bytes in the text but shows as
 * its item's name, so widths and byte counts differ throughout. Update stores the text length and
 * the line starts, and the position queries and drawing work from these. It must therefore run
 * again after the text changes and before the next query. Rows count from 1, and a row's first
 * character stands in column 2.
 */
#include "composition/formula_setup/detail/text_layout.h"

#include <algorithm>
#include <cstring>

namespace kn::composition {
namespace {

// Starts a reference; the byte after it is the item's index plus one, so byte 3 means items_[2].
// Counting from one keeps a zero byte, which would end the text, out of a reference.
constexpr unsigned char kMarker = 0xFF;

bool IsSeparator(unsigned char c)
{
    // strchr also finds the terminating zero, so without the test for 0 a zero byte would count as
    // a separator.
    return c == ' ' || c == 0xB0 || (c != 0 && std::strchr("+-*/()<>=^,", c) != nullptr);
}

} // namespace

TextLayout::TextLayout(const char* text, const std::vector<xf_entry_item>& items, int width)
    : text_(text), items_(items), width_(std::max(width, 1))
{
    Update();
}

// True for either byte of a reference. An index byte can have the value of a blank or an operator,
// so callers test this before they look at the character itself.
bool TextLayout::IsReference(int offset) const
{
    if (offset < 0 || offset >= length_)
        return false;
    return static_cast<unsigned char>(text_[offset]) == kMarker ||
           (offset > 0 && static_cast<unsigned char>(text_[offset - 1]) == kMarker);
}

// Takes the offset of either byte of a reference. An index outside the items, a free item or an
// empty name gives "?", so a reference is at least one column wide.
std::string_view TextLayout::NameAt(int offset) const
{
    if (offset > 0 && static_cast<unsigned char>(text_[offset]) != kMarker)
        --offset;
    const int index = static_cast<unsigned char>(text_[offset + 1]) - 1;
    if (index < 0 || index >= std::ssize(items_) || items_[index].kind == EntryItemKind::Free)
        return "?";
    const xf_entry_item& item = items_[index];
    const auto length =
        std::clamp<int>(item.text_length, 0, static_cast<int>(strnlen(item.text, sizeof item.text)));
    return length == 0 ? std::string_view("?") : std::string_view(item.text, length);
}

int TextLayout::WidthAt(int offset) const
{
    return static_cast<unsigned char>(text_[offset]) == kMarker ? static_cast<int>(NameAt(offset).size()) : 1;
}

TextLayout::Token TextLayout::TokenAt(int offset) const
{
    // The zero width marks the end of the text and ends the loop in Update.
    if (offset < 0 || offset >= length_)
        return {.start = std::clamp(offset, 0, length_)};
    const auto at = [&](int i) { return static_cast<unsigned char>(text_[i]); };
    if (IsReference(offset)) {
        const int start = at(offset) == kMarker ? offset : offset - 1;
        return {.start = start, .width = static_cast<int>(NameAt(start).size()), .reference = true};
    }
    if (IsSeparator(at(offset)))
        return {.start = offset, .width = 1};
    int start = offset;
    // Looking two bytes back keeps the walk from taking the index byte of a preceding reference
    // for a letter of the word. Offset 1 has no such byte, so the step to 0 is decided separately
    // below.
    while (start > 1 && !IsSeparator(at(start - 1)) && at(start - 2) != kMarker && at(start - 1) != kMarker)
        --start;
    if (start == 1 && !IsSeparator(at(0)) && at(0) != kMarker)
        start = 0;
    int end = offset;
    while (end < length_ && !IsSeparator(at(end)) && at(end) != kMarker)
        ++end;
    // A comma or closing parenthesis counts as part of the word before it, so that a line break
    // does not part them: "ABC," is one token of width 4.
    const bool closes = end < length_ && (at(end) == ',' || at(end) == ')');
    return {.start = start, .width = end - start + (closes ? 1 : 0)};
}

// One walk over the text gives every line's start, so that each query after an edit is cheap.
void TextLayout::Update()
{
    length_ = static_cast<int>(strnlen(text_, kEntryTextSize));
    starts_.assign(1, 0);
    int offset = 0;
    int column = 0;
    while (offset < length_) {
        Token token = TokenAt(offset);
        // One blank after a full line stays at that line's end instead of opening the next. With
        // width 10, "abcdefghij klm" has its second line start at offset 11.
        if (column == width_ && !token.reference && token.width == 1 && text_[offset] == ' ') {
            ++offset;
            token = TokenAt(offset);
        }
        if (token.width == 0)
            break;
        const int bytes = token.reference ? 2 : token.width;
        // A word wider than a line is cut into pieces; a reference's name is never cut. With width
        // 10 and 4 columns used, a 15-letter word puts 6 letters on this line and 9 on the next.
        if (token.width > width_ && !token.reference) {
            if (width_ - column < 2) {
                if (column > 0)
                    starts_.push_back(token.start);
                column = 0;
            }
            int remaining = token.width;
            int piece = token.start;
            while (remaining > width_ - column) {
                piece += width_ - column;
                remaining -= width_ - column;
                starts_.push_back(piece);
                column = 0;
            }
            column += remaining;
        } else if (column + token.width <= width_) {
            column += token.width;
        } else {
            starts_.push_back(token.start);
            column = token.width;
        }
        offset = token.start + bytes;
    }
}

void TextLayout::SetWidth(int width)
{
    // At least 1, because with no columns the cutting loop in Update would never use up a long
    // word.
    width_ = std::max(width, 1);
    Update();
}

int TextLayout::LineStart(int line) const
{
    return line >= 1 && line <= Lines() ? starts_[line - 1] : -1;
}

int TextLayout::LineEndOffset(int row) const
{
    return row < Lines() ? starts_[row] : length_;
}

int TextLayout::OffsetOf(int row, int column) const
{
    int offset = LineStart(row);
    if (offset < 0)
        return length_;
    // Column 1 is treated as column 2. Every column of a name leads to its marker: with "a", a
    // reference shown as "Sales" and "+", columns 3 to 7 give offset 1 and column 8 gives offset
    // 3.
    const int target = std::max(column - 1, 1);
    int position = 1;
    while (offset < length_) {
        const bool reference = IsReference(offset);
        const int width = WidthAt(offset);
        if (target < position + width)
            return reference ? offset : offset + (target - position);
        position += width;
        offset += reference ? 2 : 1;
    }
    return length_;
}

TextPosition TextLayout::PositionOf(int offset) const
{
    offset = std::clamp(offset, 0, length_);
    if (length_ == 0)
        return {};
    // The first start beyond the offset has the row's number as its index, since rows count from
    // 1; an offset equal to a line start belongs to that line.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const int row = static_cast<int>(after - starts_.begin());
    int column = 2;
    // An index byte is placed one column after the name's first. The sum stops before the marker,
    // as it would otherwise add the whole name's width.
    const bool onIndex = IsReference(offset) && static_cast<unsigned char>(text_[offset]) != kMarker;
    const int end = onIndex ? offset - 1 : offset;
    for (int i = starts_[row - 1]; i < end; i += static_cast<unsigned char>(text_[i]) == kMarker ? 2 : 1)
        column += WidthAt(i);
    return {.row = static_cast<short>(row), .column = static_cast<short>(column + (onIndex ? 1 : 0))};
}

short TextLayout::LineEnd(int row) const
{
    const int start = LineStart(row);
    if (start < 0)
        return 2;
    int column = 2;
    for (int i = start, end = LineEndOffset(row); i < end;
         i += static_cast<unsigned char>(text_[i]) == kMarker ? 2 : 1)
        column += WidthAt(i);
    // A blank that was left past a full line is not a place for the cursor.
    return static_cast<short>(row < Lines() ? std::min(column - 1, width_ + 1) : column);
}

bool TextLayout::IsValid(int row, int column) const
{
    return LineStart(row) >= 0 && column >= 2 && column <= LineEnd(row);
}

// Draws a row from fromColumn on, gathering plain characters into runs and writing each name
// separately with the flag set. A name that reaches fromColumn is written whole from its own first
// column, even if that lies further left. The rest of the row is then cleared.
bool TextLayout::Render(int row, int fromColumn, const WriteFn& write, const ClearFn& clear) const
{
    const int start = LineStart(row);
    if (start < 0)
        return false;
    std::string run;
    int runColumn = 0;
    int column = 2;
    const auto flush = [&] {
        if (!run.empty())
            write(static_cast<short>(row), static_cast<short>(runColumn), false, run);
        run.clear();
    };
    for (int i = start, end = LineEndOffset(row); i < end;) {
        if (static_cast<unsigned char>(text_[i]) == kMarker) {
            flush();
            const std::string_view name = NameAt(i);
            if (column + static_cast<int>(name.size()) - 1 >= fromColumn)
                write(static_cast<short>(row), static_cast<short>(column), true, name);
            column += static_cast<int>(name.size());
            i += 2;
            continue;
        }
        if (column >= fromColumn) {
            if (run.empty())
                runColumn = column;
            run += text_[i] == '\r' ? ' ' : text_[i];
        }
        ++column;
        ++i;
    }
    flush();
    clear(static_cast<short>(row), static_cast<short>(std::max(column, fromColumn)));
    return true;
}

std::string TextLayout::Shown(int row) const
{
    std::string shown;
    const int start = LineStart(row);
    const int end = start < 0 ? 0 : LineEndOffset(row);
    for (int i = start; start >= 0 && i < end && std::ssize(shown) < width_;) {
        if (static_cast<unsigned char>(text_[i]) == kMarker) {
            shown += NameAt(i);
            i += 2;
        } else {
            shown += text_[i] == '\r' ? ' ' : text_[i];
            ++i;
        }
    }
    // Pads a short row and cuts a name that ran past the width, so the result has exactly width_
    // characters; a row that does not exist gives blanks.
    shown.resize(width_, ' ');
    return shown;
}

} // namespace kn::composition
