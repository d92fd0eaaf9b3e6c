// From the keyboard through the typed value and the value record to the printout, and back.

#include "base/formatters.h"
#include "base/values.h"
#include "platform/sys/paths.h"
#include "tests/values/fixture.h"

#include <clocale>

namespace kn::test {
namespace {

using RoundTrip = Company;

TEST_F(RoundTrip, DatesInEveryStyle)
{
    // The rows stand in the order of the date styles, which the loop counts from 1, so a row moved
    // or inserted would be tried under the wrong style. A printed date is padded with a leading
    // blank that the field does not show, hence the TrimLeft below.
    const Case cases[] = {{"3524", " 3-05-2024"},     {"5/3/24", " 5-03-2024"},   {"240305", "2024-03-05"},
                          {"03-05-24", " 3/05/2024"}, {"05032024", " 5/03/2024"}, {"2024/3/5", "2024/03/05"}};
    for (int style = 1; const auto [keys, printed] : cases) {
        UseDateStyle(style++);
        knFullDateFormatter formatter;
        const std::string left = Field{formatter}.Type(keys).Leave();
        EXPECT_EQ(left, TrimLeft(printed));
        // The record holds month, day and year apart from any style: "3524" in the first and
        // "5/3/24" in the second both become {3, 5, 2024}.
        const x_value_def record = knioXval(formatter.Value(left)).GetXval();
        EXPECT_EQ(record.date, (x_date_type{3, 5, 2024})) << keys;
        EXPECT_EQ(Shown({.type = FieldType::Date, .four_digit_year = 1}, record), printed);
        EXPECT_TRUE(knDate(printed, formatter).Eq(knDate(3, 5, 2024))) << printed;

        CString again = formatter.FormatValue(record.date);
        formatter.FormatString(again);
        EXPECT_EQ(again.str(), left);
    }
}

// Shared by two tests, so that the same texts are demanded under the default locale and under one
// with a decimal comma.
void ExpectMoneyToSurvive()
{
    knNumFormatter formatter(7, 2, knNumFormatter::kAllDecimals);
    const std::string left = Field{formatter}.Type("1234567.1-").Leave();
    EXPECT_EQ(left, "-1,234,567.10");
    const knCurrency amount = formatter.Value(left);
    const x_value_def record = knioXval(amount).GetXval();
    // The record carries whole hundredths, so -1,234,567.10 is -123456710, and the two decimals of
    // the printed field put the point back. The sign leads in the field but trails in print, and
    // both forms must read back as the same amount.
    EXPECT_EQ(record.num, -123456710);
    const std::string printed =
        Shown({.type = FieldType::Numeric, .decimals = 2, .sign = 1, .commas = 1}, record);
    EXPECT_EQ(printed, "1,234,567.10-");
    EXPECT_TRUE(knCurrency(printed).Eq(amount));
    EXPECT_EQ(formatter.FormatValue(formatter.Value(printed)).str(), left);
    EXPECT_EQ(LeaveField(formatter, "1.235"), "1.24");
}

TEST_F(RoundTrip, Money)
{
    ExpectMoneyToSurvive();
}

TEST_F(RoundTrip, MoneyUnderAHostLocaleWithADecimalComma)
{
    // No such locale need be installed: one category is enough, and is compiled here.
    PutFile(R"(C:\comma.def)",
            "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\n");
    const std::string folder = HostPathOf(R"(C:\)");
    // The result can be ignored because a failure shows at setlocale, which then returns null. The
    // slash in ./comma makes localedef write into this folder, and -c makes it write despite
    // warnings about the categories left out.
    std::ignore =
        std::system(("cd '" + folder + "' && localedef -c -i ./comma.def ./comma 2>/dev/null").c_str());
    // Must come before setlocale, which looks for the compiled locale in this folder.
    setenv("LOCPATH", folder.c_str(), true);
    if (!std::setlocale(LC_NUMERIC, "comma"))
        GTEST_SKIP() << "localedef cannot make a locale here";
    // Proves that the comma is in force; otherwise the money could pass under the default locale.
    ASSERT_EQ(std::to_string(1.5), "1,500000");
    ExpectMoneyToSurvive();
}

TEST_F(RoundTrip, Times)
{
    knTimeFormatter formatter;
    const knTime time(Field{formatter}.Type("14:5:7").Leave(), formatter);
    const std::string printed = Shown({.type = FieldType::Time}, knioXval(time).GetXval());
    EXPECT_EQ(printed, "14:05:07");
    EXPECT_TRUE(knTime(printed, formatter).Eq(time));
}

TEST_F(RoundTrip, PhonesPicturesAndKeys)
{
    // Follows a text from the field to its stored form, to print and back into the formatter. Key
    // fields are stored without punctuation, while phones and pictures keep theirs.
    const auto expect = [](knFormatter&& formatter, const char* keys, xp_field_def field, const char* stored,
                           const char* printed) {
        CString text = Field{formatter}.Type(keys).Leave();
        formatter.getChars(text, field.is_key ? knFormatter::kWithoutPunctuation : 0);
        EXPECT_EQ(text, stored);
        text = Shown(field, knioXval(knAlpha(text)).GetXval());
        EXPECT_EQ(text, printed);
        EXPECT_TRUE(formatter.FormatString(text));
        EXPECT_EQ(text, printed);
    };
    expect(knPhoneFormatter(), "5035550100", {.type = FieldType::Phone}, "(503)555-0100", "(503)555-0100");
    expect(knPictFormatter("99.99"), "12.34", {}, "12.34", "12.34");
    // Short sections are filled: 34 becomes 034 in the cost code, but .5 becomes .50 in the
    // account.
    expect(knAccountFormatter(kCostCode, 0), "12-34-56", {.is_key = 1, .key_kind = kCostCode}, "1203456",
           "12-034-56");
    expect(knAccountFormatter(kAccountKind, 0), "10021000.5", {.is_key = 1, .key_kind = kAccountKind},
           "1002100050", "10-02-1000.50");
}

} // namespace
} // namespace kn::test
