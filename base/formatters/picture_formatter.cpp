/*
 * Compares the selected part of a text, place by place, with the picture, and takes the
 * punctuation out when the flags ask for it.
 */
#include "base/formatters.h"

#include "base/formatters/detail/parts.h"
#include "platform/sys/text.h"

namespace {

constexpr std::string_view kPunctuation = ",.:";

} // namespace

bool knPictFormatter::checkChars(CString& text, Range& range)
{
    if (std::max(range.start, range.end) > picture_.GetLength())
        return Refuse("Input is too long for mask.");

    // An hour of one digit leaves the text one place short, so the picture drops its first
    // character: "9:30" is compared with "9:99", not "99:99".
    const bool oneDigitHour = picture_.GetLength() == text.GetLength() + 1 && text[1] == ':';
    const CString picture = picture_.Mid(oneDigitHour);
    const Range checked = kn::Clamped(range, text);
    for (int i = checked.start; i < checked.end; ++i) {
        if (picture[i] == '9' && !kn::IsDigit(text[i]))
            return Refuse("Expecting a digit.");
        if (picture[i] != '9' && kPunctuation.find(text[i]) == kPunctuation.npos)
            return Refuse("Expecting a formatting character.");
    }
    return true;
}

int knPictFormatter::addChars(CString& text, const char* chars, int count, Range& range)
{
    CString incoming(chars, count);
    // Backspace and delete both start with this character and bring no text to compare, so they
    // skip the check.
    const bool deletes = incoming[0] == kBackspace;
    return (deletes || checkChars(incoming, range)) && kncFormatter::addChars(text, chars, count, range);
}

bool knPictFormatter::getChars(CString& text, uint32_t flags)
{
    if (flags & kWithoutPunctuation)
        kn::RemoveAll(text, kPunctuation);
    return true;
}
