/*
 * Splits the rows of a drawn panel into labels, field marks and button marks, with rows and
 * columns counted from 1. AddRow scans a line from left to right and, at each nonblank cell, takes
 * either a whole mark or the label up to the next mark or double blank. TakeLabelAfter later
 * removes a label from the list and gives it to the mark before it.
 */
#include "tools/screen_compiler/drawing.h"

#include "platform/sys/text.h"

namespace kn::screen::compiler {

namespace {

// The length of the mark at the start of the text; 0 when none is there.
size_t MarkLength(std::string_view text)
{
    // A mark needs a number right after its bracket. "[3____]" has its number end at index 2 and
    // its closing bracket at index 6, which gives a length of 7.
    const size_t afterNumber = text.find_first_not_of("0123456789", 1);
    if (afterNumber == 1 || afterNumber == text.npos)
        return 0;
    const auto closedAt = [&](size_t index, char bracket) {
        return index < text.size() && text[index] == bracket ? index + 1 : 0;
    };
    switch (text[0]) {
    case '[': return closedAt(text.find_first_not_of('_', afterNumber), ']');
    case '(': return closedAt(afterNumber, ')');
    case '{': return closedAt(text.find('}'), '}');
    default: return 0;
    }
}

size_t LabelLength(std::string_view text)
{
    size_t length = 1;
    while (length < text.size() && !text.substr(length).starts_with("  ") &&
           MarkLength(text.substr(length)) == 0)
        ++length;
    return TrimRight(text.substr(0, length)).size();
}

} // namespace

void Drawing::AddRow(const Origin& origin, std::string_view line)
{
    // A drawing is cell for cell, and a tab would take one cell where an editor shows several.
    if (line.find('\t') != line.npos)
        throw Mistake(origin, "a drawing is drawn with blanks, not tabs");
    ++rows;
    columns = std::max(columns, static_cast<short>(line.size()));
    for (size_t index = 0; (index = line.find_first_not_of(' ', index)) != line.npos;) {
        const std::string_view rest = line.substr(index);
        const auto column = static_cast<short>(index + 1);
        const size_t length = MarkLength(rest);
        if (length == 0) {
            labels.push_back({rows, column, std::string(rest.substr(0, LabelLength(rest)))});
            index += std::max<size_t>(labels.back().text.size(), 1);
            continue;
        }
        Mark mark{origin, rows, column, static_cast<short>(length), rest[0] == '('};
        const auto number = static_cast<short>(ParseInt(rest.substr(1)));
        if (rest[0] != '{') {
            // The marks of one number gather from the top row down, whereas a button's number may
            // be drawn just once.
            fields[number].push_back(mark);
        } else {
            mark.text = Trim(TrimLeft(rest.substr(1, length - 2), "0123456789"));
            if (!buttons.emplace(number, mark).second)
                throw Mistake(origin, Format("button %d is drawn twice", number));
        }
        index += length;
    }
}

std::string Drawing::TakeLabelAfter(const Mark& mark)
{
    // For "(3)" in column 5 the label must begin in column 9, one blank after the mark.
    const auto found = std::ranges::find_if(labels, [&](const Label& label) {
        return label.row == mark.row && label.column == mark.column + mark.width + 1;
    });
    if (found == labels.end())
        return "";
    std::string text = std::move(found->text);
    labels.erase(found);
    return text;
}

} // namespace kn::screen::compiler
