// A value becomes text in two steps: its type gives the characters, which are then placed in the width.

#include "base/values.h"

#include "base/text_utilities.h"
#include "base/values/detail/key_layout.h"
#include "base/values/detail/number_words.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace kn {
namespace {

// A double holds every whole number below 2 to the power of 53, and above it no longer every one: a sum in
// units of its last decimal that passes it has lost digits on the way.
constexpr double kExactWholeNumbers = 9007199254740992.0;

// Room for the largest double with its commas.
using NumberText = FixedText<512>;

// Less than half a unit below zero shows as no amount, which has no minus.
bool BelowZero(double number)
{
    return std::nearbyint(number) < 0;
}

// A width that ends inside a number of a date or a time would show another one: 100:59 is not 100:5, nor is
// 4-03-2024 the 4-03-20.
bool CutInsideANumber(std::string_view shown, int width)
{
    return width > 0 && std::ssize(shown) > width && IsDigit(shown[width - 1]) && IsDigit(shown[width]);
}

// Rounded to a whole number, without the sign, and with zeros in front up to the count given.
NumberText Digits(double number, int atLeast)
{
    char digits[320];
    const double size = std::nearbyint(std::abs(number));
    const char* end = size < 1e18
                          ? std::to_chars(digits, std::end(digits), static_cast<int64_t>(size)).ptr
                          : std::to_chars(digits, std::end(digits), size, std::chars_format::fixed).ptr;
    NumberText text;
    text.Append('0', atLeast - static_cast<int>(end - digits));
    text.Append({digits, end});
    return text;
}

// Shortening an amount in words may take letters out of its words, and its small words ("no") away. When that
// is not enough it cuts the end, and what is left tells another amount: "*1* m *234*" for 1,234,567.89.
bool SaysTheSameAmount(std::string_view compact, std::string_view shortened)
{
    const auto figures = [](std::string_view text) {
        std::string digits;
        std::ranges::copy_if(text, std::back_inserter(digits), IsDigit);
        return digits;
    };
    const auto words = [](std::string_view text, bool smallOnesGo) {
        return std::ranges::count_if(Split(text, ' '), [&](std::string_view word) {
            const bool small = word.size() == 2 && std::ranges::all_of(word, IsLower);
            return !word.empty() && !(smallOnesGo && small);
        });
    };
    return figures(compact) == figures(shortened) && words(compact, true) == words(shortened, false);
}

class Cell {
public:
    Cell(const xp_field_def& field, x_value_def& value);

    // Writes the result and answers its length, as do all the functions that follow it.
    int Show();

private:
    int ShowText();
    int ShowPhone();
    int ShowKey();
    int ShowNumber();
    int ShowSampleNumber();
    int ShowDigits(NumberText text);
    int ShowWords();
    int ShowDate();
    int ShowTime();
    int ShowSocialSecurity();
    int ShowOverflow();
    int Place(std::string_view text);
    int Fill(char character);

    void InsertCommas(NumberText& text) const;
    void SuppressDecimals(NumberText& text) const;
    void FillLeft(int room);
    bool InWords() const { return field_.type == FieldType::Numeric && field_.alternate_form; }

    const xp_field_def& field_;
    x_value_def& value_;
    const int decimals_ = std::clamp<int>(field_.decimals, 0, kAlphaLength);
    const int signs_ = field_.sign != 0;
    bool rightJustify_ = field_.right_justify;
    int width_ = std::max<int>(field_.width, 0);
    char* result_ = value_.alpha;
};

Cell::Cell(const xp_field_def& field, x_value_def& value) : field_(field), value_(value)
{
    if (width_ > kAlphaLength && value.text)
        result_ = value.text;
    else
        width_ = std::min(width_, kAlphaLength);
}

int Cell::Show()
{
    switch (field_.type) {
    case FieldType::Alpha: return field_.is_key ? ShowKey() : ShowText();
    case FieldType::Numeric:
        return InWords() ? ShowWords() : field_.sample ? ShowSampleNumber() : ShowNumber();
    case FieldType::YesNo:
        if (field_.sample)
            value_.yes_no = true;
        return Place(value_.yes_no ? "X" : "");
    case FieldType::Date: return ShowDate();
    case FieldType::Time: return ShowTime();
    case FieldType::Phone: return ShowPhone();
    case FieldType::SocialSecurity: return ShowSocialSecurity();
    case FieldType::Combo: return field_.sample ? Fill('x') : Place("");
    default: return ShowText();
    }
}

int Cell::ShowText()
{
    if (field_.sample)
        return Fill('x');
    return Place({result_, strnlen(result_, std::max(width_, kAlphaLength))});
}

int Cell::ShowPhone()
{
    if (!field_.sample)
        return ShowText();
    constexpr std::string_view kWithAreaCode = "999-999-9999";
    if (width_ == 0 || width_ > std::ssize(kWithAreaCode))
        return Place("(999)999-9999");
    return Place(width_ == std::ssize(kWithAreaCode) ? kWithAreaCode : "999-9999");
}

int Cell::ShowKey()
{
    const KeyLayout layout(field_.key_kind, field_.key_part);
    if (width_ == 0)
        width_ = std::min(layout.ShownWidth(), kAlphaLength);
    rightJustify_ = xk_right_justify(field_.key_kind, field_.key_part);
    if (field_.sample)
        return Place(layout.Mask());
    // Not cut to the key's width as a key written in place is: a stored key longer than its format, as
    // after the company narrowed it, would lose a character and show as another code. Its trailing blanks
    // are no part of it, as when it is unformatted.
    std::string_view stored(result_, strnlen(result_, kAlphaLength));
    if (layout.IsFormatted())
        stored = TrimRight(stored, " ");
    const KeyText key = layout.Spread(stored);
    return width_ > 0 && key.Length() > width_ ? Fill('*') : Place(key);
}

int Cell::ShowNumber()
{
    // Blank for what shows as no amount, also less than half a unit that a field of ten digits or more keeps.
    if (field_.blank_when_zero && std::nearbyint(value_.num) == 0)
        return Fill(' ');
    if (!std::isfinite(value_.num))
        return ShowOverflow();
    const int shown = ShowDigits(Digits(value_.num, decimals_));
    if (std::abs(value_.num) < kExactWholeNumbers)
        return shown;
    // The last digits of such a number would be made up: it shows as stars, as wide as its digits would be.
    width_ = shown;
    return ShowOverflow();
}

int Cell::ShowSampleNumber()
{
    int count = width_ - signs_ - (decimals_ > 0) - (field_.dollar_sign != 0);
    if (field_.commas)
        count -= (count - decimals_ - 1) / 4;
    if (count < std::max(decimals_, 1))
        return Fill('*');
    value_.num = signs_ ? -1 : 1;
    NumberText nines;
    nines.Append('9', count);
    return ShowDigits(nines);
}

int Cell::ShowDigits(NumberText text)
{
    if (field_.commas)
        InsertCommas(text);
    if (decimals_ > 0)
        text.Insert(text.Length() - decimals_, '.');
    SuppressDecimals(text);

    // A field without a sign position still shows a minus, which may make it too wide: an amount is never
    // shown with the wrong sign.
    if (BelowZero(value_.num))
        text.Insert(field_.leading_minus ? 0 : text.Length(), '-');
    else if (signs_ && !field_.leading_minus)
        text.Append(' ');
    // Otherwise it comes with the fill, if there is room.
    if (field_.dollar_sign && (!rightJustify_ || width_ == 0))
        text.Insert(0, '$');
    return width_ > 0 && text.Length() > width_ ? ShowOverflow() : Place(text);
}

// A number that is nearly too wide gives up its highest commas first, also for a minus that has no sign
// position and for a dollar sign in front. An amount of 0 or more whose minus would lead leaves its sign
// position free, and a dollar sign in front takes that place.
void Cell::InsertCommas(NumberText& text) const
{
    const bool dollarInFront = field_.dollar_sign && !rightJustify_;
    const bool signShown = BelowZero(value_.num) || (signs_ && !field_.leading_minus);
    const int marks = std::max<int>(signs_, signShown + dollarInFront);
    const int room = width_ - marks - (decimals_ > 0);
    for (int place = text.Length() - decimals_ - 3; place > 0 && (width_ == 0 || text.Length() < room);
         place -= 3)
        text.Insert(place, ',');
}

void Cell::SuppressDecimals(NumberText& text) const
{
    const int count = field_.suppressed_decimals;
    if (count <= 0 || count > decimals_)
        return;
    char* const end = text.Data() + text.Length();
    if (field_.sample)
        std::fill(end - count, end, '0');
    else if (std::count(end - count, end, '0') == count)
        std::fill(end - count - (count == decimals_), end, ' ');
}

int Cell::ShowOverflow()
{
    width_ = std::max(width_, 1 + signs_ * (width_ == 0));
    Fill('*');
    if (signs_)
        result_[width_ - 1] = ' ';
    if (const int point = width_ - signs_ - decimals_ - 1; decimals_ > 0 && point >= 0 && !InWords())
        result_[point] = '.';
    return width_;
}

int Cell::ShowWords()
{
    if (field_.sample)
        value_.num = 123'456;
    if (!HasWords(value_.num, decimals_))
        return ShowOverflow();

    const int room = width_ > 0 ? width_ : kAlphaLength;
    Words words = NumberInWords(value_.num, decimals_, false);
    if (words.Length() <= room) {
        if (!rightJustify_)
            width_ = words.Length();
        return Place(words);
    }
    words = NumberInWords(value_.num, decimals_, true);
    width_ = room;
    if (words.Length() > room) {
        const Words compact = words;
        x_abbreviate(words.Data(), static_cast<short>(room), kFixedPitchFont);
        if (!SaysTheSameAmount(compact, words.Data()))
            return ShowOverflow();
    }
    return Place(words.Data());
}

int Cell::ShowDate()
{
    if (field_.sample) {
        constexpr int kMonthDayWidth = 5;
        const bool yearFirst =
            field_.date_style == DateStyle::YearMonthDay || field_.date_style == DateStyle::YearMonthDaySlash;
        value_.date = {12, 31, 1999};
        if (field_.month_year)
            value_.date.day = 0;
        if (yearFirst && width_ <= kMonthDayWidth)
            value_.date.year = 0;
    }
    char text[kAlphaLength];
    xd_alpha_date(&value_.date, text, field_.alternate_form, field_.four_digit_year, field_.date_style,
                  false);
    return CutInsideANumber(text, width_) ? Fill('*') : Place(text);
}

int Cell::ShowTime()
{
    if (field_.sample)
        value_.time = {static_cast<short>(field_.long_hours ? 99 : 23), 59, 59, 0};
    char text[kAlphaLength];
    xd_alpha_time(&value_.time, text, field_.alternate_form);
    const std::string_view shown = text;
    if (width_ == 0 || std::ssize(shown) <= width_)
        return Place(shown);
    // Nor is 2:30 the time 2:30 pm, so a 12-hour time keeps the first letter of its "am" or "pm".
    const auto halfOfDay = std::ssize(shown) - 2;
    if (CutInsideANumber(shown, width_) || (field_.alternate_form && width_ <= halfOfDay))
        return Fill('*');
    return Place(shown);
}

int Cell::ShowSocialSecurity()
{
    if (field_.sample)
        value_.num = 999'999'999;
    if (value_.num == 0)
        return Place("");
    NumberText text = Digits(value_.num, 9);
    text.Insert(5, '-');
    text.Insert(3, '-');
    return Place(text);
}

int Cell::Fill(char character)
{
    std::memset(result_, character, width_);
    result_[width_] = '\0';
    return width_;
}

// The text may lie in the result.
int Cell::Place(std::string_view text)
{
    if (width_ == 0)
        width_ = std::min<int>(text.size(), kAlphaLength);
    const int length = std::min<int>(text.size(), width_);
    const int free = width_ - length;
    const int left = field_.centre ? free / 2 : rightJustify_ ? free : 0;

    std::memmove(result_ + left, text.data(), length);
    std::memset(result_ + left + length, ' ', free - left);
    result_[width_] = '\0';
    if (left > 0)
        FillLeft(left);
    return width_;
}

// A dollar sign stands before a fill of zeros or asterisks, and after one of blanks.
void Cell::FillLeft(int room)
{
    const bool zeros = field_.zero_fill && field_.type == FieldType::Numeric;
    std::memset(result_, zeros ? '0' : field_.asterisk_fill ? '*' : ' ', room);
    if (field_.dollar_sign && !field_.centre && !InWords())
        result_[field_.zero_fill || field_.asterisk_fill ? 0 : room - 1] = '$';
}

} // namespace
} // namespace kn

short xe_edit_field(xp_field_def* field, x_value_def* value)
{
    const int length = kn::Cell(*field, *value).Show();
    if (field->type == kn::FieldType::Alpha && field->is_key)
        field->key_kind = field->key_part = 0;
    return static_cast<short>(length);
}
