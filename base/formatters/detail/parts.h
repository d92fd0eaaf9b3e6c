// Texts that are made of parts between separators, such as dates and times, and selections in them.
#pragma once

#include "base/formatters.h"

#include <initializer_list>

namespace kn {

// The selection in order and inside the text.
Range Clamped(Range range, const CString& text);

inline Range Whole(const CString& text)
{
    return {0, text.GetLength()};
}

inline CString Selected(const CString& text, Range range)
{
    return text.Mid(range.start, range.end - range.start);
}

// Afterwards the range covers the replacement.
void Replace(CString& text, Range& range, const CString& replacement);
int CountOf(const CString& text, std::string_view characters);
void RemoveAll(CString& text, std::string_view characters);

inline constexpr std::string_view kDigits = "0123456789";

// A position on a separator belongs to the part before it.
int PartAt(const CString& text, char separator, int position);
// An empty range at the end when there is no such part.
Range PartRange(const CString& text, char separator, int part);
// Whether the text has separators at these positions and digits at all others.
bool HasLayout(const CString& text, char separator, std::initializer_list<int> positions);

// The arrow keys, in a text of two or three parts.

inline bool IsArrowKey(int key)
{
    return key >= knFormatter::kLeftKey && key <= knFormatter::kDownKey;
}

// A selection inside a part grows to the whole part; any other stays.
Range SnappedToPart(const CString& text, char separator, Range range);
// The part that the left or right key leads to.
Range NeighbourPart(const CString& text, char separator, Range range, int key);
// Why the up or down key does nothing to a selection across a separator.
const char* CannotStep(int key);

} // namespace kn
