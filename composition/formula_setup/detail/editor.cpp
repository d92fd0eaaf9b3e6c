/*
 * Edits the text and item table of one formula entry in place and keeps a character window in step
 * with it. A reference is two bytes in the text, a marker and the item's index plus one, but it
 * shows as the item's name, so byte offsets and screen positions are turned into each other
 * through the layout. An edit changes the bytes, updates the layout, redraws the rows that differ
 * from the screen and then places the cursor. Place settles the cursor, scrolls it into view and
 * reports it. With no window open the drawing steps do nothing.
 */
#include "composition/formula_setup/detail/editor.h"

#include "platform/sys/text.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"

#include <algorithm>
#include <cstring>

namespace kn::composition {
namespace {

constexpr short kReferenceFlags = 32;
constexpr short kReferenceColour = Attribute::Blue;
constexpr char kMarkerByte = kItemMarker;

bool IsBlank(char c)
{
    return c == ' ';
}

} // namespace

// The layout works on the entry's own text and items, so the entry must outlive the editor, and a
// change to either counts only after layout_.Update(). The width given here agrees with the
// initial lineWidth_.
FormulaEditor::FormulaEditor(xf_entry_state& entry) : entry_(entry), layout_(entry.text, entry.items, 45) {}

void FormulaEditor::Open(short window)
{
    window_ = window;
    overtype_ = xw_replace_mode() != 0;
    // The window is as high as a formula can ever need; the visible rows slide over it.
    xw_wr_string(window_, kEditorRows, static_cast<short>(lineWidth_ + 1), TextKind::Left, 0, 0, " ");
}

// Without a window this only resets the state. The layout is updated first because drawing and
// placing both read it.
void FormulaEditor::Load()
{
    layout_.Update();
    changed_ = false;
    top_ = 1;
    cursor_ = {};
    if (window_ == 0)
        return;
    xw_clr_part(window_, 1, kEditorRows - 1, 1, static_cast<short>(lineWidth_ + 2), 0);
    shownRows_ = 0;
    DrawAll();
    xw_set_origin(window_, 1, 1);
    // -2 can never be a percentage, so SetScrollBar finds a difference and writes the bar even at
    // the top.
    scrollPosition_ = -2;
    SetScrollBar();
    Place({}, true);
}

void FormulaEditor::Clear()
{
    entry_.text[0] = '\0';
    entry_.items.clear();
    Load();
}

void FormulaEditor::Resize(short visibleRows, short lineWidth)
{
    visibleRows_ = std::max<short>(visibleRows, 1);
    lineWidth_ = std::max<short>(lineWidth, 4);
    // The cursor is kept as a byte offset across the new wrapping, because the same row and column
    // may name another character once the width has changed.
    const int offset = OffsetAtCursor();
    layout_.SetWidth(lineWidth_);
    if (window_ == 0)
        return;
    xw_clr_part(window_, 1, kEditorRows - 1, 1, static_cast<short>(kEditorRows), 0);
    shownRows_ = 0;
    DrawAll();
    Place(layout_.PositionOf(offset), false);
}

// Drawing

void FormulaEditor::DrawRow(short row, short fromColumn)
{
    if (window_ == 0 || row < 1 || row >= kEditorRows)
        return;
    const auto write = [&](short r, short column, bool reference, std::string_view text) {
        xw_wr_string(window_, r, column, TextKind::Left, reference ? kReferenceColour : 0, kReferenceFlags,
                     std::string(text).c_str());
    };
    const auto clear = [&](short r, short column) {
        if (column <= lineWidth_ + 2)
            xw_clr_part(window_, r, r, column, static_cast<short>(lineWidth_ + 2), 0);
    };
    // Render answers false for a row that the layout does not have; the row is then blanked, which
    // is how text that has moved up leaves the screen.
    if (!layout_.Render(row, fromColumn, write, clear))
        clear(row, std::max<short>(fromColumn, 1));
    shownRows_ = std::max(shownRows_, row);
}

void FormulaEditor::DrawAll()
{
    for (short row = 1; row <= layout_.Lines() && row < kEditorRows; ++row)
        DrawRow(row, 2);
}

// Compares characters only. The screen's text is cut at its terminator and padded to the line
// width, so with 45 columns a row showing "AB" is compared as "AB" and 43 blanks. The window must
// be open.
bool FormulaEditor::RowDiffers(short row) const
{
    std::string screen(static_cast<size_t>(lineWidth_) + 1, '\0');
    xw_get_alpha(window_, row, 2, lineWidth_, screen.data());
    screen.resize(std::strlen(screen.c_str()));
    screen.resize(static_cast<size_t>(lineWidth_), ' ');
    return screen != layout_.Shown(row);
}

void FormulaEditor::Redraw(short row, short fromColumn, bool)
{
    const bool checkPrevious = true;
    if (window_ == 0)
        return;
    // Joining or parting a word can pull text up a line; comparing with the screen is cheap, painting not.
    if (checkPrevious && row > 1 && RowDiffers(static_cast<short>(row - 1))) {
        // The walk upwards stops at the first row that already agrees. When a row above has
        // changed, the start of this row may have moved too, so it is drawn from its first text
        // column, 2.
        for (short above = static_cast<short>(row - 1); above >= 1 && RowDiffers(above); --above)
            DrawRow(above, 2);
        fromColumn = 2;
    }
    DrawRow(row, fromColumn);
    // Goes on to the larger of the rows now used and the rows that may still hold old text, so
    // rows that the formula no longer reaches are compared and blanked as well.
    const short last =
        std::min<short>(std::max<short>(static_cast<short>(layout_.Lines()), shownRows_), kEditorRows - 1);
    for (short next = static_cast<short>(row + 1); next <= last; ++next)
        if (RowDiffers(next))
            DrawRow(next, 2);
    shownRows_ = std::min<short>(static_cast<short>(layout_.Lines()), kEditorRows - 1);
    shownRows_ = std::max(shownRows_, last);
}

// The cursor

void FormulaEditor::ShowCursor()
{
    if (window_ == 0)
        return;
    xw_off_cursor(window_);
    xw_move_cursor(window_, cursor_.row, cursor_.column);
    xw_on_cursor(window_);
}

void FormulaEditor::Inform(bool show)
{
    if (!show || !inform_)
        return;
    const int offset = OffsetAtCursor();
    if (layout_.IsReference(offset))
        inform_(static_cast<unsigned char>(entry_.text[offset + 1]) - 1);
    else
        inform_(std::nullopt);
}

void FormulaEditor::Place(TextPosition position, bool show)
{
    // The blank that ends a full line shows nowhere; the cursor takes the next line's start for it.
    if (position.column > layout_.LineEnd(position.row) && layout_.LineStart(position.row + 1) >= 0)
        position = {static_cast<short>(position.row + 1), 2};
    cursor_ = position;
    // A reference acts as one unit: a position inside its name is replaced by the one that the
    // layout gives for its offset.
    const int offset = OffsetAtCursor();
    if (layout_.IsReference(offset))
        cursor_ = layout_.PositionOf(offset);
    KeepVisible();
    ShowCursor();
    Inform(show);
}

void FormulaEditor::SetScrollBar()
{
    if (window_ == 0)
        return;
    // The bar shows a percentage of the rows that can be scrolled over. With 10 visible rows, top
    // row 20 gives 19 * 100 / 190 = 10; ScrollTo turns 10 back into row 20.
    const short position = static_cast<short>((top_ - 1) * 100 / std::max(kEditorRows - visibleRows_, 1));
    if (position == scrollPosition_)
        return;
    scrollPosition_ = position;
    xw_wind_def definition;
    xw_get_window_def(window_, &definition);
    definition.vertical_position = position;
    xw_chg_window(window_, &definition);
}

void FormulaEditor::KeepVisible()
{
    const short before = top_;
    // Scrolls by no more than is needed. With top row 1 and 10 visible rows, a cursor on row 15
    // makes row 6 the top, so that rows 6 to 15 show.
    if (cursor_.row - top_ >= visibleRows_)
        top_ = static_cast<short>(cursor_.row - visibleRows_ + 1);
    else if (cursor_.row < top_)
        top_ = cursor_.row;
    if (top_ != before && window_ != 0) {
        xw_set_origin(window_, top_, 1);
        SetScrollBar();
    }
}

// With a step of 0 the cursor goes to the row and column given; otherwise these are ignored and it
// goes one place left or right from where it is, crossing to the neighbouring line at either end.
// At the start or end of the text it beeps and stays.
void FormulaEditor::Move(int step, short row, short column, bool show)
{
    TextPosition target{row, column};
    if (step != 0) {
        target = cursor_;
        if (OnReference()) {
            // A step off a reference starts from its first cell going left and from its last going
            // right. A name 4 cells wide at column 5 is left to the right at 5 + 4 - 1 + 1 = 9.
            const int start = layout_.TokenAt(OffsetAtCursor()).start;
            const TextPosition first = layout_.PositionOf(start);
            target = step < 0
                         ? first
                         : TextPosition{first.row,
                                        static_cast<short>(first.column + layout_.TokenAt(start).width - 1)};
        }
        target.column = static_cast<short>(target.column + step);
        if (target.column < 2) {
            if (target.row == 1) {
                xw_beep();
                return;
            }
            --target.row;
            target.column = layout_.LineEnd(target.row);
        } else if (target.column > layout_.LineEnd(target.row)) {
            if (layout_.LineStart(target.row + 1) < 0) {
                xw_beep();
                return;
            }
            ++target.row;
            target.column = 2;
        }
    }
    Place(target, show);
}

void FormulaEditor::GoToOffset(int offset, bool show)
{
    Place(layout_.PositionOf(offset), show);
}

// Takes any position and finds the nearest usable one: below the text it is the end of the last
// line, beyond a line's end that line's end. The cursor is first set to column 2 because End works
// from the cursor and, when already at a line's end, jumps to the end of the text.
void FormulaEditor::GoTo(short row, short column)
{
    row = std::max<short>(row, 1);
    column = std::max<short>(column, 2);
    if (layout_.LineStart(row) < 0) {
        cursor_ = {static_cast<short>(std::max(layout_.Lines(), 1)), 2};
        End();
    } else if (column > layout_.LineEnd(row)) {
        cursor_ = {row, 2};
        End();
    } else {
        Move(0, row, column, true);
    }
}

void FormulaEditor::Click(short row, short column)
{
    GoTo(row, column);
}

// Keys

void FormulaEditor::Key(short key, char character)
{
    switch (key) {
    case KeyCode::Character: return Type(character);
    case KeyCode::Tab:
        if (tab_)
            tab_();
        return;
    case KeyCode::Home: return Home();
    case KeyCode::End: return End();
    case KeyCode::Up:
        if (cursor_.row > 1)
            GoTo(static_cast<short>(cursor_.row - 1), cursor_.column);
        return;
    case KeyCode::Down: return GoTo(static_cast<short>(cursor_.row + 1), cursor_.column);
    case KeyCode::Left: return Move(-1, 0, 0, true);
    case KeyCode::Right: return Move(1, 0, 0, true);
    case KeyCode::Backspace: return Backspace();
    case KeyCode::CtrlDelete: return DeleteToEnd();
    case KeyCode::Insert:
        overtype_ = !overtype_;
        xw_set_typing(overtype_);
        return;
    case KeyCode::Delete: return Delete();
    case KeyCode::CtrlLeft: return WordLeft();
    case KeyCode::CtrlRight: return WordRight();
    case KeyCode::Enter:
        if (layout_.LineStart(cursor_.row + 1) >= 0)
            Move(0, static_cast<short>(cursor_.row + 1), 2, true);
        else
            xw_beep();
        return;
    case KeyCode::PageUp: return Scroll(KeyCode::PageUp);
    case KeyCode::PageDown: return Scroll(KeyCode::PageDown);
    }
}

// The first press goes to the start of the line, a second one to the start of the text.
void FormulaEditor::Home()
{
    if (cursor_.column == 2)
        Move(0, 1, 2, true);
    else
        Move(0, cursor_.row, 2, true);
}

// The first press goes to the end of the line; pressed there again, it goes to the end of the
// whole text.
void FormulaEditor::End()
{
    const short end = layout_.LineEnd(cursor_.row);
    if (cursor_.column >= end && layout_.Length() > 0) {
        const bool last = layout_.LineStart(cursor_.row + 1) < 0;
        // On the last line that is just past the text, elsewhere on its last character.
        TextPosition position = layout_.PositionOf(layout_.Length());
        if (!last) {
            int offset = layout_.Length() - 1;
            // The last byte may be a reference's index; one step back reaches its marker, where
            // the reference begins.
            if (offset > 0 && layout_.IsReference(offset))
                --offset;
            position = layout_.PositionOf(offset);
        }
        Place(position, true);
    } else {
        Place({cursor_.row, end}, true);
    }
}

// Editing

void FormulaEditor::InsertBytes(int offset, std::string_view bytes)
{
    // The caller has checked that the bytes fit. The tail moves together with its terminator:
    // putting one byte at offset 1 of "ABC" moves 3 bytes, "BC" and the zero.
    const int length = layout_.Length();
    std::memmove(entry_.text + offset + bytes.size(), entry_.text + offset,
                 static_cast<size_t>(length - offset + 1));
    std::memcpy(entry_.text + offset, bytes.data(), bytes.size());
    layout_.Update();
}

void FormulaEditor::EraseBytes(int offset, int count)
{
    const int length = layout_.Length();
    count = std::min(count, length - offset);
    std::memmove(entry_.text + offset, entry_.text + offset + count,
                 static_cast<size_t>(length - offset - count + 1));
    layout_.Update();
}

// Call this after the marker has left the text, since any marker still there with this index keeps
// the item. The search goes on two bytes at a time so that an index byte is never taken for a
// marker.
void FormulaEditor::FreeItemUnlessUsed(int index)
{
    if (index < 0 || index >= std::ssize(entry_.items))
        return;
    // A formula that was read back may show one item at several places.
    const std::string_view text(entry_.text, static_cast<size_t>(layout_.Length()));
    for (size_t at = text.find(kMarkerByte); at != std::string_view::npos;
         at = text.find(kMarkerByte, at + 2))
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == index + 1)
            return;
    // The slot is emptied and not removed, because the other references hold their items by index
    // and would point at the wrong ones if the table closed up.
    entry_.items[static_cast<size_t>(index)] = {};
}

// Reuses the first free slot, or else adds up to ten: with 10 slots taken the table grows to 20
// and the answer is 10. The growth may move the items, so no reference to one may be held across
// the call. At the limit there is no answer.
std::optional<int> FormulaEditor::FreeItem()
{
    for (size_t i = 0; i < entry_.items.size(); ++i)
        if (entry_.items[i].kind == EntryItemKind::Free)
            return static_cast<int>(i);
    if (entry_.items.size() >= static_cast<size_t>(kMaxEntryItems))
        return std::nullopt;
    const size_t first = entry_.items.size();
    entry_.items.resize(std::min<size_t>(first + 10, kMaxEntryItems));
    return static_cast<int>(first);
}

void FormulaEditor::Type(char character)
{
    const int offset = OffsetAtCursor();
    const int length = layout_.Length();
    const bool onReference = layout_.IsReference(offset);
    // Overtyping replaces a byte only where there is an ordinary character. At the end of the text
    // there is nothing to replace, and on a reference it would destroy the marker, so both insert.
    // A full text can therefore still be overtyped.
    const bool inserts = !overtype_ || offset >= length || onReference;
    // A marker is only ever made by picking; one typed would point at any item.
    if (character == kMarkerByte || character == '\0' || (inserts && length >= kMaxEntryText)) {
        xw_beep();
        return;
    }
    changed_ = true;
    const TextPosition before = cursor_;
    if (inserts)
        InsertBytes(offset, std::string_view(&character, 1));
    else {
        entry_.text[offset] = character;
        layout_.Update();
    }
    const bool checkPrevious = before.row > 1 && (inserts || character == ' ');
    Redraw(before.row, before.column, checkPrevious);
    const TextPosition position = layout_.PositionOf(offset);
    if (position.row != before.row)
        Redraw(position.row, 2, false);
    // The cursor is put on the new character first, wherever wrapping has taken it, and then steps
    // past it by the same rules as the Right key.
    Place(position, false);
    Move(1, 0, 0, false);
}

bool FormulaEditor::InsertReference(xf_entry_item item, std::string_view name, bool call)
{
    const int length = layout_.Length();
    // Room is checked before a slot is asked for, so a refusal for length does not grow the table.
    // A reference takes 2 bytes, and a call 4 with its parentheses.
    const auto index = length + 2 + (call ? 2 : 0) <= kMaxEntryText ? FreeItem() : std::nullopt;
    if (!index) {
        xw_beep();
        return false;
    }
    changed_ = true;
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    name = name.substr(0, kMaxReferenceName);
    CopyText(item.text, name);
    item.text_length = static_cast<short>(TextOf(item.text).size());
    if (item.text_length == 0) {
        CopyText(item.text, "?");
        item.text_length = 1;
    }
    entry_.items[static_cast<size_t>(*index)] = item;

    const int offset = OffsetAtCursor();
    const TextPosition before = cursor_;
    std::string bytes{kMarkerByte, static_cast<char>(*index + 1)};
    if (call)
        bytes += "()";
    InsertBytes(offset, bytes);
    Redraw(before.row, before.column, before.row > 1);
    const TextPosition position = layout_.PositionOf(offset);
    if (position.row != before.row)
        Redraw(position.row, 2, false);
    Place(position, false);
    Move(1, 0, 0, false);
    return true;
}

void FormulaEditor::Backspace()
{
    if (cursor_ == TextPosition{}) {
        xw_beep();
        return;
    }
    Move(-1, 0, 0, false);
    Delete();
}

void FormulaEditor::Delete()
{
    if (cursor_.column > layout_.LineEnd(cursor_.row)) {
        xw_beep();
        return;
    }
    const int offset = OffsetAtCursor();
    if (offset >= layout_.Length())
        return;
    changed_ = true;
    const TextPosition before = cursor_;
    if (layout_.IsReference(offset)) {
        const int start = layout_.TokenAt(offset).start;
        // The index has to be read before its bytes are erased, and the item can be freed only
        // afterwards, when the text no longer shows this use of it.
        const int index = static_cast<unsigned char>(entry_.text[start + 1]) - 1;
        EraseBytes(start, 2);
        FreeItemUnlessUsed(index);
        GoToOffset(start, true);
    } else {
        EraseBytes(offset, 1);
        // With a blank gone, a word may fit on the line above, so the same offset can now lie
        // elsewhere and the cursor has to follow it.
        if (layout_.PositionOf(offset) != before)
            GoToOffset(offset, true);
        else
            Place(before, false);
    }
    Redraw(before.row, 2, true);
    if (cursor_.row != before.row)
        Redraw(cursor_.row, 2, false);
}

void FormulaEditor::DeleteToEnd()
{
    changed_ = true;
    const int offset = OffsetAtCursor();
    const int length = layout_.Length();
    // Taken before the text is cut, since afterwards the layout no longer knows how many rows have
    // to be blanked.
    const short lastRow = static_cast<short>(layout_.Lines());
    std::vector<int> freed;
    for (int i = offset; i < length; ++i)
        if (static_cast<unsigned char>(entry_.text[i]) == 0xFF && i + 1 < length) {
            freed.push_back(static_cast<unsigned char>(entry_.text[i + 1]) - 1);
            ++i;
        }
    entry_.text[offset] = '\0';
    layout_.Update();
    for (const int index : freed)
        FreeItemUnlessUsed(index);
    if (window_ != 0 && lastRow > cursor_.row)
        xw_clr_part(window_, static_cast<short>(cursor_.row + 1), lastRow, 1,
                    static_cast<short>(lineWidth_ + 2), 0);
    DrawRow(cursor_.row, 2);
    Place(layout_.PositionOf(offset), true);
}

// Goes back over blanks, then to the start of the word before them. In "AB  CD", offset 6 leads to
// 4, and 4 to 0.
void FormulaEditor::WordLeft()
{
    int offset = OffsetAtCursor();
    if (offset == 0)
        return;
    const char* text = entry_.text;
    if (layout_.IsReference(offset))
        offset = layout_.TokenAt(offset).start;
    --offset;
    while (offset > 0 && IsBlank(text[offset]))
        --offset;
    while (offset > 0 && !IsBlank(text[offset - 1]))
        --offset;
    if (offset > 0 && layout_.IsReference(offset))
        offset = layout_.TokenAt(offset).start;
    if (offset <= 0)
        Move(0, 1, 2, true);
    else
        GoToOffset(offset, true);
}

void FormulaEditor::WordRight()
{
    int offset = OffsetAtCursor();
    const int length = layout_.Length();
    const char* text = entry_.text;
    // A reference is part of the word that it stands in: "()" after a function's name too.
    if (layout_.IsReference(offset))
        offset = layout_.TokenAt(offset).start + 2;
    // A marker is passed together with its index byte, which is no character and must not be
    // tested as one.
    while (offset < length && !IsBlank(text[offset]))
        offset += static_cast<unsigned char>(text[offset]) == 0xFF ? 2 : 1;
    while (offset < length && IsBlank(text[offset]))
        ++offset;
    if (offset >= length)
        return;
    GoToOffset(offset, true);
}

// Scrolling

void FormulaEditor::Scroll(short kind)
{
    // Scrolling may go half a window past the text. With text down to row 20 and 10 visible rows
    // this is 25, so the top row stops at 16 and the last line stays in view. ScrollTo keeps the
    // same limit.
    const short lastUsable = static_cast<short>(layout_.PositionOf(layout_.Length()).row + visibleRows_ / 2);
    short top = top_;
    switch (kind) {
    case KeyCode::Up:
        if (top > 1)
            --top;
        break;
    case KeyCode::Down:
        if (top <= lastUsable - visibleRows_)
            ++top;
        break;
    case KeyCode::PageUp: top = static_cast<short>(std::max(top - visibleRows_, 1)); break;
    case KeyCode::PageDown:
        top = static_cast<short>(std::max(std::min(top + visibleRows_, lastUsable + 1 - visibleRows_), 1));
        break;
    default: return;
    }
    if (top == top_)
        return;
    top_ = top;
    if (window_ != 0)
        xw_set_origin(window_, top_, 1);
    SetScrollBar();
    // The cursor may not stay outside the visible rows, so it is brought to the nearest one, in
    // its old column where the line is long enough.
    if (cursor_.row < top_)
        GoTo(top_, cursor_.column);
    else if (cursor_.row >= top_ + visibleRows_)
        GoTo(static_cast<short>(top_ + visibleRows_ - 1), cursor_.column);
}

void FormulaEditor::ScrollTo(short percent)
{
    const short lastUsable = static_cast<short>(layout_.PositionOf(layout_.Length()).row + visibleRows_ / 2);
    short top =
        static_cast<short>((kEditorRows - visibleRows_) * std::clamp<short>(percent, 0, 100) / 100 + 1);
    const short highest = static_cast<short>(std::max(lastUsable - visibleRows_ + 1, 1));
    const bool limited = top > highest;
    top = std::min(top, highest);
    top_ = top;
    if (window_ != 0)
        xw_set_origin(window_, top_, 1);
    // The thumb was dragged further than the text allows. Forgetting the recorded position makes
    // SetScrollBar put it back, even if the bar already had that percentage before the drag.
    if (limited)
        scrollPosition_ = -2;
    SetScrollBar();
    if (cursor_.row < top_)
        GoTo(top_, cursor_.column);
    else if (cursor_.row >= top_ + visibleRows_)
        GoTo(static_cast<short>(top_ + visibleRows_ - 1), cursor_.column);
}

} // namespace kn::composition
