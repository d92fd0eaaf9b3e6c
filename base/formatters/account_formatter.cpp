#include "base/formatters.h"

#include "base/values/detail/key_layout.h"
#include "platform/sys/text.h"

#include <algorithm>

namespace {

// A key as its record holds it: too long to lack its suffix (its first section may be short), and neither a
// separator nor a blank that could stand for one. Taken apart again, an account would gain the zeros of a
// suffix left out and become another.
kn::KeyText Bare(const kn::KeyLayout& layout, const CString& text)
{
    const int length = text.GetLength();
    const bool whole =
        length <= layout.Capacity() && length > layout.Capacity() - std::max(layout.SuffixWidth(), 1);
    const bool stored = whole && text.Find(' ') < 0 &&
                        std::ranges::none_of(layout.Sections(), [&](const kn::KeyLayout::Section& section) {
                            return section.separator != '\0' && text.Find(section.separator) >= 0;
                        });
    return stored ? kn::KeyText(text.str()) : layout.Bare(text);
}

} // namespace

int knAccountFormatter::maxLength()
{
    return xk_width(kind_, part_);
}

bool knAccountFormatter::getChars(CString& text, uint32_t flags)
{
    if (flags & kWithoutPunctuation)
        text = StripPunctuation(text);
    return true;
}

bool knAccountFormatter::IsValidExitField(CString& text, Range& range)
{
    x_value_def value{};
    kn::CopyText(value.alpha, text.Left(kn::kAlphaLength));
    short fault = 0;
    if (!xk_valid(kind_, part_, nullptr, &fault, &value)) {
        range = {fault, fault};
        return false;
    }
    text = value.alpha;
    return true;
}

CString knAccountFormatter::StripPunctuation(const CString& text) const
{
    return Bare(kn::KeyLayout(kind_, part_), text).View();
}

bool knAccountFormatter::InsertChar(CString& text, char character, Range& range)
{
    return kncFormatter::InsertChar(text, HasStyle(kCapitals) ? kn::ToUpper(character) : character, range);
}

bool knAccountFormatter::Paste(CString& text, std::string_view chars, Range& range)
{
    kncFormatter::Paste(text, chars, range);
    const kn::KeyLayout layout(kind_, part_);
    // A key that is too long, or has its sections marked, is checked as it is: cut to fit or dealt out
    // afresh, it could become another account.
    const kn::KeyText bare = Bare(layout, text);
    if (bare.Length() <= layout.Capacity() && !layout.HasAllSeparators(text))
        text = layout.Shown(bare).View();
    return true;
}
