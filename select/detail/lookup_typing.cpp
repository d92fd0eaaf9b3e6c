// Type-ahead in a lookup list: the typed characters find the record whose displayed value they start, or
// the one that they fit best.

#include "select/detail/lookup_list.h"

#include "base/dates.h"
#include "base/errors.h"
#include "base/internal/two_digit_years.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "recmgr/internal/collation.h"
#include "resources/messages/select.h"
#include "select/conditions.h"
#include "select/detail/lookup_values.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn::select {

using namespace lookup;

namespace {

constexpr int kMatchScore = 20;
constexpr int kNoScore = -9999;

// Letters are those of the whole code page, accented ones included, and have its case.
bool IsLetter(char c)
{
    return ToUpper(c) != ToLower(c);
}

bool IsLetterOrDigit(char c)
{
    return IsLetter(c) || IsDigit(c);
}

bool SameLetter(char a, char b)
{
    return ToLower(a) == ToLower(b);
}

} // namespace

std::string LookupList::DisplayedText() const
{
    const KeyField& shown = keyFields_[display_];
    x_value_def value{};
    xio_get_field(file_, 0, shown.field, &value);
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    if (IsChoice(field.type)) {
        char description[kItemTextSize]{};
        if (value.num >= 1 && value.num <= field.items)
            xio_get_item_alpha(file_, shown.field, static_cast<short>(value.num), nullptr, description);
        return description;
    }
    if (IsNumber(field.type))
        return Format("%.0f", std::abs(value.num));
    if (field.type == FieldType::Alpha || field.type == FieldType::Phone)
        return std::string(TrimLeft(value.alpha, " "));
    // As the list shows it: a year that two digits do not tell is shown whole.
    xp_field_def shownAs{.type = field.type,
                         .four_digit_year = ShownWithWholeYear(field.type, value.date.year)};
    xe_edit_field(&shownAs, &value);
    return std::string(Trim(value.alpha, " "));
}

bool LookupList::Matches(const std::string& typed) const
{
    const std::string shown = DisplayedText();
    const short type = keyFields_[display_].type;
    if (type == FieldType::Phone)
        return shown.starts_with(typed);
    if (type == FieldType::Alpha && fillLength_ == 0 && !strict_)
        return shown.starts_with(typed);
    size_t s = 0;
    for (const char c : typed) {
        if (!IsLetterOrDigit(c))
            continue;
        while (s < shown.size() && !IsLetterOrDigit(shown[s]))
            ++s;
        if (s == shown.size() || !SameLetter(shown[s], c))
            return false;
        ++s;
    }
    return true;
}

bool LookupList::ValueFromTyped(const std::string& typed, x_value_def& value, bool wholeYear,
                                short& lastYear) const
{
    const KeyField& shown = keyFields_[display_];
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    value = {};
    lastYear = 0;
    if (wholeYear && field.type != FieldType::Date)
        return false;
    switch (field.type) {
    case FieldType::YesNo: value.yes_no = AsciiUpper(typed[0]) == 'X'; return true;
    case FieldType::Date: {
        // Parts not typed yet: the first month or day, and the year of the line in hand.
        x_value_def here{};
        if (!page_.empty())
            Unpack(shown, page_[current_line_].key, here);
        const std::string digits = Digits(typed);
        const bool shortFirst = typed.size() > 1 && !IsDigit(typed[1]);
        const int style = xd_date_format();
        const bool dayFirst = style == DateStyle::DayMonthYear || style == DateStyle::DayMonthYearSlash;
        const bool yearFirst = style == DateStyle::YearMonthDay || style == DateStyle::YearMonthDaySlash;
        // The largest value of each part in typing order; 0 for a year.
        const short largest[3] = {static_cast<short>(yearFirst  ? 0
                                                     : dayFirst ? 31
                                                                : 12),
                                  static_cast<short>(yearFirst  ? 12
                                                     : dayFirst ? 12
                                                                : 31),
                                  static_cast<short>(yearFirst ? 31 : 0)};
        short parts[3] = {0, 0, -1};
        if (yearFirst)
            parts[0] = -1, parts[2] = 0;
        size_t at = 0;
        bool yearBegun = false;
        for (int p = 0; p < 3 && at < digits.size(); ++p) {
            // A year typed first ends where its separator comes, if one came.
            const size_t left =
                p == 0 && yearFirst
                    ? static_cast<size_t>(std::ranges::find_if_not(typed, IsDigit) - typed.begin())
                    : digits.size() - at;
            // A year of one or two digits is read as the list shows a year with two digits, or else as the
            // beginning of a year shown whole; three digits or more begin a whole year. A year typed first
            // that ended at its separator is all of its digits: shown first, 2005 is "5".
            const bool year = largest[p] == 0;
            const bool ended = p == 0 && yearFirst && left < typed.size();
            const bool whole = year && (left > 2 || (wholeYear && !ended));
            const size_t width = p == 0 && shortFirst ? 1 : whole ? std::min<size_t>(left, 4) : 2;
            // A part begun is read as its first digits ("1" of a day stands for 10), unless that is too much.
            const std::string part = digits.substr(at, width);
            std::string padded = part, highest = part;
            padded.resize(whole ? 4 : width, '0');
            highest.resize(whole ? 4 : width, '9');
            short number = static_cast<short>(ParseInt(padded));
            if (largest[p] != 0 && number > largest[p])
                number = static_cast<short>(ParseInt(part));
            if (year) {
                yearBegun = left <= 2 && !ended;
                lastYear = static_cast<short>(ParseInt(highest));
                if (!whole) {
                    number = YearOfTwoDigits(number);
                    lastYear = YearOfTwoDigits(lastYear);
                }
            }
            parts[p] = number;
            at += width;
        }
        if (wholeYear && !yearBegun)
            return false;
        short month = dayFirst ? parts[1] : yearFirst ? parts[1] : parts[0];
        short day = dayFirst ? parts[0] : yearFirst ? parts[2] : parts[1];
        const short year = yearFirst ? parts[0] : parts[2];
        value.date = {std::max<short>(month, 1), std::max<short>(day, 1), year >= 0 ? year : here.date.year};
        lastYear = std::max(lastYear, value.date.year);
        return true;
    }
    case FieldType::Time: {
        const std::string digits = Digits(typed);
        const bool shortFirst = typed.size() > 1 && !IsDigit(typed[1]);
        short parts[4]{};
        size_t at = 0;
        for (int p = 0; p < 4 && at < digits.size(); ++p) {
            const size_t width = p == 0 && shortFirst ? 1 : 2;
            parts[p] = static_cast<short>(ParseInt(digits.substr(at, width)));
            at += width;
        }
        value.time = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    case FieldType::Phone: {
        std::string digits = Digits(typed);
        const bool local = !typed.starts_with('(') && digits.size() <= 7;
        digits.resize(local ? 7 : 10, '0');
        CopyText(value.alpha, local ? Format("%s-%s", digits.substr(0, 3).c_str(), digits.substr(3).c_str())
                                    : Format("(%s)%s-%s", digits.substr(0, 3).c_str(),
                                             digits.substr(3, 3).c_str(), digits.substr(6).c_str()));
        return true;
    }
    default: break;
    }
    if (IsChoice(field.type)) {
        for (short item = 1; item <= field.items; ++item) {
            char description[kItemTextSize]{};
            xio_get_item_alpha(file_, shown.field, item, nullptr, description);
            if (CompareBlind(std::string(description).substr(0, typed.size()).c_str(), typed.c_str()) == 0) {
                value.num = item;
                return true;
            }
        }
        return false;
    }
    std::string text = typed;
    const bool letterFirst = IsLetter(typed[0]);
    const bool ignoreFill = letterFirst && (!field.uses_key_format || !xk_multi_section(field.key_format));
    if (fillLength_ > 0 && !ignoreFill && static_cast<int>(text.size()) < fillLength_)
        text.resize(fillLength_, '0');
    if (IsNumber(field.type))
        value.num = ParseDouble(text);
    else
        CopyText(value.alpha, text);
    return true;
}

// Before the first record that shows the value: negative numbers lie below zero in the fields after it.
void LookupList::PutSearchStart(const x_value_def& value)
{
    PutPrefix();
    xio_put_field(file_, 0, keyFields_[display_].field, &value);
    for (size_t i = display_ + 1; i < keyFields_.size(); ++i)
        PutSmallest(file_, keyFields_[i]);
}

void LookupList::ShowFound()
{
    PageLine found = MakeLine();
    for (size_t n = 0; n < page_.size(); ++n)
        if (std::memcmp(page_[n].key, found.key, kKeyBlockSize) == 0) {
            current_line_ = static_cast<int>(n);
            return;
        }
    FillPage(true);
}

// Where a language orders the key and more of it follows the field typed, the records of values alike but
// for an accent lie in turn, by the rest of the key: the first record of the typed value may come after
// records of another, which show its letters but not the text typed.
bool LookupList::ReadOnToTyped(const std::string& typed)
{
    const KeyField& shown = keyFields_[display_];
    const bool interleaved = shown.collated && shown.followed && IsText(shown.type);
    while (!Matches(typed))
        if (!interleaved || !recmgr::SameLetters(DisplayedText().substr(0, typed.size()), typed) ||
            !NextValid())
            return false;
    return true;
}

// The first record from the value on, when it shows the typed text. A date whose year is only begun may lie
// in a later year that the digits begin: the day typed is looked for in each year that holds records, up to
// the last.
bool LookupList::FoundFrom(x_value_def value, short lastYear, const std::string& typed)
{
    const short field = keyFields_[display_].field;
    for (;;) {
        PutSearchStart(value);
        if (!FirstValid(true))
            return false;
        if (ReadOnToTyped(typed))
            return true;
        if (lastYear <= value.date.year)
            return false;
        x_value_def found{};
        xio_get_field(file_, 0, field, &found);
        const bool dayAhead =
            std::pair(found.date.month, found.date.day) < std::pair(value.date.month, value.date.day);
        const short next = static_cast<short>(dayAhead ? found.date.year : found.date.year + 1);
        if (next > lastYear || next <= value.date.year)
            return false;
        value.date.year = next;
    }
}

bool LookupList::DirectSearch(const std::string& typed)
{
    const KeyField& shown = keyFields_[display_];
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    std::vector<short> fills{fillLength_};
    if (fillLength_ > 0 && (IsNumber(field.type) || field.uses_key_format)) {
        const short longest =
            IsNumber(field.type) ? field.length : xk_width(field.key_format, field.key_part);
        for (short fill = static_cast<short>(fillLength_ + 1); fill <= longest; ++fill)
            fills.push_back(fill);
        for (short fill = 1; fill < fillLength_; ++fill)
            fills.push_back(fill);
    } else if (fillLength_ == 0 && field.uses_key_format && field.key_format != 0 && IsText(field.type) &&
               std::ranges::all_of(typed, IsDigit)) {
        // A code of digits stands to the right, among the codes of its own length: opened on a code of
        // letters or on none, the list has no length to start from, and each is tried from the typed one on.
        for (short fill = static_cast<short>(typed.size() + 1);
             fill <= xk_width(field.key_format, field.key_part); ++fill)
            fills.push_back(fill);
    }
    const short kept = fillLength_;
    for (const short fill : fills) {
        fillLength_ = fill;
        for (const bool switched : {false, true}) {
            std::string attempt = typed;
            if (switched) {
                char& last = attempt.back();
                if (!IsLetter(last))
                    continue;
                last = ToUpper(last) == last ? ToLower(last) : ToUpper(last);
            }
            for (const bool wholeYear : {false, true}) {
                x_value_def value{};
                short lastYear = 0;
                if (!ValueFromTyped(attempt, value, wholeYear, lastYear))
                    continue;
                if (FoundFrom(value, lastYear, attempt)) {
                    fillLength_ = kept;
                    ShowFound();
                    return true;
                }
            }
        }
    }
    fillLength_ = kept;
    return false;
}

// The record among those that start with the first character that the typed text fits best.
bool LookupList::FitSearch()
{
    x_value_def start{};
    start.alpha[0] = typed_[0];
    PutSearchStart(start);
    int best = kNoScore;
    PageLine bestLine;
    const std::string candidate = typed_;
    for (bool found = FirstValid(true); found; found = NextValid()) {
        const std::string text = DisplayedText();
        if (text.empty() || !SameLetter(text[0], typed_[0]))
            break;
        const int score = x_fit_score(candidate.c_str(), text.c_str(), 1);
        if (score > best) {
            best = score;
            bestLine = RecordKeys();
        }
    }
    if (best == kNoScore || (!bestScores_.empty() && best < bestScores_.back()))
        return false;
    bestScores_.push_back(best);
    PositionAt(bestLine);
    anyListed_ = false;
    Listable();
    ShowFound();
    return true;
}

bool LookupList::TypeCharacter(char character)
{
    const KeyField& shown = keyFields_[display_];
    xio_fld_def field;
    xio_get_fld_def(file_, shown.field, &field, kBrief);
    if (View().definition.hide_key_columns || typed_.size() >= kMaxTyped)
        return false;
    if (field.uses_key_format && xk_multi_section(field.key_format) && !IsAlnum(character))
        return true;
    const std::deque<PageLine> page = page_;
    const int line = current_line_;
    typed_ += character;
    if (field.type == FieldType::Phone) {
        const std::string digits = Digits(typed_);
        if (typed_.starts_with('(') || digits.size() > 7 || (digits.size() == 1 && typed_.size() == 1)) {
            std::string punctuated = "(" + digits.substr(0, 3);
            if (digits.size() > 3)
                punctuated += ")" + digits.substr(3, 3);
            if (digits.size() > 6)
                punctuated += "-" + digits.substr(6);
            typed_ = punctuated;
        }
    }
    if (IsChoice(field.type)) {
        // The item that the typed text fits best, among those with its first letter.
        int best = kNoScore;
        std::string bestText;
        for (short item = 1; item <= field.items; ++item) {
            char description[kItemTextSize]{};
            xio_get_item_alpha(file_, shown.field, item, nullptr, description);
            const int score = x_fit_score(typed_.c_str(), description, 1);
            if (SameLetter(description[0], typed_[0]) && score > best) {
                best = score;
                bestText = description;
            }
        }
        if (!bestText.empty())
            typed_ = bestText.substr(0, std::max(typed_.size(), size_t{1}));
    }
    const bool fill = fillLength_ > 0 && !(IsLetter(typed_[0]) &&
                                           (!field.uses_key_format || !xk_multi_section(field.key_format)));
    const bool direct = typed_.size() == 1 || fill || strict_ || field.type != FieldType::Alpha;
    const bool found = direct ? DirectSearch(typed_) : FitSearch();
    if (found) {
        if (direct)
            bestScores_.push_back(kMatchScore);
        return true;
    }
    typed_.pop_back();
    page_ = page;
    current_line_ = line;
    fileAt_ = At::Elsewhere;
    return false;
}

bool LookupList::Backspace()
{
    if (typed_.empty())
        return false;
    typed_.pop_back();
    if (!bestScores_.empty())
        bestScores_.pop_back();
    return true;
}

} // namespace kn::select
