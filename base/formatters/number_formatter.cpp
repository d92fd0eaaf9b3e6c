#include "base/formatters.h"

#include "base/formatters/detail/parts.h"
#include "base/values/detail/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// A text taken apart at its sign.
struct SignedText {
    explicit SignedText(const CString& text) : number(text)
    {
        const auto takeFront = [&](char sign) {
            if (number.str().starts_with(sign)) {
                front += sign;
                number.Delete(0);
            }
            return !front.IsEmpty();
        };
        const auto takeBack = [&](char sign) {
            if (number.str().ends_with(sign)) {
                back += sign;
                number.str().pop_back();
            }
            return !back.IsEmpty();
        };
        if (!takeFront('-') && !takeBack('-')) {
            takeFront('(');
            takeBack(')');
        }
    }

    bool Negative() const { return front == "-" || back == "-" || (front == "(" && back == ")"); }
    CString Joined() const { return front + number + back; }

    CString front;
    CString number;
    CString back;
};

bool HasMinus(const CString& text)
{
    return text.Find('-') >= 0 || SignedText(text).Negative();
}

// The length of the text when it has none.
int PointOf(const CString& text)
{
    return kn::PartRange(text, '.', 0).end;
}

// Where the number itself begins: a fill of zeros, stars or blanks and a currency mark may stand before it.
size_t FirstFigure(const CString& text)
{
    return text.str().find_first_of("123456789.");
}

// Each comma stands before a group of three digits. Skipped as typed ones are, a decimal comma would make
// "1234,56" into 123,456.
bool CommasGroupThousands(const CString& whole)
{
    const std::string_view digits = whole.str();
    for (size_t comma = digits.find(','); comma != digits.npos; comma = digits.find(',', comma + 1)) {
        const std::string_view group = digits.substr(comma + 1, 3);
        const bool ends = comma + 4 >= digits.size() || digits[comma + 4] == ',';
        if (group.size() != 3 || !std::ranges::all_of(group, kn::IsDigit) || !ends)
            return false;
    }
    return true;
}

void Shift(Range& range, int by)
{
    range = {std::max(range.start + by, 0), std::max(range.end + by, 0)};
}

// The value in fixed notation with that many decimals, a half going away from zero as a typed surplus decimal
// does. The half is sought in the shortest decimal text that reads back as the value, the one it was typed
// as: the double that holds 1.005 lies just below it, and rounding that, or that times 100, gives 1.00.
std::string FixedHalvesAway(double value, int decimals)
{
    // Room for any double written out in full, from 5e-324 up to 1.8e308.
    constexpr size_t kLongestFixed = 330;
    char buffer[kLongestFixed];
    const auto written =
        std::to_chars(buffer, buffer + kLongestFixed, std::abs(value), std::chars_format::fixed);
    if (!std::isfinite(value) || written.ec != std::errc{})
        return kn::Format("%.*f", decimals, value);

    std::string digits(buffer, written.ptr);
    size_t point = digits.find('.');
    if (point == std::string::npos)
        point = digits.size();
    else
        digits.erase(point, 1);
    const size_t kept = point + decimals;
    digits.resize(std::max(digits.size(), kept + 1), '0');
    const bool roundsUp = digits[kept] >= '5';
    digits.resize(kept);
    for (size_t place = kept; roundsUp; --place) {
        if (place == 0) {
            digits.insert(digits.begin(), '1');
            ++point;
            break;
        }
        if (digits[place - 1] != '9') {
            ++digits[place - 1];
            break;
        }
        digits[place - 1] = '0';
    }
    if (decimals > 0)
        digits.insert(point, 1, '.');
    // A negative that rounds to nothing is a plain zero.
    const bool negative = std::signbit(value) && digits.find_first_not_of("0.") != std::string::npos;
    return negative ? '-' + digits : digits;
}

} // namespace

double knNumFormatter::Value(const CString& text) const
{
    SignedText parts(text);
    kn::RemoveAll(parts.number, ",");
    const double size = kn::ParseDouble(parts.number);
    return parts.Negative() ? -size : size;
}

CString knNumFormatter::FormatValue(double value) const
{
    CString text = FixedHalvesAway(value, decimals_);
    Range unused;
    AddCommas(text, unused);
    AddZeros(text);
    return text;
}

void knNumFormatter::AddZeros(CString& text) const
{
    if (HasStyle(kShowZero) && Value(text) == 0)
        text = "0";
    if (HasStyle(kAllDecimals)) {
        if (text.Find('.') < 0)
            text += '.';
        text += CString('0', PointOf(text) + 1 + decimals_ - text.GetLength());
    }
}

CString knNumFormatter::ZeroDecimals() const
{
    return decimals_ > 0 ? '.' + CString('0', decimals_) : CString();
}

// Limits

void knNumFormatter::SetLowerLimit(CString& text, double limit, LowerLimitType type)
{
    lower_ = {limit, type != Greater};
    LimitsChanged(text);
}

void knNumFormatter::SetUpperLimit(CString& text, double limit, UpperLimitType type)
{
    if (lower_ && lower_->value >= limit)
        return;
    upper_ = {limit, type != Less};
    LimitsChanged(text);
}

void knNumFormatter::ClearLowerLimit(CString& text)
{
    if (std::exchange(lower_, std::nullopt))
        LimitsChanged(text);
}

void knNumFormatter::ClearUpperLimit(CString& text)
{
    if (std::exchange(upper_, std::nullopt))
        LimitsChanged(text);
}

void knNumFormatter::LimitsChanged(CString& text) const
{
    Range unused;
    ReformatEnterField(text, unused);
}

void knNumFormatter::ReformatEnterField(CString& text, Range& range) const
{
    if (text.IsEmpty() && decimals_ > 0) {
        text = ZeroDecimals();
        range = kn::Whole(text);
    }
    if (AlwaysNegative() && !HasMinus(text))
        text.Insert(0, '-');
    if (NeverNegative() && text[0] == '-')
        text.Delete(0);
}

bool knNumFormatter::CheckLimits(double value, bool lower, bool upper) const
{
    const auto refuse = [&](const char* relation, const Limit& limit) {
        return Refuse(CString("Value must be ") + relation + (limit.inclusive ? "or equal to " : "") +
                      FormatValue(limit.value));
    };
    if (upper && upper_ && (upper_->inclusive ? value > upper_->value : value >= upper_->value))
        return refuse("less than ", *upper_);
    if (lower && lower_ && (lower_->inclusive ? value < lower_->value : value <= lower_->value))
        return refuse("greater than ", *lower_);
    return true;
}

// Commas

int knNumFormatter::StripCommas(CString& text, Range& range) const
{
    const int count = kn::CountOf(text, ",");
    range.start -= kn::CountOf(text.Left(range.start), ",");
    range.end -= kn::CountOf(text.Left(range.end), ",");
    kn::RemoveAll(text, ",");
    return count;
}

int knNumFormatter::AddCommas(CString& text, Range& range) const
{
    if (HasStyle(kNoCommas))
        return 0;
    SignedText parts(text);
    int count = 0;
    int moves = 0;
    for (int place = PointOf(parts.number) - 3; place > 0; place -= 3, ++count) {
        parts.number.Insert(place, ',');
        moves += place < range.start;
    }
    Shift(range, moves);
    text = parts.Joined();
    return count;
}

bool knNumFormatter::getChars(CString& text, uint32_t)
{
    kn::RemoveAll(text, ",");
    return true;
}

// Typing

int knNumFormatter::maxLength()
{
    constexpr int kParentheses = 2;
    return digits_ + (digits_ - 1) / 3 + (decimals_ > 0 ? decimals_ + 1 : 0) + kParentheses;
}

bool knNumFormatter::IsEmpty(const CString& text) const
{
    return HasStyle(kAllDecimals | kShowZero) ? text.IsEmpty() : Value(text) == 0;
}

bool knNumFormatter::IsValidChar(char character)
{
    return kn::IsDigit(character) || CString("-()+.\b\t").Find(character) >= 0 ||
           Refuse("Numeric fields can only have inputs 0-9, +, -, (, ), or .");
}

bool knNumFormatter::ProcessBackspaceKey(CString& text, Range& range)
{
    StripCommas(text, range);
    const bool done = kncFormatter::ProcessBackspaceKey(text, range);
    AddCommas(text, range);
    return done;
}

bool knNumFormatter::ProcessDeleteKey(CString& text, Range& range)
{
    StripCommas(text, range);
    const bool done = kncFormatter::ProcessDeleteKey(text, range);
    AddCommas(text, range);
    return done;
}

bool knNumFormatter::InsertChar(CString& text, char character, Range& range)
{
    StripCommas(text, range);
    DeleteRegion(text, range);
    const bool done = ApplyChar(text, character, range);
    AddCommas(text, range);
    return done;
}

// The signs act on the front of the text, wherever the caret is.
bool knNumFormatter::ApplyChar(CString& text, char character, Range& range)
{
    switch (character) {
    case ' ':
    case ',': return false;
    case '+':
        if (text[0] != '-')
            return false;
        text.Delete(0);
        Shift(range, -1);
        return true;
    case '-':
        if (HasMinus(text))
            return false;
        text.Insert(0, '-');
        Shift(range, 1);
        return true;
    case '.':
        return decimals_ == 0 || text.Find('.') >= 0 || kncFormatter::InsertChar(text, character, range);
    default:
        return kn::IsDigit(character) ? kncFormatter::InsertChar(text, character, range)
                                      : RefuseCharacter(character);
    }
}

// A pasted amount is read as a list, a printout or a sheet shows it, and refused rather than read as another:
// - Its sign is a minus before the number or after it, as in "-$12", "$-12", a list's zero fill "000-12" or
//   "12-", or a pair of parentheses, the "(" before the number and the ")" at the end, as in "($12)", "$(12)"
//   or "000(12)". A minus after the number's first figure is none: typed, it would go in front, and "10-20"
//   would become -1,020.
// - Blanks next to the sign are the decimals a list leaves out: "1,234   -".
// - Commas group thousands, and nothing but digits follows the point: "1.234,56" is laid out otherwise, and
//   is no 1.23. Surplus decimals are cut off.
// What cannot be typed is then skipped, keys as typed; parentheses cannot be typed, but to skip them would
// change the sign.
bool knNumFormatter::Paste(CString& text, std::string_view chars, Range& range)
{
    SignedText pasted(kn::Trim(chars));
    pasted.number = kn::Trim(pasted.number.str());
    const size_t open = pasted.number.str().find('(');
    if (pasted.back == ")" && pasted.front.IsEmpty() && open < FirstFigure(pasted.number)) {
        pasted.number.Delete(static_cast<int>(open));
        pasted.front = "(";
    }
    if (pasted.number.str().find('-', FirstFigure(pasted.number)) != std::string::npos)
        return Refuse("- signs are only allowed at the beginning or end of numeric fields");
    const CString decimals = pasted.number.Mid(PointOf(pasted.number) + 1);
    if (const int stray = decimals.FindOneOf(".,"); stray >= 0)
        return RefuseCharacter(decimals[stray]);
    if (!CommasGroupThousands(pasted.number.Left(PointOf(pasted.number))))
        return RefuseCharacter(',');
    pasted.number = pasted.number.Left(PointOf(pasted.number) + 1 + decimals_);
    const bool parentheses = pasted.front == "(" && pasted.back == ")";
    const CString keys = parentheses ? pasted.number : pasted.Joined();
    for (const char key : keys.str())
        if (!PasteChar(text, key, range))
            return false;
    if (parentheses && !text.IsEmpty() && !HasMinus(text))
        text = '(' + text + ')';
    return true;
}

// What cannot be typed is skipped, unless that would make it another number.
bool knNumFormatter::PasteChar(CString& text, char character, Range& range)
{
    if (addChars(text, &character, 1, range))
        return true;
    if (character == '-')
        return HasMinus(text);
    const bool leadingZero = character == '0' && Value(text) == 0;
    return leadingZero || !kn::IsDigit(character);
}

bool knNumFormatter::IsValidWhileEditing(CString& text, Range& range)
{
    if (AlwaysNegative() && !HasMinus(text)) {
        text.Insert(0, '-');
        Shift(range, 1);
    }
    if (!CheckDigitsAtCaret(text, range.start))
        return false;
    if (NeverNegative() && HasMinus(text))
        return Refuse("Value cannot be negative");
    // More digits may yet bring the number to a limit on the near side of zero.
    if (!CheckLimits(Value(text), !NeverNegative(), !AlwaysNegative()))
        return false;

    while (text.GetLength() >= 2 && (text[0] == '0' || text[0] == ',') && text[1] != '.') {
        text.Delete(0);
        Shift(range, -1);
    }
    return true;
}

bool knNumFormatter::CheckDigitsAtCaret(const CString& text, int caret) const
{
    const int point = PointOf(text);
    if (caret > point && point < text.GetLength())
        return kn::CountOf(text.Mid(point), kn::kDigits) <= decimals_ ||
               Refuse(kn::Format("There must be %d or less digits after the decimal", decimals_));
    return kn::CountOf(text.Left(point), kn::kDigits) <= digits_ ||
           Refuse(kn::Format("There must be %d or less digits%s", digits_,
                             decimals_ > 0 ? " before the decimal" : ""));
}

// Leaving

bool knNumFormatter::IsValidExitDialog(CString& text, Range& range)
{
    return kncFormatter::IsValidExitDialog(text, range) && IsValidExitField(text, range);
}

bool knNumFormatter::IsValidExitField(CString& text, Range& range)
{
    if (text.IsEmpty())
        return true;
    if (!CheckSigns(text))
        return false;
    SignedText parts(text);
    if (!CommasGroupThousands(parts.number.Left(PointOf(parts.number))))
        return RefuseCharacter(',');
    kn::RemoveAll(parts.number, ",");
    if (!CheckCharacters(parts.number) || !FitDigits(parts.number))
        return false;
    AddZeros(parts.number);
    text = parts.Joined();

    const bool valid = text.IsEmpty() || CheckLimits(Value(text), true, true);
    if (valid)
        AddCommas(text, range);
    range = kn::Whole(text);
    return valid;
}

bool knNumFormatter::CheckSigns(const CString& text) const
{
    const CString inner = text.Mid(1, text.GetLength() - 2);
    const bool opens = text.str().starts_with('(');
    const bool closes = text.str().ends_with(')');
    if (inner.Find('-') >= 0)
        return Refuse("- signs are only allowed at the beginning or end of numeric fields");
    if (opens && closes && inner.FindOneOf("()") >= 0)
        return Refuse("You can only have one pair of parenthesis to represent negative");
    if (opens && !closes)
        return Refuse("A '(' must have matching ')' to represent negative numbers.");
    if (closes && !opens)
        return Refuse("A ')' must have matching '(' to represent negative numbers.");
    return kn::CountOf(text, "-") <= 1 || Refuse("Numeric fields are only allowed one - sign");
}

// A number ends at its first stray character, so the digits after one would be lost.
bool knNumFormatter::CheckCharacters(const CString& number) const
{
    CString digits = kn::TrimLeft(kn::Trim(number), "+");
    digits.Delete(PointOf(digits));
    const size_t stray = digits.str().find_first_not_of(kn::kDigits);
    return stray == std::string::npos || RefuseCharacter(digits[stray]);
}

// Surplus decimals are rounded off, with a warning.
bool knNumFormatter::FitDigits(CString& number) const
{
    constexpr char kTooLarge[] = "Too many digits before the decimal point.";
    const int point = PointOf(number);
    if (point > digits_)
        return Refuse(point == number.GetLength() ? "Too many digits before decimal point" : kTooLarge);
    const int kept = point + 1 + decimals_;
    if (number.GetLength() <= kept)
        return true;

    Refuse("Too many digits after decimal point.  Loosing precision.");
    const bool roundsUp = number[kept] > '4';
    number = number.Left(decimals_ > 0 ? kept : point);
    if (!roundsUp)
        return true;
    number = kn::Format("%.*f", decimals_, Value(number) + kn::PowerOfTen(-decimals_));
    if (digits_ == 0 && number[0] == '0')
        number.Delete(0);
    return PointOf(number) <= digits_ || Refuse(kTooLarge);
}
