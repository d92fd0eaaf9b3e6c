#include "tests/values/fixture.h"

#include <cmath>
#include <gmock/gmock.h>

namespace kn::test {
namespace {

using Display = Company;
constexpr short kNumeric = FieldType::Numeric;

// An amount in words at a width, 0 for none, with its decimals; and the text it shows, or a pattern of it.
struct InWords {
    short width, decimals;
    double number;
    const char* text;

    std::string Shown() const
    {
        return kn::test::Shown({.type = kNumeric, .width = width, .decimals = decimals, .alternate_form = 1},
                               {.num = number});
    }
};

TEST_F(Display, Numbers)
{
    const xp_field_def money{
        .type = kNumeric, .width = 12, .decimals = 2, .sign = 1, .commas = 1, .right_justify = 1};
    using F = xp_field_def;
    const auto with = [&](std::initializer_list<std::pair<short F::*, short>> changes) {
        F field = money;
        for (const auto& [member, setting] : changes)
            field.*member = setting;
        return field;
    };
    const struct {
        F field;
        double number;
        const char* shown;
    } cases[] = {
        {money, 1234567, "  12,345.67 "},
        {money, -5, "        .05-"},
        {money, 123456789, "1234,567.89 "},
        {money, 123456789012, "********.** "},
        {money, NAN, "********.** "},
        {money, 1e300, "********.** "},
        // Past 2 to the power of 53 units a number no longer carries its last digits: a sum of
        // 1,234,555,438,214.7067 in units of .0001 would show as ...214.7062. Below that every digit is its
        // own, 16 of them too.
        {with({{&F::width, 24}, {&F::decimals, 4}}), 12345554382147062, "******************.**** "},
        {with({{&F::width, 0}, {&F::decimals, 4}}), -12345554382147062, "*****************.**** "},
        {with({{&F::width, 24}, {&F::decimals, 0}}), 9007199254740992, "*********************** "},
        {with({{&F::width, 24}, {&F::decimals, 0}}), 9007199254740991, "  9,007,199,254,740,991 "},
        {with({{&F::width, 0}, {&F::decimals, 4}, {&F::commas, 0}}), -1234567890123456, "123456789012.3456-"},
        {with({{&F::leading_minus, 1}, {&F::dollar_sign, 1}}), -150, "      $-1.50"},
        {with({{&F::dollar_sign, 1}, {&F::asterisk_fill, 1}}), 123456, "$**1,234.56 "},
        {with({{&F::zero_fill, 1}}), 150, "00000001.50 "},
        {with({{&F::blank_when_zero, 1}}), 0, "            "},
        // What rounds to no amount is blank as well, and what rounds to a cent is not.
        {with({{&F::blank_when_zero, 1}}), -0.5, "            "},
        {with({{&F::blank_when_zero, 1}}), 0.4, "            "},
        {with({{&F::blank_when_zero, 1}}), 1.5, "        .02 "},
        {with({{&F::suppressed_decimals, 2}}), 1200, "      12    "},
        {with({{&F::suppressed_decimals, 2}}), 1210, "      12.10 "},
        {with({{&F::suppressed_decimals, 1}, {&F::right_justify, 0}}), 1210, "12.1        "},
        {with({{&F::centre, 1}}), 150, "   1.50     "},
        {with({{&F::width, 0}, {&F::dollar_sign, 1}}), -123456789, "$1,234,567.89-"},
        {with({{&F::sample, 1}, {&F::width, 13}}), 0, "9,999,999.99-"},
        {with({{&F::sample, 1}, {&F::width, 3}}), 0, "***"},
        // What does not fit is never cut, left-justified or not; a minus shows without a sign position.
        {{.type = kNumeric, .width = 4}, 123456, "****"},
        {{.type = kNumeric, .width = 6}, 1234567, "******"},
        {{.type = kNumeric, .width = 8, .decimals = 2}, -12050, "120.50- "},
        {{.type = kNumeric, .width = 8, .decimals = 2, .right_justify = 1}, -12050, " 120.50-"},
        {{.type = kNumeric, .width = 8, .decimals = 2, .leading_minus = 1}, -12050, "-120.50 "},
        {{.type = kNumeric, .width = 6, .decimals = 2, .right_justify = 1}, -12050, "***.**"},
        // A minus without a sign position and a dollar sign in front give up commas, as a sign position does.
        {{.type = kNumeric, .width = 10, .decimals = 2, .commas = 1, .right_justify = 1},
         -89175286,
         "891752.86-"},
        {{.type = kNumeric, .width = 8, .commas = 1, .right_justify = 1}, -8021618, "8021618-"},
        {{.type = kNumeric, .width = 7, .sign = 1, .dollar_sign = 1, .commas = 1}, 18105, "$18105 "},
        {{.type = kNumeric, .width = 10, .decimals = 2, .commas = 1, .right_justify = 1},
         -9175286,
         "91,752.86-"},
        // An amount of 0 or more with a leading minus leaves its sign position free for the dollar sign.
        {{.type = kNumeric, .width = 6, .sign = 1, .dollar_sign = 1, .commas = 1, .leading_minus = 1},
         1000,
         "$1,000"},
    };
    for (const auto& [field, number, shown] : cases)
        EXPECT_EQ(Shown(field, {.num = number}), shown) << number;
}

TEST_F(Display, AmountsInWords)
{
    const InWords cases[] = {
        {0, 2, 123456, "One thousand two hundred thirty-four dollars and 56 cents"},
        {60, 2, 100, "One dollar and no cents"},
        {0, 2, 1, "No dollars and 01 cent"},
        {0, 2, -1234, "Negative twelve dollars and 34 cents"},
        {0, 0, 0, "Zero"},
        {0, 1, 2000040018, "Two billion forty thousand eighteen "},
        {42, 2, 123456, "*1* thousand *234* dollars and 56 cents   "},
        {6, 0, 1e12, "******"},
    };
    for (const InWords& each : cases)
        EXPECT_EQ(each.Shown(), each.text) << each.number;
}

// A field of ten digits or more keeps fractions of a cent: a cheque's words name the cents that its figure
// shows, 1,234.50 and not "51 cents".
TEST_F(Display, AnAmountInWordsSaysTheCentsItsFigureShows)
{
    const struct {
        double number;
        const char* figure;
        const char* words;
    } cases[] = {
        {123450.5, "1,234.50", "One thousand two hundred thirty-four dollars and 50 cents"},
        {51.5, ".52", "No dollars and 52 cents"},
        {99.5, "1.00", "One dollar and no cents"},
        {150.5, "1.50", "One dollar and 50 cents"},
        {-250.5, "2.50-", "Negative two dollars and 50 cents"},
        // Less than half a cent below zero is no amount, and has no minus.
        {-0.4, ".00", "No dollars and no cents"},
        {-0.5, ".00", "No dollars and no cents"},
    };
    for (const auto [number, figure, words] : cases) {
        EXPECT_EQ(Shown({.type = kNumeric, .decimals = 2, .sign = 1, .commas = 1}, {.num = number}),
                  std::string(figure) + (std::string_view(figure).ends_with('-') ? "" : " "));
        EXPECT_EQ((InWords{0, 2, number, words}.Shown()), words) << number;
    }
}

// Shortened to its width, an amount in words keeps every figure and every word such as "thousand", or shows
// as stars: cut at the end, 1,234,567.89 read "*1* m *234*" and "... *567* d a 8".
TEST_F(Display, AnAmountInWordsTooWideForItsColumnIsNeverCut)
{
    const InWords cases[] = {
        {33, 2, 123456, R"(\*1\* t[a-z]* \*234\* d[a-z]* a[a-z]* 56 c[a-z]* *)"},
        {29, 2, 123456789, R"(\*1\* m[a-z]* \*234\* t[a-z]* \*567\* d[a-z]* a[a-z]* 89 c[a-z]*)"},
        {20, 0, 123456789, R"(\*123\* m[a-z]* \*456\* t[a-z]* \*789\*? *)"},
        {25, 2, 123456789, R"(\*{25})"},
        {12, 2, 123456789, R"(\*{12})"},
        {12, 0, 123456789, R"(\*{12})"},
    };
    for (const InWords& each : cases)
        EXPECT_THAT(each.Shown(), testing::MatchesRegex(each.text)) << each.width << " " << each.number;
}

TEST_F(Display, OtherTypesAndTheirSamples)
{
    x_value_def value = Alpha("1234567");
    value.num = 123;
    value.date = {3, 5, 2024};
    value.time = {13, 5, 0, 0};
    const struct {
        xp_field_def field;
        const char* shown;
        const char* sample;
    } cases[] = {
        {{.width = 4}, "1234", "xxxx"},
        {{.width = 10, .centre = 1}, " 1234567  ", "xxxxxxxxxx"},
        {{.is_key = 1, .key_kind = kCostCode}, "12-345-67", "xx-xxx-xx"},
        {{.width = 8, .is_key = 1, .key_kind = kCostCode}, "********", "xx-xxx-x"},
        {{.type = FieldType::YesNo, .width = 1}, " ", "X"},
        {{.type = FieldType::Date, .four_digit_year = 1, .date_style = 4}, " 3/05/2024", "12/31/1999"},
        {{.type = FieldType::Date, .alternate_form = 1, .month_year = 1}, "March 5, 2024", "December 1999"},
        {{.type = FieldType::Time, .long_hours = 1}, "13:05:00", "99:59:59"},
        {{.type = FieldType::Phone, .width = 12}, "1234567     ", "999-999-9999"},
        {{.type = FieldType::SocialSecurity}, "000-00-0123", "999-99-9999"},
    };
    for (auto [field, shown, sample] : cases) {
        EXPECT_EQ(Shown(field, value), shown);
        field.sample = true;
        EXPECT_EQ(Shown(field, value), sample);
    }
}

// An elapsed time of a hundred hours or more, as a time sheet's total of hours, shows whole where it fits and
// as stars where it does not: never as another time. A width that ends between its parts keeps its way, but
// a time of the 12-hour form keeps its am or pm, or 2:30 pm would show as 2:30.
TEST_F(Display, ATimeIsNeverCutIntoAnother)
{
    const struct {
        x_time_type time;
        short width;
        const char* shown;
        bool twelveHours = false;
    } cases[] = {
        {{99, 59, 0, 0}, 5, "99:59"},          {{100, 59, 0, 0}, 5, "*****"},
        {{100, 59, 0, 0}, 6, "100:59"},        {{100, 59, 0, 0}, 8, "********"},
        {{100, 59, 30, 0}, 9, "100:59:30"},    {{1000, 0, 0, 0}, 7, "1000:00"},
        {{23, 59, 0, 0}, 6, "23:59:"},         {{0, 0, 0, 0}, 5, "     "},
        {{14, 30, 0, 0}, 8, " 2:30 pm", true}, {{14, 30, 0, 0}, 7, " 2:30 p", true},
        {{14, 30, 0, 0}, 6, "******", true},   {{2, 30, 0, 0}, 5, "*****", true},
        {{14, 30, 0, 0}, 3, "***", true},      {{14, 30, 0, 0}, 0, " 2:30 pm", true},
    };
    for (const auto& [time, width, shown, twelveHours] : cases) {
        x_value_def value{};
        value.time = time;
        const xp_field_def field{.type = FieldType::Time, .width = width, .alternate_form = twelveHours};
        EXPECT_EQ(Shown(field, value), shown) << time.hour << ":" << time.minute << " in " << width;
    }
}

// Nor is a date cut into another: 4-03-2024 in a column of eight is not 4-03-20. A width that ends between
// its parts keeps its way, as the month and day of a column of five do, and so does a month's name cut short.
TEST_F(Display, ADateIsNeverCutIntoAnother)
{
    const struct {
        short width;
        bool fourDigitYear, longForm;
        const char* shown;
    } cases[] = {
        {10, true, false, " 4-03-2024"}, {8, true, false, "********"},     {7, true, false, "*******"},
        {6, true, false, " 4-03-"},      {5, false, false, " 4-03"},       {4, false, false, "****"},
        {8, false, false, " 4-03-24"},   {12, true, true, "************"}, {9, true, true, "April 3, "},
        {7, true, true, "April 3"},      {11, true, true, "***********"},  {3, true, true, "Apr"},
    };
    for (const auto& [width, fourDigitYear, longForm, shown] : cases) {
        const xp_field_def field{.type = FieldType::Date,
                                 .width = width,
                                 .alternate_form = longForm,
                                 .four_digit_year = fourDigitYear,
                                 .date_style = DateStyle::MonthDayYear};
        x_value_def value{};
        value.date = {4, 3, 2024};
        EXPECT_EQ(Shown(field, value), shown) << width << (longForm ? " long" : "");
    }
}

// A code stored before its format was narrowed shows as itself where it fits, and as stars where it does not:
// never as another code.
TEST_F(Display, AKeyLongerThanItsFormatKeepsEveryCharacter)
{
    const struct {
        const char* stored;
        short width;
        const char* shown;
    } cases[] = {
        {"12345678", 12, "123-456-78  "}, {"12345678", 0, "*********"},        {"12345678", 9, "*********"},
        {"ABCDEFGH", 10, "ABC-DEF-GH"},   {"ABCDEFG ", 0, "AB-CDE-FG"},        {"123456", 0, "1-234-56 "},
        {"1234567", 0, "12-345-67"},      {"M\xDC\xC9", 0, "M-\xDC\xC9     "},
    };
    for (const auto [stored, width, shown] : cases)
        EXPECT_EQ(Shown({.width = width, .is_key = 1, .key_kind = kCostCode}, Alpha(stored)), shown)
            << stored;
}

TEST_F(Display, AWideFieldUsesTheLongText)
{
    std::vector<char> text(101);
    CopyText(text, "remark");
    xp_field_def field{.width = 100, .right_justify = 1};
    x_value_def value{.text = text.data()};
    EXPECT_EQ(xe_edit_field(&field, &value), 100);
    EXPECT_EQ(text.data(), std::string(94, ' ') + "remark");
}

TEST_F(Display, Names)
{
    for (const auto& [stored, forms] : std::initializer_list<std::pair<const char*, const char*>>{
             {" Smith; John Q.;Jr.", "John|Smith|John Q. Smith Jr.|Smith, John Q.,Jr.|"},
             {"Smith;J. Q.", "J. Q.|Smith|J. Q. Smith|Smith,J. Q.|"},
             // Only a middle initial goes: an abbreviated first name gave "Ch" and nothing.
             {"Smith;Chas. Edward", "Chas. Edward|Smith|Chas. Edward Smith|Smith,Chas. Edward|"},
             {"Jones;Wm. Henry", "Wm. Henry|Jones|Wm. Henry Jones|Jones,Wm. Henry|"},
             {"Acme", "||Acme|Acme|"}}) {
        std::string all;
        for (short form = NameForm::First; form <= NameForm::WithCommas; ++form) {
            std::string name = stored;
            xe_edit_name(name.data(), form);
            all += name.c_str() + std::string("|");
        }
        EXPECT_EQ(all, forms);
    }
}

} // namespace
} // namespace kn::test
