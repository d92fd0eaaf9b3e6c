/*
 * Finds, measures and replaces parts of a text by counting its separators. Ranges are half-open,
 * from start up to but not including end, and most functions expect them in order and inside the
 * text, which Clamped brings about.
 */
#include "base/formatters/detail/parts.h"

#include "platform/sys/text.h"

namespace kn {

Range Clamped(Range range, const CString& text)
{
    const auto [start, end] = std::minmax(range.start, range.end);
    return {std::clamp(start, 0, text.GetLength()), std::clamp(end, 0, text.GetLength())};
}

void Replace(CString& text, Range& range, const CString& replacement)
{
    text = text.Left(range.start) + replacement + text.Mid(range.end);
    range.end = range.start + replacement.GetLength();
}

int CountOf(const CString& text, std::string_view characters)
{
    return std::ranges::count_if(text.str(), [&](char c) { return characters.find(c) != characters.npos; });
}

void RemoveAll(CString& text, std::string_view characters)
{
    std::erase_if(text.str(), [&](char c) { return characters.find(c) != characters.npos; });
}

int PartAt(const CString& text, char separator, int position)
{
    return CountOf(text.Left(position), {&separator, 1});
}

// Skips one separator for each part. In "1-05-1999", part 1 starts at 1+1 = 2 and ends at 4; the
// limit to the text length gives part 3 the range 9 to 9.
Range PartRange(const CString& text, char separator, int part)
{
    const auto endFrom = [&](int start) {
        const int found = text.Find(separator, start);
        return found < 0 ? text.GetLength() : found;
    };
    int start = 0;
    for (; part > 0; --part)
        start = std::min(endFrom(start) + 1, text.GetLength());
    return {start, endFrom(start)};
}

// Positions outside the text are not noticed, and an empty text passes, so the caller has to check
// the length. Repeated positions do no harm.
bool HasLayout(const CString& text, char separator, std::initializer_list<int> positions)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (std::ranges::count(positions, i) ? text[i] != separator : !IsDigit(text[i]))
            return false;
    return true;
}

Range SnappedToPart(const CString& text, char separator, Range range)
{
    range = Clamped(range, text);
    const int part = PartAt(text, separator, range.start);
    return part == PartAt(text, separator, range.end) ? PartRange(text, separator, part) : range;
}

// Does not wrap: the outer parts lead to themselves. In "1-05-1999", left from the year starts at
// 5, not before the last separator at 4, and so leads to part 1.
Range NeighbourPart(const CString& text, char separator, Range range, int key)
{
    const int last = PartAt(text, separator, text.GetLength());
    if (key == knFormatter::kLeftKey)
        return PartRange(text, separator, range.start < text.ReverseFind(separator) ? 0 : last - 1);
    return PartRange(text, separator, range.end <= text.Find(separator) + 1 ? 1 : last);
}

const char* CannotStep(int key)
{
    return key == knFormatter::kUpKey ? "Can't increment selected text" : "Can't decrement selected text";
}

} // namespace kn
