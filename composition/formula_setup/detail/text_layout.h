// How a formula's display text falls into lines of W columns, and which text offset each window position
// shows. Column 1 is a margin; text starts in column 2, and rows count from 1.
//
// Words wrap whole unless they are wider than a line, a "," or ")" never begins a line after a word, and a
// blank that falls just past a full line is not carried to the next. A reference is two bytes of the text
// and the width of its name.
#pragma once

#include "formula/entry.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kn::composition {

struct TextPosition {
    short row = 1;
    short column = 2;
    bool operator==(const TextPosition&) const = default;
};

class TextLayout {
public:
    struct Token {
        int start = 0;
        int width = 0; // in columns; 0 at the end of the text
        bool reference = false;
    };
    // A run of plain characters or a reference's name, at its window column.
    using WriteFn = std::function<void(short row, short column, bool reference, std::string_view text)>;
    using ClearFn = std::function<void(short row, short column)>;

    TextLayout(const char* text, const std::vector<xf_entry_item>& items, int width);

    // After the text changed.
    void Update();
    void SetWidth(int width);

    Token TokenAt(int offset) const;
    // -1 when the text ends before that line.
    int LineStart(int line) const;
    int Lines() const { return static_cast<int>(starts_.size()); }
    int OffsetOf(int row, int column) const;
    TextPosition PositionOf(int offset) const;
    short LineEnd(int row) const;
    bool IsValid(int row, int column) const;
    // What the line shows from that column on. False when there is no such line.
    bool Render(int row, int fromColumn, const WriteFn& write, const ClearFn& clear) const;
    // The W columns that the line shows, references as their names, blank-filled.
    std::string Shown(int row) const;

    int Length() const { return length_; }
    int Width() const { return width_; }
    bool IsReference(int offset) const;
    // The name that a reference shows; "?" for one whose item is gone.
    std::string_view NameAt(int offset) const;

private:
    int WidthAt(int offset) const; // of the one byte or reference there
    int LineEndOffset(int row) const;

    const char* text_;
    const std::vector<xf_entry_item>& items_;
    int width_;
    int length_ = 0;
    std::vector<int> starts_;
};

} // namespace kn::composition
