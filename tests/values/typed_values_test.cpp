/*
 * Checks the value classes by themselves: how they compare, convert to and from text and the value
 * record, round, and count through the calendar. One template puts many of the classes through the
 * same comparison, copy, text and record steps, and the later tests take up rules that belong to
 * single classes. Replacement of description tokens and the attributes of fields are covered at
 * the end. Each test builds its own values, but the date style set through the fixture governs how
 * dates and months are written and read.
 */
#include "base/values.h"
#include "base/values/internal/field_attributes.h"
#include "tests/support/application.h"
#include "tests/values/fixture.h"

#include <chrono>
#include <gmock/gmock.h>

namespace kn::test {
namespace {

using TypedValues = Company;

// Needs low to sort before high, and text to be exactly what high.Format() gives by default. Both
// conversions start from low, so one that leaves its target unchanged cannot pass by accident.
template <class Value>
void ExpectOrderedAndCarried(Value low, const Value& high, const char* text)
{
    SCOPED_TRACE(text);
    EXPECT_EQ(high.Format(), text);
    EXPECT_TRUE(low.Lt(high) && !high.Lt(low) && !low.Eq(high) && !high.IsNull());
    EXPECT_TRUE(std::unique_ptr<knData>(high.Clone())->Eq(high));

    Value read = low;
    EXPECT_TRUE(read.SetVal(text, nullptr) && read.Eq(high));
    low.SetVal(knioXval(high));
    EXPECT_TRUE(low.Eq(high));
}

TEST_F(TypedValues, EachComparesAndSurvivesTextAndTheValueRecord)
{
    ExpectOrderedAndCarried<knBool>(false, true, "true");
    // 40000 does not fit a signed 16-bit number, where it would turn into -25536.
    ExpectOrderedAndCarried<knChoice>(1, 40000, "40000");
    ExpectOrderedAndCarried<knSSNum>(1, 123456789, "123456789");
    ExpectOrderedAndCarried<knNum<short>>(-9, -3, "-3");
    ExpectOrderedAndCarried<knNum<long>>(-1, 2147483647, "2147483647");
    ExpectOrderedAndCarried<knTime>({9, 0, 0, 0}, {12, 5, 30, 0}, "12:05:30");
    // The year must weigh more than month and day, since 12/31 would otherwise sort after 1/5.
    ExpectOrderedAndCarried<knDate>({12, 31, 1998}, {1, 5, 1999}, "1-05-1999");
    ExpectOrderedAndCarried<knDateMonthYear>({12, 1998}, {1, 1999}, "1-1999");
    ExpectOrderedAndCarried<knCurrency>(-2000, -1234.5, "1234.50-");
    ExpectOrderedAndCarried<knCurrency>(0, 1e12, "1000000000000.00");
    // Order goes by character code, in which "Z" precedes "a"; ignoring case would reverse the
    // pair, although equality of such texts does ignore case by default.
    ExpectOrderedAndCarried<knAlpha>("Z", "abc", "abc");
    // A length of 70000 does not fit in 16 bits. The temporary strings live until the call ends,
    // so the pointers taken from them stay valid throughout it.
    ExpectOrderedAndCarried<knText>("", std::string(70000, 'x').c_str(), std::string(70000, 'x').c_str());
}

TEST_F(TypedValues, ClassesMixOnlyWhereTheyMay)
{
    EXPECT_TRUE(knBool(false).Eq(knDate()));
    EXPECT_TRUE(knNum<short>(3).Eq(knNum<long>(3)));
    EXPECT_FALSE(knChoice(3).Eq(knNum<short>(3)));
    EXPECT_TRUE(knAlpha("abc").Eq(knText("ABC")));
    knAlpha exact("abc");
    exact.SetCaseSensitive(true);
    EXPECT_FALSE(exact.Eq(knText("ABC")));

    knChoice choice(7);
    // The second SetVal runs only because the first returns false, so both refusals are tested,
    // and neither may disturb the 7.
    EXPECT_FALSE(choice.SetVal("-2", nullptr) || choice.SetVal(knBool(true)));
    EXPECT_EQ(choice.GetVal(), 7);
    // Only the low 16 bits survive: 2^32 drops out and 65539 - 65536 leaves 3.
    choice.SetVal(knioXval(x_value_def{.num = 0x1p32 + 65539}));
    EXPECT_EQ(choice.GetVal(), 3);
    EXPECT_EQ(knSSNum(0xFFFFFFFF).Format(), "-1");
}

TEST_F(TypedValues, ACopiedBridgeOwnsItsOwnText)
{
    auto original = std::make_unique<knioXval>(knText("remark"));
    // The original is destroyed before the copy is read, so a copy that merely pointed at the
    // original's text would be left dangling.
    const knioXval copy = *original;
    original.reset();
    EXPECT_STREQ(copy.GetXval().text, "remark");
    EXPECT_EQ(knioXval(knAlpha(CString('x', 85))).GetXval().alpha, std::string(80, 'x'));
}

TEST_F(TypedValues, DecimalsRoundInPlainDoubles)
{
    // GetVal gives the value scaled by its decimals, rounded for true and cut for false, so
    // 12.3499 at two decimals is 1235 or 1234. Cutting forgives a tiny shortfall: 12.349995 scales
    // to 1234.9995 and still gives 1235. Halves move away from zero at no decimals, yet 1.125 at
    // two gives 112.
    const struct {
        double value;
        short decimals;
        double rounded, cut;
    } cases[] = {{2.5, 0, 3, 2},         {-2.5, 0, -3, -2},        {1.125, 2, 112, 112},
                 {12.34, 2, 1234, 1234}, {12.3499, 2, 1235, 1234}, {12.349995, 2, 1235, 1235}};
    for (const auto [value, decimals, rounded, cut] : cases) {
        EXPECT_EQ(knDouble(value, decimals).GetVal(true), rounded) << value;
        EXPECT_EQ(knDouble(value, decimals).GetVal(false), cut) << value;
    }
    // Amounts this close count as equal: a difference of 0.000009 is ignored, one of 0.00002 is
    // not.
    EXPECT_TRUE(knCurrency(1).Eq(knCurrency(1.000009)) && knCurrency(1).Lt(knCurrency(1.00002)));
    knDouble third = knCurrency("$1,000.00") / knDouble(3, 4);
    third.Round(1);
    EXPECT_EQ(third.Format(), "333.30");
}

TEST_F(TypedValues, DatesAgreeWithTheStandardCalendar)
{
    using namespace std::chrono;
    const auto dateOf = [](year_month_day day) {
        return knDate(unsigned(day.month()), unsigned(day.day()), int(day.year()));
    };
    // Compares the parts instead of calling Eq, so the calendar check does not lean on the class's
    // own comparison.
    const auto same = [](const knDate& a, const knDate& b) {
        return a.Month() == b.Month() && a.Day() == b.Day() && a.Year() == b.Year();
    };
    const sys_days first = 1900y / 1 / 1;
    knDate date = dateOf(first);
    // The date is stepped along and never rebuilt, so one wrong step shows at once. The range
    // holds 1900 and 2100, which are not leap years, and 2000, which is.
    for (sys_days today = first; today <= sys_days(2100y / 12 / 31); today += days(1), ++date) {
        const year_month_day civil = today;
        ASSERT_TRUE(same(date, dateOf(civil))) << date.Format();
        ASSERT_EQ(date - dateOf(first), (today - first).count());
        // The standard encoding has Sunday as 0, WeekDay has it as 1.
        ASSERT_EQ(date.WeekDay(), weekday(today).c_encoding() + 1);
        ASSERT_EQ(date.MonthLength(), unsigned((civil.year() / civil.month() / last).day()));
        ASSERT_TRUE(same(date + 400, dateOf(today + days(400))) && same(date - 45, dateOf(today - days(45))));
        // Later days are left out because fourteen months back may be a day that does not exist:
        // 30 April 2001 would lead to 30 February 2000.
        if (date.Day() < 28) {
            ASSERT_TRUE(same(date - knDateSpan(0, 2, 1), dateOf(civil - months(14)))) << date.Format();
        }
    }
}

TEST_F(TypedValues, MonthsCarryAndHaveNoDay)
{
    EXPECT_EQ((knDateMonthYear(2, 1998) - 14).Format(), "12-1996");
    // Month 13 of 1998 carries to January 1999 and two months more give March; the 40 has no
    // effect, as there is no day to move.
    EXPECT_EQ(knDateMonthYear(13, 1998).Offset(2, 40).Format(), "3-1999");
    knDateMonthYear month;
    month.SetVal(knDate(12, 31, 1998));
    EXPECT_EQ((month++).Format(), "12-1998");
    EXPECT_EQ(month.Format(knDate::Long, knDate::FourDigitYear, false), "January 1999");
}

TEST_F(TypedValues, DatesAndTimesAreReadAtFixedPlaces)
{
    EXPECT_EQ(knDate("1/05/98", 8, false).Format(knDate::Numeric, knDate::FourDigitYear, true), "01-05-1998");
    // A day of one digit shifts the year away from where it is read, so 98 is lost and the year
    // comes out as 1900. Likewise "12:3" below loses its minute, and "pm" is not taken into
    // account.
    EXPECT_EQ(knDate("1/5/98", 8, false).Format(), "1-05-1900");
    EXPECT_EQ(knTime("9:30 pm", 8).Format(), " 9:30:00");
    EXPECT_EQ(knTime("12:3", 8).Format(true), "12:00 pm");
}

// A month and year written as text reads back as itself in every date style, also a month of one digit
// where the day would come first: read two characters wide, "5-2024" was May of no year.
TEST_F(TypedValues, AMonthAndYearReadsBackFromItsOwnTextInEveryStyle)
{
    for (int style = DateStyle::MonthDayYear; style <= DateStyle::YearMonthDaySlash; ++style) {
        UseDateStyle(style);
        for (const knDateMonthYear& month : {knDateMonthYear(5, 2024), knDateMonthYear(12, 1949)}) {
            for (const bool zeroFill : {false, true}) {
                const CString text = month.Format(knDate::Numeric, knDate::FourDigitYear, zeroFill);
                knDateMonthYear read;
                EXPECT_TRUE(read.SetVal(text, nullptr) && read.Eq(month)) << style << " " << text;
                // Seven is the length of a two-digit month, a separator and a four-digit year;
                // "5-2024" is one shorter and must still be read whole.
                EXPECT_TRUE(knDateMonthYear(text, 7).Eq(month)) << style << " " << text;
            }
        }
    }
}

TEST_F(TypedValues, TokensBecomeTheCompanysDescriptions)
{
    // Malformed tokens such as "<x>" and "<20.>" vanish, whereas a "<" that opens no token stays
    // in the text.
    for (const auto [text, replaced] : {Case{"<20.2P> by <21AI>", "activities by Sales Territory"},
                                        {"<x><20.><20F>", "Cost code"},
                                        {"<20A> < 3", "COST CODE < 3"}})
        EXPECT_EQ(knAlpha(text).ReplaceCustomDescriptions(), replaced);
    EXPECT_EQ(knText(CString('a', 70000) + "x").Pluralize().Right(4), "axes");
}

TEST_F(TypedValues, AttributesAnswerOnlyAsTheirOwnClass)
{
    knfldAttributes attributes = knfldChoice(3);
    // The copy must remain a choice when the original is given a date on the next line.
    const knfldAttributes choice = attributes;
    attributes = knfldDate(knfldDate::kMonthYear);
    EXPECT_TRUE(attributes.IsDate() && attributes.Length() == 6 && attributes.Date().Length() == 4);
    EXPECT_TRUE(choice.DataType() == knfldDataType::Choice && choice.Choice().NumItems() == 3);
    EXPECT_THAT(Watch([&] { choice.Numeric(); }).log,
                testing::HasSubstr("Invalid knfldAttributes data type"));
}

} // namespace
} // namespace kn::test
