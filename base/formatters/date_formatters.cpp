/*
 * Turns freely typed dates into display form and edits them there section by section. Format
 * decides the route: text in display form goes to the sectioned editing of the base class, other
 * text to plain editing under the limits of MayType. Leaving the field runs ReformatAndValidate,
 * which splits, pads and reformats the sections before IsDateValid checks month and day. The order
 * and the widths come from the layout chosen at construction, so the same code serves dates of two
 * and three sections.
 */
#include "base/formatters.h"

#include "base/formatters/detail/parts.h"
#include "base/internal/two_digit_years.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <numeric>

namespace {

// Either may be typed, whatever the style.
constexpr std::string_view kSeparators = "-/";
constexpr short kFebruary = 2;
constexpr short kDecember = 12;
constexpr short kLongestMonth = 31;

bool IsSeparator(char character)
{
    return kSeparators.find(character) != kSeparators.npos;
}

short MonthLength(short month, short year)
{
    const x_date_type date{month, 1, year};
    return xd_month_length(&date);
}

CString Invalid(int number, const CString& what)
{
    return kn::Format("'%d' is not a valid %s", number, what.c_str());
}

} // namespace

knDateFormatter::knDateFormatter(uint32_t style, const Layout& layout)
    : knSectionedFormatter(style), layout_(&layout)
{
    // The range test relies on the dash styles lying next to each other in DateStyle; any style
    // outside them gets slashes.
    const bool dashes =
        xd_date_format() >= kn::DateStyle::MonthDayYear && xd_date_format() <= kn::DateStyle::YearMonthDay;
    CString blank;
    SetSeparator(blank, dashes ? '-' : '/');
    for (const SectionType type : layout.sections)
        AddSection(blank, type == Year ? 4 : 2, Right, type == Year || !blank.IsEmpty());
}

CString knDateFormatter::SectionTypeStr(short section) const
{
    constexpr const char* kNames[] = {"month", "day", "year"};
    return kNames[sectionType(section)];
}

short knDateFormatter::SectionOf(SectionType type) const
{
    const auto found = std::ranges::find(layout_->sections, type);
    return found == layout_->sections.end() ? -1 : static_cast<short>(found - layout_->sections.begin());
}

short knDateFormatter::Number(const CString& text, SectionType type) const
{
    const short section = SectionOf(type);
    return section < 0 ? 0 : SectionValue(text, section);
}

// One section of two digits may have only one: the first, or else the month of a full date.
bool knDateFormatter::Format(const CString& text) const
{
    const int length = text.GetLength();
    // The full lengths are the section widths plus separators: 2+2+4+2 is 10, 2+4+1 is 7 and 2+2+1
    // is 5.
    const int fullLength = IsFullDate() ? 10 : SectionOf(Year) >= 0 ? 7 : 5;
    if (length != fullLength && length != fullLength - 1)
        return false;
    // Separators are located from the end, because a missing digit shifts them. "1-05-1999" has
    // length 9, so last is 9-4-1 = 4 and first is 4-2-1 = 1. With the year in front, first is
    // fixed at 4. Two sections pass the same position twice.
    const int last = length - SectionWidth(Sections() - 1) - 1;
    const int first = !IsFullDate()            ? last
                      : sectionType(0) == Year ? SectionWidth(0)
                                               : last - SectionWidth(1) - 1;
    return kn::HasLayout(text, Separator(), {first, last});
}

knDate knDateFormatter::Value(const CString& text) const
{
    // Validation rewrites its text and may report errors, so it runs on a copy and under Quiet.
    const Quiet quiet(*this);
    CString date = text;
    Range unused;
    if (!ReformatAndValidate(date, unused) || date.IsEmpty())
        return {};
    if (SectionOf(Day) < 0)
        return knDateMonthYear(Number(date, Month), Number(date, Year));
    return knDate(Number(date, Month), Number(date, Day), Number(date, Year));
}

CString knDateFormatter::FormatValue(const x_date_type& date) const
{
    // Indexed by SectionType, so the numbers must stand in the order of that enum. The loop puts a
    // separator before each section, and Mid drops the first: "-1-5-1999" gives "1-5-1999".
    const short numbers[] = {date.month, date.day, date.year};
    CString text;
    for (const SectionType type : layout_->sections)
        text += kn::Format("%c%d", Separator(), numbers[type]);
    return text.Mid(1);
}

// Typing

bool knDateFormatter::IsValidChar(char character)
{
    return kn::IsDigit(character) || IsSeparator(character) || character == kBackspace || character == '\t' ||
           Refuse("Date fields can only have inputs 0-9, -, or /");
}

bool knDateFormatter::DeleteRegion(CString& text, Range& range)
{
    // Selecting the whole text clears it outright, separators included; a smaller selection in
    // display form is left to the sectioned version.
    return Format(text) && range != kn::Whole(text) ? knSectionedFormatter::DeleteRegion(text, range)
                                                    : kncFormatter::DeleteRegion(text, range);
}

bool knDateFormatter::ProcessBackspaceKey(CString& text, Range& range)
{
    return Format(text) ? knSectionedFormatter::ProcessBackspaceKey(text, range)
                        : kncFormatter::ProcessBackspaceKey(text, range);
}

bool knDateFormatter::ProcessDeleteKey(CString& text, Range& range)
{
    return Format(text) ? knSectionedFormatter::ProcessDeleteKey(text, range)
                        : kncFormatter::ProcessDeleteKey(text, range);
}

bool knDateFormatter::InsertChar(CString& text, char character, Range& range)
{
    // The deletion comes before the Format test because it can take the text out of display form,
    // which changes how the character must be inserted.
    DeleteRegion(text, range);
    if (Format(text))
        return knSectionedFormatter::InsertChar(text, character, range);
    // Both cases return false, but a blank is dropped without a message.
    if (!kn::IsDigit(character) && !IsSeparator(character))
        return character != ' ' && RefuseCharacter(character);
    return MayType(text, character) ? kncFormatter::InsertChar(text, character, range) : Refuse();
}

// Skipped one by one to make it fit, the characters of a date set or pasted whole would leave another date
// ("12/25/2024" in a month and year was December 2520). When one is not taken, the text goes in as it came,
// to be read whole or refused as the field is left.
bool knDateFormatter::Paste(CString& text, std::string_view chars, Range& range)
{
    // Characters are tried on copies, so that the first one refused leaves text and range as they
    // were for PutInWhole.
    CString typed = text;
    Range caret = range;
    // A blank means nothing in a date; what is neither a digit nor a separator cannot be typed into one.
    const bool taken = std::ranges::all_of(chars, [&](char character) {
        return character == ' ' ||
               ((kn::IsDigit(character) || IsSeparator(character)) && addChars(typed, &character, 1, caret));
    });
    if (taken) {
        text = typed;
        range = caret;
    } else {
        PutInWhole(text, chars, range);
    }
    return true;
}

bool knDateFormatter::MayType(const CString& text, char character) const
{
    // Separators beyond those the layout needs count as digits here. In a full date, "12-25-199"
    // has 9-2 = 7 digits, so one more fits and a ninth is refused.
    const int separators = std::min(kn::CountOf(text, kSeparators), Sections() - 1);
    // The blanks that deleted digits leave behind take no room, or those could not be typed again.
    if (kn::IsDigit(character))
        return text.GetLength() - kn::CountOf(text, " ") - separators < (IsFullDate() ? 8 : 6);
    // In a full date a separator may neither open the text nor follow directly on the first
    // separator. With two sections only their number is limited.
    const bool followsDigit = !text.IsEmpty() && text.FindOneOf(kSeparators) != text.GetLength() - 1;
    return separators < Sections() - 1 && (followsDigit || !IsFullDate());
}

bool knDateFormatter::IsValidWhileEditing(CString& text, Range& range)
{
    if (!Format(text))
        return true;
    const short section = SectionNum(text, range.start);
    const short number = SectionValue(text, section);
    const SectionType type = sectionType(section);
    // A day is held only to 31 here, since the month may still be changed; its real length is
    // checked when the field is left.
    const bool tooLarge = type != Year && number > (type == Month ? kDecember : kLongestMonth);
    return (number >= 1 && !tooLarge) || Refuse(Invalid(number, SectionTypeStr(section)));
}

// The arrow keys

bool knDateFormatter::smartField(CString& text, Range& range, int key)
{
    if (!kn::IsArrowKey(key) || !Format(text))
        return false;
    range = kn::SnappedToPart(text, Separator(), range);
    if (key == kLeftKey || key == kRightKey) {
        const bool shortMiddle = IsFullDate() && text.ReverseFind(Separator()) - text.Find(Separator()) == 2;
        if (!shortMiddle)
            range = kn::NeighbourPart(text, Separator(), range, key);
        return true;
    }
    // With everything selected, the up and down keys step the day, or the month in a layout
    // without days.
    if (range == kn::Whole(text))
        range = kn::PartRange(text, Separator(), SectionOf(SectionOf(Day) >= 0 ? Day : Month));
    // The key counts as handled even when the step is refused, hence the common return of true.
    if (kn::Selected(text, range).Find(Separator()) >= 0)
        Refuse(kn::CannotStep(key));
    else
        Step(text, range, key);
    return true;
}

// Changes the selected number by one and leaves it selected, so that the key can be repeated.
// Month and day wrap around, December going up to 1 and January 1 going down to 31, without
// touching the other sections; a year does not wrap.
void knDateFormatter::Step(CString& text, Range& range, int key) const
{
    const short section = SectionNum(text, range.start);
    const SectionType type = sectionType(section);
    int number = SectionValue(text, section) + (key == kUpKey ? 1 : -1);
    if (type != Year) {
        // February steps through 29 days in every year.
        const int last = type == Month ? kDecember : MonthLength(Number(text, Month), 0);
        if (key == kUpKey ? number > last : number < 1)
            number = key == kUpKey ? 1 : last;
    }
    kn::Replace(text, range, kn::Format(section == 0 ? "%d" : "%02d", number));
}

// Leaving

bool knDateFormatter::IsValidExitDialog(CString& text, Range& range)
{
    // In this order, since a date whose digits have all been deleted is only now found to be empty.
    return ReformatAndValidate(text, range) && kncFormatter::IsValidExitDialog(text, range);
}

// Brings the text into display form and then checks the date. "1/5/99" in month-first order with
// dashes has its separators checked, its sections padded and its year expanded, and ends as
// "1-05-1999". An empty text passes, because whether a date is required is decided in
// IsValidExitDialog.
bool knDateFormatter::ReformatAndValidate(CString& text, Range& range) const
{
    if (const size_t stranger = text.str().find_first_not_of("0123456789-/ ");
        stranger != std::string::npos) {
        range = {static_cast<int>(stranger), static_cast<int>(stranger + 1)};
        return RefuseCharacter(text[stranger]);
    }
    // Must be found before StripSpaces, as the blanks are what tells a date with deleted digits
    // from separators typed alone.
    const bool blankedOut = IsFullDate() && text.Find(' ') >= 0 && text.FindOneOf(kn::kDigits) < 0;
    StripSpaces(text);
    if (text.IsEmpty() || blankedOut) {
        text.Empty();
        range = {};
        return true;
    }
    if (!Format(text)) {
        const bool split =
            text.FindOneOf(kSeparators) < 0 ? SplitDigits(text, range) : CheckSeparators(text, range);
        if (!split || !PadSections(text, range))
            return false;
    }
    for (short section = 0; section < Sections(); ++section)
        ReformatSection(text, section);
    // The first section is shown without a leading zero, so "01-05-1999" becomes "1-05-1999". A
    // lone 0 stays, so that the section keeps a digit for IsDateValid to refuse.
    if (text[0] == '0' && text[1] != Separator())
        text.Delete(0);
    StripSpaces(text);
    return IsDateValid(text, range);
}

// Each way to split has a different total, so the number of digits alone selects it.
bool knDateFormatter::SplitDigits(CString& text, Range& range) const
{
    for (const std::vector<int>& digits : layout_->splits) {
        if (std::reduce(digits.begin(), digits.end()) != text.GetLength())
            continue;
        // Working from the right keeps the remaining positions valid. "1251999" with the widths 1,
        // 2, 4 gets a separator at 7-4 = 3 and then at 3-2 = 1, giving "1-25-1999".
        for (int section = Sections() - 1, position = text.GetLength(); section > 0; --section)
            text.Insert(position -= digits[section], Separator());
        return true;
    }
    range = kn::Whole(text);
    return Refuse(layout_->splitsMessage);
}

// Needs at least one separator in the text, which the caller has made sure of.
bool knDateFormatter::CheckSeparators(CString& text, Range& range) const
{
    const int count = kn::CountOf(text, kSeparators);
    const int first = text.FindOneOf(kSeparators);
    const auto missing = [&](short section) {
        range = {text.GetLength(), text.GetLength()};
        return Refuse("Missing " + SectionTypeStr(section));
    };
    if (first == text.GetLength() - 1)
        return missing(1);
    // Only a full date gets here, with one separator of two. "1/5" becomes "1/5/" with the caret
    // at its end, ready for the missing section to be typed.
    if (count < Sections() - 1) {
        text += text[first];
        return missing(2);
    }
    return count < Sections() || Refuse("Too many separators");
}

// Gives the sections the formatter's separator, and blanks for the digits that they lack.
bool knDateFormatter::PadSections(CString& text, Range& range) const
{
    CString uniform = text;
    // Dashes and slashes may be mixed in the input. Replacing them one for one keeps the
    // positions, so a range found in this copy also fits the original text.
    std::ranges::replace_if(uniform.str(), IsSeparator, Separator());
    CString padded;
    for (short section = 0; section < Sections(); ++section) {
        const Range part = kn::PartRange(uniform, Separator(), section);
        const int lacking = SectionWidth(section) - (part.end - part.start);
        // The text is assigned only after the loop, so a refusal selects the faulty section in
        // what the user typed.
        if (part.start == part.end || lacking < 0) {
            range = part;
            return Refuse((lacking < 0 ? "Too many digits in " : "Missing ") + SectionTypeStr(section));
        }
        padded += Separator() + kn::Selected(uniform, part) + CString(' ', lacking * kBlankWidth);
    }
    text = padded.Mid(1);
    return true;
}

// Expands a year below 100 after the base class has reformatted the section: 49 becomes 2049 and
// 50 becomes 1950. Other sections get -1 here and return early.
void knDateFormatter::ReformatSection(CString& text, short section) const
{
    knSectionedFormatter::ReformatSection(text, section);
    const short year = section == SectionOf(Year) ? SectionValue(text, section) : -1;
    if (year < 0 || year >= 100)
        return;
    Range digits = kn::PartRange(text, Separator(), section);
    kn::Replace(text, digits, std::to_string(kn::YearOfTwoDigits(year)));
}

bool knDateFormatter::IsDateValid(const CString& text, Range& range) const
{
    if (SectionNum(text, text.GetLength()) != Sections() - 1)
        return true;
    const auto refuse = [&](SectionType type, const CString& what) {
        range = kn::PartRange(text, Separator(), SectionOf(type));
        return Refuse(Invalid(Number(text, type), what));
    };
    const short month = Number(text, Month);
    const short day = Number(text, Day);
    const short year = Number(text, Year);
    // The month is checked first because the length and the name of the month below depend on it.
    if (month < 1 || month > kDecember)
        return refuse(Month, "month");
    if (SectionOf(Day) < 0 || (day >= 1 && day <= MonthLength(month, year)))
        return true;
    // February 29 is wrong only because of the year, so the message names the year as well;
    // February 30 is wrong in every year and gets the shorter text.
    const bool leapDay = month == kFebruary && day == MonthLength(kFebruary, 0);
    return refuse(Day,
                  CString("day for ") + kn::MonthName(month) + (leapDay ? kn::Format(", %d", year) : ""));
}
