/*
 * Edits digits in sections of fixed width with a separator between them. An empty digit place
 * stands in the text as kBlankWidth blanks, so deleting a digit puts blanks in its section and
 * leaves the separators alone. AddSection builds the section list and the caller's blank text side
 * by side, and SectionPos later finds a section by its separators. On leaving, blanks and
 * separators are dropped, the digits are counted against the pattern, and the separators go back
 * in.
 */
#include "base/formatters.h"

#include "base/formatters/detail/parts.h"
#include "platform/sys/text.h"

namespace {

// Moves the characters of a section so that `from` lands on `to`; its length stays.
CString Moved(const CString& section, int from, int to)
{
    // One of the two counts is zero or negative and adds nothing: "  12" moved from 2 to 0 loses
    // two blanks in front and gains two behind.
    const CString padded = CString(' ', to - from) + section.Mid(from - to) + CString(' ', from - to);
    return padded.Left(section.GetLength());
}

// The section must hold a digit and a blank, or the searches give -1; ReformatSection turns away
// the others first.
CString Aligned(const CString& section, knSectionedFormatter::SectAlign alignment)
{
    const int length = section.GetLength();
    const int first = section.FindOneOf(kn::kDigits);
    const int blank = section.Find(' ');
    switch (alignment) {
    case knSectionedFormatter::Left: return Moved(section, first, 0);
    case knSectionedFormatter::Centre:
        // With the digits at the left end, "12  " has its first blank at 2, so (4 - 1) / 2 moves
        // them to place 1: " 12 ".
        return Moved(section, first, blank == 0 ? first / 2 : (length - (blank - 1 - first)) / 2);
    default: return blank == 0 ? section : Moved(section, 0, length - blank);
    }
}

} // namespace

knSectionedFormatter& knSectionedFormatter::operator=(const knSectionedFormatter& other)
{
    kncFormatter::operator=(other);
    // The base assignment also copies the other formatter's last message, which does not concern
    // this one.
    ForgetMessage();
    separator_ = other.separator_;
    sections_ = other.sections_;
    return *this;
}

short knSectionedFormatter::AddSection(CString& blank, short width, SectAlign alignment, bool zeroFill)
{
    if (!sections_.empty())
        blank += separator_;
    blank += CString(' ', width * kBlankWidth);
    sections_.push_back({width, alignment, zeroFill});
    return static_cast<short>(sections_.size() - 1);
}

void knSectionedFormatter::SetSeparator(CString& blank, char separator)
{
    // The old separator is needed to find the places to change, so the member is set afterwards.
    std::ranges::replace(blank.str(), separator_, separator);
    separator_ = separator;
}

CString knSectionedFormatter::Pattern(char place, int repeat) const
{
    CString pattern;
    for (const Section& section : sections_)
        pattern += separator_ + CString(place, section.width * repeat);
    // Each section was added with a separator in front, so the first one goes: widths 2, 2 and 4
    // give "xx/xx/xxxx".
    return pattern.Mid(1);
}

int knSectionedFormatter::maxLength()
{
    return Pattern('x', 1).GetLength();
}

// Looking at a text

void knSectionedFormatter::StripSpaces(CString& text) const
{
    kn::RemoveAll(text, " ");
}

void knSectionedFormatter::StripSeparators(CString& text) const
{
    kn::RemoveAll(text, {&separator_, 1});
}

short knSectionedFormatter::SectionNum(const CString& text, int position) const
{
    return static_cast<short>(kn::PartAt(text, separator_, position));
}

Range knSectionedFormatter::SectionPos(const CString& text, short section) const
{
    const Range range = kn::PartRange(text, separator_, section);
    // The end is the last character itself here, not the place after it, so a section without
    // characters ends before it starts.
    return {range.start, range.end - 1};
}

int knSectionedFormatter::FirstChar(const CString& text, short section) const
{
    const auto [first, last] = SectionPos(text, section);
    for (int i = first; i <= last; ++i)
        if (text[i] != ' ')
            return i;
    return -1;
}

int knSectionedFormatter::LastChar(const CString& text, short section) const
{
    const auto [first, last] = SectionPos(text, section);
    for (int i = last; i >= first; --i)
        if (text[i] != ' ')
            return i;
    return -1;
}

short knSectionedFormatter::SectionValue(const CString& text, short section) const
{
    // The -1 tells an empty section from one that holds 0.
    if (IsSectionEmpty(text, section))
        return -1;
    short value = 0;
    for (int i = FirstChar(text, section), last = LastChar(text, section); i <= last; ++i)
        value = static_cast<short>(value * 10 + (text[i] - '0'));
    return value;
}

bool knSectionedFormatter::IsSectionFull(const CString& text, short section) const
{
    const auto [first, last] = SectionPos(text, section);
    // Only the two ends are looked at, so a blank between two digits does not matter.
    return text[first] != ' ' && text[last] != ' ';
}

short knSectionedFormatter::SectionWidth(short section) const
{
    // The 0 for an unknown section lets ReformatSection leave before it indexes the list.
    return section >= 0 && section < std::ssize(sections_) ? sections_[section].width : 0;
}

bool knSectionedFormatter::IsEmpty(const CString& text) const
{
    return kn::CountOf(text, CString(separator_) + ' ') == text.GetLength();
}

// Editing

bool knSectionedFormatter::InsertChar(CString& text, char character, Range& range)
{
    if (kn::IsDigit(character) || character == separator_)
        return kncFormatter::InsertChar(text, character, range);
    return character != ' ' && RefuseCharacter(character);
}

bool knSectionedFormatter::DeleteRegion(CString& text, Range& range)
{
    if (text.IsEmpty() || range.start == range.end)
        return false;
    const CString selected = kn::Selected(text, range);
    CString blanked;
    // Blanks and separators stay as they are, so the sections outlast a selection that spans
    // several of them.
    for (const char c : selected.str())
        blanked += c == ' ' || c == separator_ ? CString(c) : CString(' ', kBlankWidth);
    kn::Replace(text, range, blanked);
    range.end = range.start;
    return true;
}

// The digits after it close up, and the section keeps its width.
void knSectionedFormatter::RemoveDigit(CString& text, int position) const
{
    // The blanks go in behind the digit, so its position still holds for the deletion that
    // follows.
    text.Insert(SectionPos(text, SectionNum(text, position)).end + 1, CString(' ', kBlankWidth));
    text.Delete(position);
}

bool knSectionedFormatter::ProcessDeleteKey(CString& text, Range& range)
{
    if (DeleteRegion(text, range))
        return true;
    int caret = range.start;
    // Delete reaches over blanks to the next digit, but stops at a separator and never takes a
    // digit from the next section.
    while (text[caret] == ' ')
        ++caret;
    if (caret >= text.GetLength() || text[caret] == separator_)
        return false;
    RemoveDigit(text, caret);
    range = {caret, caret};
    return true;
}

bool knSectionedFormatter::ProcessBackspaceKey(CString& text, Range& range)
{
    if (DeleteRegion(text, range))
        return true;
    int caret = range.start - 1;
    // Right behind a separator, backspace acts on the section before it.
    while (caret >= 0 && text[caret] == separator_)
        --caret;
    if (caret < 0)
        return false;
    // A blank is only stepped over, together with a blank or separator before it: in "12/  " the
    // caret goes from 5 to 3.
    if (text[caret] != ' ')
        RemoveDigit(text, caret);
    else if (text[caret - 1] == ' ' || text[caret - 1] == separator_)
        --caret;
    range = {caret, caret};
    return true;
}

void knSectionedFormatter::ReformatSection(CString& text, short section) const
{
    Range range = kn::PartRange(text, separator_, section);
    CString characters = kn::Selected(text, range);
    if (SectionWidth(section) == 0 || IsSectionFull(text, section) || characters.FindOneOf(kn::kDigits) < 0)
        return;
    const bool zeroFill = sections_[section].zeroFill;
    characters = Aligned(characters, zeroFill ? Right : sections_[section].alignment);
    // Each empty place shrinks from kBlankWidth blanks to a single zero, and a lone blank before a
    // digit becomes one zero too.
    for (int i = 0; zeroFill && characters[i] == ' '; ++i)
        characters.str().replace(i, characters[i + 1] == ' ' ? kBlankWidth : 1, "0");
    kn::Replace(text, range, characters);
}

// Leaving

bool knSectionedFormatter::getChars(CString& text, uint32_t flags)
{
    if (flags & kWithoutPunctuation) {
        StripSpaces(text);
        StripSeparators(text);
    }
    return true;
}

bool knSectionedFormatter::IsValidExitField(CString& text, Range&)
{
    CString digits = text;
    // The qualified call keeps an override in a derived class from changing what is stripped here.
    knSectionedFormatter::getChars(digits, kWithoutPunctuation);
    if (const size_t stray = digits.str().find_first_not_of(kn::kDigits); stray != std::string::npos)
        return RefuseCharacter(digits[stray]);
    const CString pattern = Pattern('x', 1);
    if (const int places = kn::CountOf(pattern, "x"); digits.GetLength() != places)
        return Refuse(CString(digits.GetLength() < places ? "Not enough digits.  " : "Too many digits.  ") +
                      "The correct format for this field is " + pattern);
    // Going from left to right, the earlier separators are already in, so a place in the pattern
    // is the same place in the digits: "1234" becomes "12/34".
    for (int i = pattern.Find(separator_); i >= 0; i = pattern.Find(separator_, i + 1))
        digits.Insert(i, separator_);
    text = digits;
    return true;
}

bool knSectionedFormatter::IsValidExitDialog(CString& text, Range& range)
{
    // A blank field still holds blanks and separators, so the base check is given an empty text in
    // its place.
    CString nothing;
    return IsEmpty(text) ? kncFormatter::IsValidExitDialog(nothing, range) : IsValidExitField(text, range);
}
