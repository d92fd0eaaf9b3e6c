/*
 * Drives the formatters of edit fields through the ways in which text reaches them: typed or
 * pasted through Field, set whole through Set, checked on leaving through LeaveField and checked
 * on closing through MayClose. The same text can fare differently on each way, so the expectations
 * of one do not carry over to another. A refusal shows as "!", and its reason is left in the
 * formatter's LastErrorString. Dates also depend on the profile's date style, which the fixture
 * resets and tests change before they build a formatter. The last test feeds random input to
 * nearly all of these formatters in a child process.
 */
#include "base/formatters.h"
#include "tests/support/application.h"
#include "tests/support/data_file.h"
#include "tests/values/fixture.h"

#include <random>

namespace kn::test {
namespace {

using Formatters = Company;
using enum knFormatter::Key;
using Owned = std::unique_ptr<knFormatter>;

// The caller owns what the factory returns, and it is null for a type without a formatter, such as
// yes or no. In a call like Set(*For(field), text) the temporary owner lives until the whole
// expression is done.
Owned For(const xio_fld_def& field)
{
    return Owned(kncFormatter::AllocateFormatter(field));
}

// Works on a copy of the text and gives back a bare "!" on refusal; a test that wants the reason
// asks the formatter for it.
std::string Set(knFormatter& formatter, CString text)
{
    return formatter.FormatString(text) ? text.str() : "!";
}

// Tells whether a dialog could close over this text. An empty one passes unless the formatter
// requires a value.
bool MayClose(knFormatter&& formatter, CString text)
{
    Range range;
    return formatter.checkChars(text, range);
}

TEST_F(Formatters, TextKeepsItsLengthsAndCase)
{
    knAlphaFormatter code(5, 3, knAlphaFormatter::kUpperCase);
    // The first backspace finds nothing to remove, f is refused as a sixth character, and the last
    // backspace takes away the E.
    EXPECT_EQ(Field{code}.Type("\babcdef\b").Seen(), "ABCD[]");
    // The X replaces the selected "BC" and leaves the caret before the D, which Delete then
    // removes.
    EXPECT_EQ((Field{code, "ABCDE", {1, 3}}.Type("x").Delete().Seen()), "AX[]E");
    EXPECT_EQ(Set(code, "ab"), "!");
    EXPECT_EQ(code.LastErrorString(), "There must be at least 3 characters.");
    EXPECT_FALSE(MayClose(knAlphaFormatter(5, 0, knFormatter::kRequired), ""));

    // Seven and ten digits have a layout. Five have none, and the text stays as typed.
    ExpectOnLeaving(knPhoneFormatter(),
                    {{"1234567", "123-4567"}, {"123 456 7890", "(123)456-7890"}, {"12 345", "12 345"}});
    // A number set or pasted whole is laid out whole, or refused: cut to fit, it is another number.
    knPhoneFormatter phone, shortPhone(8);
    for (auto [formatter, text, shown] : {std::tuple{&phone, "123  456  7890", "(123)456-7890"},
                                          {&phone, "1 234 567 8901", "!"},
                                          {&phone, "(123)456-78901", "!"},
                                          {&shortPhone, "1234567890", "!"},
                                          {&shortPhone, "1234567", "123-4567"}})
        EXPECT_EQ(Set(*formatter, text), shown) << text;
    // The limit is the length of "(123)456-7890". The refusals by shortPhone do not disturb this
    // message, as each formatter keeps its own.
    EXPECT_EQ(phone.LastErrorString(), "There can only be 13 characters.");
    // With a country other than 1 in the profile, seven digits are no longer laid out.
    WriteProfileString("intl", "iCountry", "44");
    ExpectOnLeaving(knPhoneFormatter(), {{"1234567", "1234567"}});
}

TEST_F(Formatters, NumbersWhileTyping)
{
    knNumFormatter money(6, 2, knNumFormatter::kAllDecimals);
    // Leading zeros go, the seventh digit before the point and the third after it are refused, and
    // a minus typed after digits moves to the front.
    for (const auto [keys, seen] : {Case{"0012345678.901", "123,456.90[]"},
                                    {"1234\b", "123[]"},
                                    {"12-3+-", "-123[]"},
                                    {"0..5x", "0.5[]"}})
        EXPECT_EQ(Field{money}.Type(keys).Seen(), seen) << keys;
    // The 9 makes the number 19,234 with the caret behind the 9. Delete then passes over the comma
    // and takes the 2, which leaves 1,934.
    EXPECT_EQ((Field{money, "1,234", {2, 2}}.Type("9").Delete().Seen()), "1,9[]34");
    // A surplus decimal in a text set whole is dropped, not rounded: 1,234.567 becomes 1,234.56.
    // Digits too many before the point refuse the whole text.
    for (const auto [text, shown] : {Case{"1234.5-", "-1,234.50"},
                                     {"(123456.5)", "(123,456.50)"},
                                     {"$1,234.567", "1,234.56"},
                                     {"1234567", "!"},
                                     {"", ""},
                                     // A minus inside is no sign: "12-34" was taken as -1,234.00.
                                     {"12-34", "!"},
                                     {"1e-05", "!"},
                                     {"(12-3)", "!"},
                                     // Before the digits it is the number's own sign.
                                     {"$-1,234.5", "-1,234.50"},
                                     // Nor is a separator after the point, or a comma before fewer than three
                                     // digits: "1.234,56" was taken as 1.23, "1234,56" as 123,456.00.
                                     {"1.234,56", "!"},
                                     {"1.234.567", "!"},
                                     {"1234,56", "!"},
                                     {"1,2345", "!"},
                                     {"12,34,56", "!"},
                                     {"123,456", "123,456.00"}})
        EXPECT_EQ(Set(money, text), shown) << text;
    // With no digits allowed before the point, the zero in front of it goes too.
    knNumFormatter rate(0, 2);
    EXPECT_EQ(Set(rate, "0.25"), ".25");
    knNumFormatter count(3, 0);
    EXPECT_EQ(Set(count, "12.4"), "12");

    CString text;
    money.SetLowerLimit(text, 0, knNumFormatter::GreaterOrEqual);
    money.SetUpperLimit(text, 1500, knNumFormatter::Less);
    // The lower limit of 0 rules out the minus, and the last 0 would make 1500, which is not less
    // than the upper limit. The message checked next comes from that last key.
    EXPECT_EQ(Field{money}.Type("-1500").Seen(), "150[]");
    EXPECT_EQ(money.LastErrorString(), "Value must be less than 1,500.00");
    for (const char* outside : {"(5)", "-5", "1500"})
        EXPECT_EQ(Set(money, outside), "!") << outside;
    EXPECT_EQ(LeaveField(money, "-5"), "!Value must be greater than or equal to 0.00");
}

// What a list or a printout shows of an amount, copied and pasted into its field, is that amount again:
// with a dollar sign, a fill of zeros or stars, blanked decimals and the minus before or after it.
TEST_F(Formatters, AnAmountPastedAsItIsShownKeepsItsValue)
{
    knNumFormatter money(9, 2);
    xp_field_def field{.type = FieldType::Numeric, .decimals = 2, .commas = 1};
    // Width, sign position, dollar sign, zero fill, star fill, leading minus, blanked decimals.
    for (const auto [width, sign, dollar, zeros, stars, leading, suppressed] :
         {std::array<short, 7>{0, 0, 0, 0, 0, 0, 0},
          {0, 1, 1, 0, 0, 0, 0},
          {0, 1, 1, 0, 0, 1, 0},
          {15, 1, 1, 0, 0, 0, 0},
          {15, 1, 1, 0, 0, 1, 0},
          {15, 1, 0, 1, 0, 0, 0},
          {15, 1, 0, 1, 0, 1, 0},
          {15, 1, 1, 1, 0, 1, 0},
          {15, 1, 1, 0, 1, 1, 0},
          {15, 1, 1, 0, 1, 0, 0},
          {15, 1, 0, 0, 0, 0, 2},
          {15, 1, 1, 0, 0, 1, 2},
          {0, 1, 0, 0, 0, 0, 1}}) {
        field.width = width;
        // A width of 0 lets the text be as long as it needs, so there is nothing to justify.
        field.right_justify = width > 0;
        field.sign = sign;
        field.dollar_sign = dollar;
        field.zero_fill = zeros;
        field.asterisk_fill = stars;
        field.leading_minus = leading;
        field.suppressed_decimals = suppressed;
        // These amounts are whole numbers or halves, which a double holds exactly, so they can be
        // compared with == after the way to text and back.
        for (const double amount : {1234.5, -1234.5, -1234567.0, -0.5, 12.0}) {
            // The record holds cents.
            const std::string shown = Shown(field, {.num = amount * 100});
            CString text = shown;
            EXPECT_TRUE(money.FormatString(text) && money.Value(text) == amount) << '"' << shown << '"';
        }
    }
    // As others write an amount.
    for (const auto& [pasted, amount] : {std::pair{"-$1,234.50", -1234.5},
                                         {"($1,234.50)", -1234.5},
                                         {"$(1,234.50)", -1234.5},
                                         {"000(12.50)", -12.5},
                                         {"(0.50)", -0.5},
                                         {"0-5", -5.0},
                                         {"00012.50-", -12.5},
                                         {"-0", 0.0},
                                         {"()", 0.0},
                                         {"$1,234.50-", -1234.5},
                                         {"- 1,234.50", -1234.5},
                                         {"1234.50 -", -1234.5},
                                         {".5-", -0.5},
                                         {"0.5", 0.5},
                                         {"1,234,567.", 1234567.0}}) {
        CString text = pasted;
        // Zeros before a sign count as fill, so "0-5" is -5, although "12-34" is refused in the
        // test above.
        EXPECT_TRUE(money.FormatString(text) && money.Value(text) == amount) << pasted;
    }
}

TEST_F(Formatters, NumbersOnLeaving)
{
    // Leaving rounds where setting cuts. -999.995 becomes -1,000.00 and still has four digits
    // before the point; 9999.995 would become 10,000.00 and is refused. The way in which a minus
    // was typed, before, behind or as parentheses, is kept.
    ExpectOnLeaving(knNumFormatter(4, 2, knNumFormatter::kAllDecimals),
                    {{"1234.5-", "1,234.50-"},
                     {"(1234)", "(1,234.00)"},
                     {"12.344", "12.34"},
                     {"+12", "+12.00"},
                     {"1+2", "!'+' is not a valid character"},
                     {"1..5", "!'.' is not a valid character"},
                     {"12,34", "!',' is not a valid character"},
                     {"1,234.5", "1,234.50"},
                     {"-999.995", "-1,000.00"},
                     {"9999.995", "!Too many digits before the decimal point."},
                     {"12345", "!Too many digits before decimal point"},
                     {"12-3", "!- signs are only allowed at the beginning or end of numeric fields"},
                     {"-12-", "!Numeric fields are only allowed one - sign"},
                     {"((12))", "!You can only have one pair of parenthesis to represent negative"},
                     {"(12", "!A '(' must have matching ')' to represent negative numbers."}});
    // Value reads the text without judging it: an unclosed parenthesis does not make the number
    // negative, and an empty text is 0.
    for (const auto& [text, value] :
         {std::pair{"(12.5)", -12.5}, {"(12.5", 12.5}, {"1,234.5-", -1234.5}, {"", 0}})
        EXPECT_EQ(knNumFormatter(6, 2).Value(text), value) << text;
}

// A value is shown as a typed one would be: halves away from zero, also where they are exact in binary.
TEST_F(Formatters, AValueShownRoundsHalvesAsTypingDoes)
{
    knNumFormatter tenths(2, 1, knNumFormatter::kShowZero | knNumFormatter::kAllDecimals);
    EXPECT_EQ(LeaveField(tenths, "1.25"), "1.3");
    // 1.25 and 0.25 are exact halves in binary. Rounding them to the even digit would give 1.2 and
    // 0.2.
    for (const auto& [value, shown] :
         {std::pair{1.25, "1.3"}, {0.25, "0.3"}, {-1.25, "-1.3"}, {1.35, "1.4"}, {0.04, "0.0"}, {0.0, "0.0"}})
        EXPECT_EQ(tenths.FormatValue(value), CString(shown)) << value;
    EXPECT_EQ(knNumFormatter(3, 0).FormatValue(2.5), "3");
    EXPECT_EQ(knNumFormatter(6, 2).FormatValue(1234.125), "1,234.13");
    // What rounds to nothing has no sign left, as a formula's -0 * 5 has none.
    for (const auto& [value, shown] : {std::pair{-0.004, "0.00"}, {-0.0, "0.00"}, {-0.005, "-0.01"}})
        EXPECT_EQ(knNumFormatter(6, 2).FormatValue(value), CString(shown)) << value;
}

// The half is that of the decimal number, not of the double just below it that holds 1.005: a number typed
// with a surplus decimal and the same number shown by the formatter come out alike.
TEST_F(Formatters, AValueShownRoundsItsDecimalTextAsTypingDoes)
{
    knNumFormatter cents(16, 2), whole(16, 0), tenths(2, 1);
    for (const auto& [formatter, typed] : {std::pair{&cents, "1.005"},
                                           {&cents, "2.675"},
                                           {&cents, "81.865"},
                                           {&cents, "-81.865"},
                                           {&cents, "0.125"},
                                           {&cents, "1.0049"},
                                           {&whole, "-0.5"},
                                           {&whole, "-2.5"},
                                           {&whole, "1000000000000000.5"},
                                           {&tenths, "0.15"},
                                           {&tenths, "9.95"}}) {
        // The text as leaving rounds it is the yardstick. The value of the typed text must show
        // the same, and so must the value of the rounded text, so that a second pass changes
        // nothing.
        const std::string left = LeaveField(*formatter, typed);
        EXPECT_EQ(formatter->FormatValue(formatter->Value(typed)), CString(left)) << typed;
        EXPECT_EQ(formatter->FormatValue(formatter->Value(left)), CString(left)) << typed;
    }
    // The nearest double to 1.005 lies slightly below it, so rounding the binary value would show
    // 1.00.
    EXPECT_EQ(cents.FormatValue(1.005), "1.01");
    // A double still holds this half exactly, but its decimal text needs 17 digits. With fewer the
    // .5 is lost and the result ends in 000.
    EXPECT_EQ(whole.FormatValue(1e15 + 0.5), "1,000,000,000,000,001");
}

TEST_F(Formatters, Pictures)
{
    // A 9 in the picture takes a digit and the colon stands for itself. The hour may be one digit
    // short, as in "9:30".
    knPictFormatter picture("99:99");
    for (const auto [typed, reason] : {Case{"9:30", ""},
                                       {"12a30", "Expecting a formatting character."},
                                       {"1x:30", "Expecting a digit."},
                                       {"12:300", "Input is too long for mask."}}) {
        EXPECT_EQ(Set(picture, typed), *reason ? "!" : typed);
        EXPECT_EQ(picture.LastErrorString(), reason);
    }
    // A backspace over a full selection clears the picture's own colon as well.
    EXPECT_EQ((Field{picture, "12:30", {0, 5}}.Type("\b").Seen()), "[]");
}

TEST_F(Formatters, APastedKeyKeepsTheSectionsThatItMarks)
{
    knAccountFormatter code(kCostCode, 0);
    // Sections end after 2, 5 and 7 characters. The dash in "1234-567" falls on none of these, so
    // the digits run on as 12, 345 and 67. In "12-34-56" the dashes mark the sections, and the
    // short 34 is filled up to 034.
    for (const auto [text, shown] : {Case{"1234-567", "12-345-67"}, {"12-34-56", "12-034-56"}})
        EXPECT_EQ(Set(code, text), shown);
}

// An account comes from its record bare, as "1234567890" for 12-34-5678.90. Set into its field it showed as
// it came, and taken back for the record it gained the zeros of a missing suffix: "123456789000".
TEST_F(Formatters, AStoredAccountShowsLaidOutAndGoesBackAsItCame)
{
    knAccountFormatter account(kAccountKind, 0);
    // The first section may be short: "234567890" is 2-34-5678.90, too long to be typed without a suffix.
    for (const char* stored : {"1234567890", "ab12cdefgh", "234567890", "b12cdefgh"}) {
        CString text = stored;
        EXPECT_TRUE(account.FormatString(text)) << stored;
        // A printout pads the key to its column.
        EXPECT_EQ(text.str(), TrimRight(Shown({.is_key = 1, .key_kind = kAccountKind}, Alpha(stored))));
        // Takes the separators out in place, which must give the stored form again, with no zeros
        // added for a suffix that is already there.
        account.getChars(text, knFormatter::kWithoutPunctuation);
        EXPECT_EQ(text.str(), stored);
        // The same call on the bare text, not laid out first, has to leave it alone.
        text = stored;
        account.getChars(text, knFormatter::kWithoutPunctuation);
        EXPECT_EQ(text.str(), stored);
    }
    // Typed without its suffix, an account still gets it.
    EXPECT_EQ(Set(account, "12-34-5678"), "12-34-5678.00");
    // Blanks separate the sections as well as dashes do.
    EXPECT_EQ(Set(account, "12 34 5678"), "12-34-5678.00");
    EXPECT_EQ(account.StripPunctuation("12-34-5678"), "1234567800");
}

TEST_F(Formatters, Times)
{
    // Four digits split into hour and minute, but "930" is refused without a separator.
    ExpectOnLeaving(knTimeFormatter(5), {{"0930", "9:30"},
                                         {"9:5", "9:05"},
                                         {"930", "!Missing separators."},
                                         {"24:00", "!Bad hour."},
                                         {"12:60", "!Bad minute."},
                                         {"12:", "!Bad minute."}});
    // The second argument lifts the limit of 23 on the hour, as an elapsed time needs.
    ExpectOnLeaving(knTimeFormatter(5, true), {{"47:30", "47:30"}});
    // At a width of 6 the seconds are part of the time: six digits split into three pairs, and
    // "9:30" is refused.
    ExpectOnLeaving(knTimeFormatter(6), {{"093015", "9:30:15"},
                                         {"9:5:7", "9:05:07"},
                                         {"9:30", "!Missing seconds."},
                                         {"9::07", "!Bad minute."},
                                         {"9:30:60", "!Bad second."}});
    EXPECT_TRUE(MayClose(knTimeFormatter(), ""));
    ExpectOnLeaving(knTimeFormatter(8, false, true), {{"", "!This field cannot be empty."}});

    knTimeFormatter time;
    EXPECT_EQ(Set(time, "12:05:30"), "12:05:30");
    Field field{time, "23:00:59", {0, 8}};
    // With the whole time selected, Up steps the seconds: 59 wraps to 00 and the minutes do not
    // move. Left selects the minutes, and Down wraps 00 to 59, again without touching the hour.
    EXPECT_EQ(field.Press(kUpKey).Press(kLeftKey).Press(kDownKey).Seen(), "23:[59]:00");
    // The hour wraps from 23 to 0 and loses a digit, so the selection shrinks with it.
    EXPECT_EQ(field.Press(kLeftKey).Press(kUpKey).Seen(), "[0]:59:00");
    EXPECT_EQ(field.Press(kRightKey).Press(kRightKey).Seen(), "0:59:[00]");
}

TEST_F(Formatters, SectionsKeepTheirWidth)
{
    const Owned number = For({.type = FieldType::SocialSecurity});
    // Two blanks take the place of each digit removed, so the selected "45" leaves four and the
    // dashes stay.
    EXPECT_EQ((Field{*number, "123-45-6789", {4, 6}}.Delete().Seen()), "123-[]    -6789");
    EXPECT_EQ((Field{*number, "123-45-6789", {4, 4}}.Delete().Seen()), "123-[]5  -6789");
    // A backspace right behind the dash passes over it and removes the 3 of the section before.
    EXPECT_EQ((Field{*number, "123-45-6789", {4, 4}}.Type("\b").Seen()), "12[]  -45-6789");
    EXPECT_EQ(Set(*number, "123456789"), "123-45-6789");
    EXPECT_EQ(LeaveField(*number, "1234567890"),
              "!Too many digits.  The correct format for this field is xxx-xx-xxxx");
    EXPECT_EQ(LeaveField(*number, "12345678x"), "!'x' is not a valid character");
    // This is a number with no digits: 6, 4 and 8 blanks for sections of 3, 2 and 4.
    EXPECT_TRUE(MayClose(std::move(*number), "      -    -        "));

    knSectionedFormatter code(knFormatter::kRequired);
    CString blank;
    code.AddSection(blank, 2, knSectionedFormatter::Left, false);
    code.AddSection(blank, 3, knSectionedFormatter::Right, false);
    code.AddSection(blank, 3, knSectionedFormatter::Left, true);
    code.AddSection(blank, 3, knSectionedFormatter::Centre, false);
    // Each section is laid out by its own rule, with two blanks for a missing character: the first
    // to the left, the second to the right, the third filled with zeros because of its last
    // argument, and the fourth centred.
    CString text = "  1-2    -34  -5    ";
    for (short section = 0; section < 4; ++section)
        code.ReformatSection(text, section);
    EXPECT_EQ(text, "1  -    2-034-  5  ");
    EXPECT_FALSE(MayClose(std::move(code), blank));
}

TEST_F(Formatters, DatesOnLeaving)
{
    // Digits without separators are split by their count: six as MMDDYY, four as MDYY, so "1231"
    // is January 2, 2031. Years of two digits from 50 on belong to the 1900s and those below to
    // the 2000s, while a year of three digits is taken as it stands.
    ExpectOnLeaving(knFullDateFormatter(),
                    {{"010599", "1-05-1999"},
                     {"1231", "1-02-2031"},
                     {"1/5/50", "1-05-1950"},
                     {"12/31/150", "12-31-0150"},
                     {"2/29/0", "2-29-2000"},
                     {"", ""},
                     {"2/29/99", "!'29' is not a valid day for February, 1999"},
                     {"4-31-2000", "!'31' is not a valid day for April"},
                     {"12-", "!Missing day"},
                     {"12-31", "!Missing year"},
                     {"--", "!Missing month"},
                     {"1-2-3-4", "!Too many separators"},
                     {"123/1/99", "!Too many digits in month"},
                     {"1/x/99", "!'x' is not a valid character"},
                     {"12", "!Date format must be MDY, MDYY, MDDYY, MMDDYY, MDDYYYY or MMDDYYYY"}});
    EXPECT_FALSE(MayClose(knFullDateFormatter(knFormatter::kRequired), "  -    -  "));
    // Two digits are a month and a year of one digit each, so "05" fails on its month 0.
    ExpectOnLeaving(knMonthYearFormatter(), {{"1299", "12-1999"},
                                             {"5/49", "5-2049"},
                                             {"05", "!'0' is not a valid month"},
                                             {"5/", "!Missing year"},
                                             {"5-99-1", "!Too many separators"}});
    // Without a year February may have 29 days.
    ExpectOnLeaving(knMonthDayFormatter(),
                    {{"415", "4-15"}, {"2/29", "2-29"}, {"2/30", "!'30' is not a valid day for February"}});
    UseDateStyle(DateStyle::DayMonthYear);
    // Value reads and Format writes in the date style in force, here with the day first.
    EXPECT_EQ(knMonthDayFormatter().Value("15/4").Format(), "15-04");
    UseDateStyle(DateStyle::YearMonthDay);
    ExpectOnLeaving(knFullDateFormatter(),
                    {{"990105", "1999-01-05"}, {"150/13/45", "!'13' is not a valid month"}});
    EXPECT_EQ(knMonthYearFormatter().Value("99/1").Format(), "1999-01");
    // Value gives a null date, and no message, for a day that does not exist.
    EXPECT_TRUE(knFullDateFormatter().Value("99/2/30").IsNull());
}

// A date set into a field whole is read whole, or refused: a digit or separator skipped to make it fit left
// another date ("12/25/2024" set into a month and year was December 2520).
TEST_F(Formatters, ADateSetWholeIsReadWholeOrRefused)
{
    enum Kind { Whole, MonthAndYear, MonthAndDay };
    for (const auto& [style, kind, text, shown] : {std::tuple{1, MonthAndYear, "12/25/2024", "!"},
                                                   {1, MonthAndYear, "12-25-24", "!"},
                                                   {1, MonthAndYear, "12/2024", "12-2024"},
                                                   {1, MonthAndYear, "1299", "12-1999"},
                                                   {1, MonthAndDay, "12/25", "12-25"},
                                                   {1, MonthAndDay, "12/25/2024", "!"},
                                                   {1, Whole, "12/25/202455", "!"},
                                                   {1, Whole, "1/5/99", "1-05-1999"},
                                                   {1, Whole, "12/25/2024", "12-25-2024"},
                                                   {2, MonthAndDay, "12-25-24", "!"},
                                                   {2, MonthAndDay, "25/12", "25-12"}}) {
        // The style is set before the formatter is built, so that it starts out with this order of
        // the parts.
        UseDateStyle(style);
        // Each branch is wrapped as a pointer to the base class because the branches of a
        // conditional need a common type.
        const std::unique_ptr<knDateFormatter> formatter =
            kind == Whole          ? std::unique_ptr<knDateFormatter>(new knFullDateFormatter)
            : kind == MonthAndYear ? std::unique_ptr<knDateFormatter>(new knMonthYearFormatter)
                                   : std::unique_ptr<knDateFormatter>(new knMonthDayFormatter);
        EXPECT_EQ(Set(*formatter, text), shown) << text << " in style " << style;
    }
    // Pasted over a part of a date that shows, the separator kept in its place took the pasted one's: "1/0"
    // over the "1-0" of 1-05-1999 made it October.
    UseDateStyle(1);
    knFullDateFormatter date;
    EXPECT_EQ((Field{date, "1-05-1999", {0, 3}}.Paste("1/0").text), "1-05-1999");
    // The pasted text replaces "1-0" and joins the 5 that is left, which makes the day 25.
    EXPECT_EQ((Field{date, "1-05-1999", {0, 3}}.Paste("12-2").text), "12-25-1999");
}

TEST_F(Formatters, DatesWhileTypingAndStepping)
{
    knFullDateFormatter date;
    // A separator is refused at the start, after another one and once two are in. The year goes on
    // taking digits until the text is ten characters long, so the 9 is dropped.
    EXPECT_EQ(Field{date}.Type("/1//2/3/456789").Seen(), "1/2/345678[]");
    EXPECT_EQ((Field{date, "12-31-1999", {3, 5}}.Type("15").Leave()), "12-15-1999");
    // The 3 would make the month 13, so the text and the caret stay as they were.
    EXPECT_EQ((Field{date, "1-31-1999", {1, 1}}.Type("3").Seen()), "1[]-31-1999");
    EXPECT_EQ(date.LastErrorString(), "'13' is not a valid month");

    Field field{date, "12-31-1999", {0, 10}};
    // With the whole date selected, Up steps the day. 31 wraps to 01 and the month stays December.
    EXPECT_EQ(field.Press(kUpKey).Seen(), "12-[01]-1999");
    // The month wraps from 12 to 1 and then goes on to 2.
    EXPECT_EQ(field.Press(kLeftKey).Press(kUpKey).Press(kUpKey).Seen(), "[2]-01-1999");
    EXPECT_EQ(field.Press(kRightKey).Press(kDownKey).Press(kRightKey).Press(kUpKey).Seen(), "2-29-[2000]");
    // A selection that runs across two parts names neither, so the key changes nothing and leaves
    // a message.
    EXPECT_EQ((Field{date, "12-31-1999", {3, 7}}.Press(kUpKey).Seen()), "12-[31-1]999");
    EXPECT_EQ(date.LastErrorString(), "Can't increment selected text");

    knMonthYearFormatter month;
    // Down wraps the month from 1 to 12 without going back a year, and Right then selects the
    // year.
    EXPECT_EQ((Field{month, "1-1999", {0, 6}}.Press(kDownKey).Press(kRightKey).Seen()), "12-[1999]");
}

TEST_F(Formatters, TheFactoryFollowsTheDefinition)
{
    EXPECT_EQ(For({.type = FieldType::YesNo}), nullptr);
    EXPECT_EQ(For({.type = FieldType::Date, .month_year = 1})->maxLength(), 7);
    EXPECT_EQ(Set(*For({.length = 4, .key_format = kRegion, .uses_key_format = 1, .capitals = 1}), "north"),
              "NORT");
    EXPECT_EQ(Set(*For({.length = 7, .key_format = kCostCode, .uses_key_format = 1}), "1234567"),
              "12-345-67");
    // A sectioned code of capitals takes capitals, typed or set, as a plain code does.
    const Owned code = For({.length = 7, .key_format = kCostCode, .uses_key_format = 1, .capitals = 1});
    EXPECT_EQ(Set(*code, "ab-cde-fg"), "AB-CDE-FG");
    // The small u umlaut, \xFC, becomes its capital, \xDC, so letters beyond plain ASCII are
    // raised as well.
    EXPECT_EQ(Field{*code}.Type("m\xFC-x").Seen(), "M\xDC-X[]");
    EXPECT_EQ(Set(*For({.length = 7, .key_format = kCostCode, .uses_key_format = 1}), "ab-cde-fg"),
              "ab-cde-fg");
    xio_fld_def amount{.type = FieldType::Numeric, .length = 8, .decimals = 2};
    // The length of 8 takes in the 2 decimals, which leaves six digits before the point: the 7 is
    // refused. So is the minus, as the field is not signed.
    EXPECT_EQ(Field{*For(amount)}.Type("-1234567").Leave(), "123456.00");
    amount.is_signed = amount.numeric_flags[2] = true;
    EXPECT_EQ(Field{*For(amount)}.Type("-1234567").Leave(), "-123,456.00");
}

TEST_F(Formatters, TheFactoryFindsAFieldByName)
{
    InstallDictionary("tsm.dct", R"(dictionary TS M 5.0.10 "Test"
header "settings"
  field LIMIT "Limit" numeric 8 decimals=2 signed commas
record "customer" "customer number"
  field CODE "Code" alpha 6 key
  field NAME "Name" alpha 30
)");
    const DataFile file = DataFile::OpenDictionary("tsm.dct");
    // Needs the dictionary alone; no data file has been created for it.
    const Owned limit(kncFormatter::AllocateFormatter(file, "LIMIT"));
    ASSERT_TRUE(limit);
    EXPECT_EQ(Set(*limit, "-1234.5"), "-1234.50");
    // A name that the dictionary lacks gives null, which the caller has to test for.
    EXPECT_EQ(kncFormatter::AllocateFormatter(file, "NONE"), nullptr);
}

// In a child, since key formats complain in message boxes.
TEST_F(Formatters, NoInputUpsetsAFormatter)
{
    const auto abuse = [](knFormatter&& formatter) {
        constexpr std::string_view kKeys = "001122334599--//::.,()+ \b\b\tx\xFF";
        // The seed is fixed, so a failing run can be repeated step by step.
        std::mt19937 random(1);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        Field field{formatter};
        for (int step = 0; step < 4000; ++step) {
            CString keys;
            // One draw in ten may be up to 119 keys long, to go past the lengths that fields have;
            // the others have 8 at most.
            for (int count = below(10) == 0 ? below(120) : below(9); count > 0; --count)
                keys += kKeys[below(kKeys.size())];
            // Copies the text and the range but refers to the same formatter, so it serves for
            // comparing and not for undoing a step.
            const Field before = field;
            switch (below(9)) {
            // Gives positions from -2 to 13, so a range may be negative, reversed or beyond the
            // end of the text.
            case 0: field.range = {below(16) - 2, below(16) - 2}; break;
            case 1: field.text = keys; break;
            case 2: formatter.IsValidExitField(field.text, field.range); break;
            case 3: formatter.checkChars(field.text, field.range); break;
            // Counts on the four arrow keys following one another in the enum from kLeftKey on.
            case 4: field.Press(knFormatter::Key(kLeftKey + below(4))).Delete(); break;
            case 5: formatter.FormatString(field.text); break;
            case 6: field.Type(keys); break;
            default:
                // An addition that is accepted must leave the range inside the text, and one that
                // is refused must leave both text and range untouched. Two draws in nine come
                // here.
                if (formatter.addChars(field.text, keys, keys.GetLength(), field.range)
                        ? field.range.start < 0 || field.range.end > field.text.GetLength()
                        : field.text != before.text || field.range != before.range)
                    std::_Exit(1);
            }
        }
    };
    const Outcome outcome = Watch([&] {
        abuse(knAlphaFormatter(8, 2));
        abuse(knPhoneFormatter());
        abuse(knNumFormatter(5, 2, knNumFormatter::kAllDecimals));
        abuse(knNumFormatter(3, 0, knNumFormatter::kShowZero));
        abuse(knPictFormatter("99.99"));
        abuse(knTimeFormatter(5));
        abuse(knTimeFormatter(8, true, true));
        abuse(std::move(*For({.type = FieldType::SocialSecurity})));
        abuse(knAccountFormatter(kCostCode, 0));
        abuse(knAccountFormatter(kAccountKind, 0));
        // These three styles cover the three orders of day, month and year. The formatters are
        // built anew under each.
        for (const int style : {1, 5, 3}) {
            UseDateStyle(style);
            abuse(knFullDateFormatter());
            abuse(knMonthYearFormatter());
            abuse(knMonthDayFormatter());
        }
    });
    // Shows the last 3000 characters of what the child printed. Taking the smaller size keeps the
    // subtraction from wrapping round when there are fewer.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.shown.substr(outcome.shown.size() -
                                                           std::min<size_t>(outcome.shown.size(), 3000));
}

} // namespace
} // namespace kn::test
