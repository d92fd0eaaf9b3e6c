#include "base/values.h"
#include "formula/detail/store/stored_formula.h"
#include "platform/sys/internal/clock.h"
#include "tests/formula/fixture.h"
#include "tests/support/clock.h"

#include <cmath>
#include <random>

namespace kn::test {
namespace {

struct Language : FormulaTest {
    struct Case {
        std::string source;
        std::string expected;
    };

    Language() { OpenLedger(); }

    // Also that the rebuilt text compiles to the same tokens, and that these survive being stored.
    void Check(std::initializer_list<Case> cases)
    {
        for (const auto& [source, expected] : cases) {
            SCOPED_TRACE(source);
            xf_entry_state entry{.formula = Compile(source)};
            EXPECT_EQ(Result(entry.formula), expected);
            const Bytes first = formula::BodyOf(formula::FormulaOf(entry.formula));

            xf_build_formula_text(&entry, 0);
            ASSERT_NE(Compile(entry), 0) << entry.text;
            EXPECT_EQ(formula::BodyOf(formula::FormulaOf(entry.formula)), first) << entry.text;

            Define("Test", source);
            EXPECT_EQ(Result(Load("Test")), expected);
            xf_term_formulas();
        }
    }
};

std::string Repeated(std::string_view text, int count)
{
    std::string all;
    while (count-- > 0)
        all += text;
    return all;
}

TEST_F(Language, Operators)
{
    Check({{"1 + 2 * 3 - 4 / 8", "6.5"},
           {"(1 + 2) * 3", "9"},
           {"2 ^ 3 ^ 2", "64"},
           {"-2 ^ 2", "4"},
           {"2 ^ -1", "0.5"},
           {"1 / 0", "0"},
           {"1 / (0.1 + 0.2 - 0.3)", "0"},
           {"1 / -0.0000001", "-10000000"},
           {"-0", "0"},
           {"0.1 + 0.2 = 0.3", "yes"},
           {"1 > 2", "no"},
           {"1 lt 2", "yes"},
           {"2 >= 2 and 2 <= 2 AND 1 <> 2", "yes"},
           {"yes or yes and no", "no"},
           {"not n and false", "no"},
           // Trailing blanks do not count; leading ones do, so that only texts with as many are equal.
           {"'A  ' = 'A'", "yes"},
           {"' A' = 'A'", "no"},
           {"'  A' = ' A'", "no"},
           {"'  A' = '  A'", "yes"},
           {"'  B' < ' A'", "yes"},
           {"NOT 1 = 2", "yes"},
           {"y = not True", "no"},
           {"'a  ' = \"a\"", "yes"},
           {"' a' = 'a'", "no"},
           {"'B' < 'a'", "yes"},
           {"'say \"hi\"'", "say \"hi\""},
           {"[SINCE] + 1.5", "1999-02-02"},
           {"[SINCE] - -3", "1999-02-03"},
           {"[SINCE] + 32767", "0000-00-00"},
           {"[SINCE] + ((-1) ^ 0.5)", "0000-00-00"},
           {"[SINCE] = 13199", "yes"},
           {"[SINCE] < 1012000", "yes"},
           {"[NEVER] = 0", "yes"},
           {"1 +\r2\r* (\r3\r) > 6\rAND\rNOT\rno", "yes"},
           {"SUM(1\r,\r2\r)", "3"},
           {Repeated("1+(", 20) + "1" + Repeated(")", 20), "21"}});
}

TEST_F(Language, Operands)
{
    ASSERT_EQ(xio_rd_notes(*ledger, kCustomer, kLock), Status::Ok);
    xio_put_notes(*ledger, "pays\r late");
    ASSERT_EQ(xio_wr_notes(*ledger, kCustomer), Status::Ok);
    Check({{"[AMOUNT]", "-12.5"},
           {"[RATE]", "0.125"},
           {"[VAT]", "0.175"},
           {"[SIZE]", "Large"},
           {"[SIZE] = 'l'", "yes"},
           {"[SIZE] = 'SMALL'", "no"},
           // The same with the sides swapped.
           {"'l' = [SIZE]", "yes"},
           {"'large' <> [SIZE]", "no"},
           {"'SMALL' = [SIZE]", "no"},
           {"[JOB.2]", "100"},
           {"[OPENS]", "8:30:00"},
           {"[ACTIVE]", "yes"},
           {"[STORY]", std::string(120, 'a')},
           {"[notes]", "pays late"},
           {"[item]", "32.5"},
           {"[system 1]", "Acme Ltd"},
           {"Year([system 8]) > 2000", "yes"}});

    ledger->Read(kInvoice, {{"CUST", "B"}, {"NUMBER", "4"}});
    Check({{"JOIN([NAME<CUST], [STORY<CUST], [NAME])", "BakerbriefAbel"}});
    ledger->Read(kInvoice, {{"CUST", "X"}, {"NUMBER", "5"}});
    Check({{"JOIN([NAME<CUST], [NAME])", "Abel"}});
}

// The system date and the system time of one evaluation are of one moment, also where midnight passes
// between reading the one and the other: the hours since a time of the old day would be a day short.
TEST_F(Language, TheSystemDateAndTimeOfAFormulaAreOfOneMomentAcrossMidnight)
{
    const short formula = Compile("JOIN([system 8], ' ', [system 9])");
    std::string joined;
    {
        const ScopedClock midnight(MidnightPassing());
        joined = Result(formula);
    }
    EXPECT_TRUE(joined == "12-31-26 23:59:59" || joined == "1-01-27 0:00:01") << joined;
}

// A choice may hold items that differ only in capitals: a text names the item it spells exactly before one
// that reads alike.
TEST_F(Language, AChoiceTextNamesTheItemItSpellsExactly)
{
    ASSERT_EQ(xio_add_item_alpha(*ledger, ledger->Field("SIZE"), "LG", "LARGE"), Status::Ok);
    ASSERT_EQ(xio_add_item_alpha(*ledger, ledger->Field("SIZE"), "l", "Long"), Status::Ok);
    Check({{"[SIZE] = 'LARGE'", "no"},
           {"'LARGE' <> [SIZE]", "yes"},
           {"[SIZE] = 'Large'", "yes"},
           {"[SIZE] = 'large'", "yes"},
           {"[SIZE] = 'lg'", "no"},
           {"[SIZE] = 'L'", "yes"}});
}

TEST_F(Language, NumericFunctions)
{
    Check({{"abs([AMOUNT])", "12.5"},
           {"AVG(1, 2, 6)", "3"},
           {"NZAVG([Q1]..[Q3])", "15"},
           {"NZAVG(0, 0)", "0"},
           // A zero that its binary form leaves a trace beyond the tenth decimal is zero, as "=" takes it.
           {"NZAVG(0.1 + 0.2 - 0.3, 4)", "4"},
           {"NZAVG(-0.0000001, 0)", "-1e-07"},
           {"SUM(1..4, 10, 7..7)", "27"},
           {"MAX(-5, -7)", "-5"},
           {"MIN(3, [Q1])", "3"},
           {"PRCNT(1, 8)", "12.5"},
           {"PRCNT(1, 0)", "0"},
           {"PRCNT(1, 0.1 + 0.2 - 0.3)", "0"},
           {"SQRT(2.25)", "1.5"},
           {"SQRT(-1)", "0"},
           {"ROUND(2.5, 0)", "3"},
           {"ROUND(-2.5, 0)", "-3"},
           {"ROUND(1.005, 2)", "1.01"},
           // Large halves too, though their binary form lies further below them.
           {"ROUND(9984.335, 2)", "9984.34"},
           {"ROUND(0 - 9984.335, 2)", "-9984.34"},
           {"ROUND(9984.3349, 2)", "9984.33"},
           {"ROUND(1250, -2)", "1300"},
           {"ROUND(-0.2, 0)", "0"},
           {"TRUNC(-2.7, 0)", "-2"},
           // Amounts that lie a hair below themselves in binary are themselves.
           {"TRUNC(0.29, 2)", "0.29"},
           {"TRUNC(1.15, 2)", "1.15"},
           {"TRUNC(0 - 0.29, 2)", "-0.29"},
           {"TRUNC(2.675, 2)", "2.67"},
           {"TRUNC(0.299, 2)", "0.29"},
           // So are large amounts, and amounts cut to more places than they have.
           {"TRUNC(9848.13, 2)", "9848.13"},
           {"TRUNC(0 - 1234567.89, 2)", "-1234567.89"},
           {"TRUNC(98.46, 4)", "98.46"},
           {"TRUNC(2.07, 6)", "2.07"},
           {"TRUNC(1234567.899, 2)", "1234567.89"},
           {"TRUNC(1299, -2)", "1200"},
           {"PART(987, 2, 2)", "98"},
           {"PART([AMOUNT], 2, 2)", "-25"},
           {"PART([SINCE], 5, 2)", "31"},
           {"PART([OPENS], 3, 2)", "30"},
           {"SWITCH('$1,234.567', 2)", "1234.56"},
           {"SWITCH('12.50-')", "-12"},
           {"SWITCH('x')", "0"},
           {"MATCH(RAND(), 0..32767)", "1"}});
}

// A field holds up to 16 digits, and a formula's result in units of its decimals keeps every one of them: a
// whole number is not raised to the next, nor does half a unit that lies a hair below itself go down.
TEST_F(Language, AResultInUnitsKeepsTheLastOfSixteenDigits)
{
    for (const auto& [value, places, units] : {std::tuple(1234567890123456.0, 0, 1234567890123456.0),
                                               {-1234567890123456.0, 0, -1234567890123456.0},
                                               {9007199254740990.0, 0, 9007199254740990.0},
                                               {5000000000000001.0, 0, 5000000000000001.0},
                                               {-4503599627370497.0, 0, -4503599627370497.0},
                                               {123456789012345.6, 1, 1234567890123456.0},
                                               {12345678901234.56, 2, 1234567890123456.0},
                                               {-1234567890123.456, 3, -1234567890123456.0},
                                               {561234567890123.5, 0, 561234567890124.0},
                                               {1.005, 2, 101.0}}) {
        double number = value;
        xf_adjust_number(&number, static_cast<short>(places));
        EXPECT_EQ(Format("%.0f", number), Format("%.0f", units)) << Format("%.4f", value) << " at " << places;
    }
}

TEST_F(Language, TextFunctions)
{
    Check({{"FORMAT(1234.50, '9,999.99')", "1,234.50"},
           {"FORMAT(123, '9-99')", "1-23"},
           {"FORMAT(5, '$9')", "$5"},
           // An amount below 1 keeps its point and the zero before it.
           {"FORMAT(0.50, '9.99')", "0.50"},
           {"FORMAT(ROUND(0 - 0.05, 2), '9,999.99')", "0.05-"},
           {"FORMAT(0, '9.99')", "0"},
           // The zero goes only before a point that the picture has among its digits.
           {"FORMAT(0.50, '.99')", ".50"},
           {"FORMAT(0.5, '$9')", "$5"},
           {"FORMAT(0.05, '9999')", "5"},
           {"FORMAT(0.50, '9,999')", "50"},
           {"FORMAT([AMOUNT], '9.99')", "12.50-"},
           {"JOIN('a'..'c', 5.00, [AMOUNT], yes)", "abc5.00-12.50Yes"},
           {"JOIN([SINCE], '/', [OPENS])", "1-31-99/8:30:00"},
           {"JUST('ABC', c, 8)", "  ABC   "},
           {"JUST(' ABC', 'lj', 8)", "ABC"},
           {"JUST('ABC', RJ, 2)", "AB"},
           // A number takes the decimals and sign of the last argument and keeps its minus; one too wide for
           // the width shows as stars, as in a column.
           {"JUST([AMOUNT], RJN, 8)", "     13-"},
           {"JUST(25 / 2, RJN, 8)", "      13"},
           {"JUST(25 / 2, RJN)", " 13"},
           {"JUST(0 - 25 / 2, 'RJN')", " 13-"},
           {"JUST(1234567, RJ, 6)", "******"},
           {"JUST(1234567, c, 6)", "******"},
           {"JUST(123456, RJ, 6)", "123456"},
           {"JUST('A1', RJN, 8)", "A1"},
           {"JUST([SINCE], RJ)", "   1-31-99"},
           {"JUST('A', RJ, 10 ^ 99)", std::string(80, ' ')},
           {"JUST('A', RJ, 0 - 1)", ""},
           {"PART('ABCDEF', 2, 3)", "BCD"},
           {"PART('ABC', [Q1], 1)", ""},
           {"SWITCH([AMOUNT])", "12.50-"},
           {"SWITCH(1 / 4)", "0.3"},
           // The half of an amount that lies a hair below it in binary goes up, as the amount is stored and
           // as JOIN shows it.
           {"SWITCH(2.01 / 2)", "1.01"},
           {"SWITCH(0.3 / 2)", "0.2"},
           {"SWITCH(0 - 5.35 / 2)", "2.68-"},
           {"SWITCH(163.73 / 2)", "81.87"},
           {"SWITCH(0 - 0.01 / 3)", "0.00"},
           // A formula carries 15 digits in units of its last decimal; with more the last ones would be made
           // up, so they show as stars, as in a column too narrow for them.
           {"FORMAT(12345554382.1470 * 1, '9,999,999,999,999.9999')", "12,345,554,382.1470"},
           {"FORMAT(123455543.82147 * 1000, '9,999,999,999,999.99999')", "**,***,***,***.*****"},
           {"FORMAT(0 - 1234555438.2147 * 1000, '99999999999999999')", "*****************-"},
           {"SWITCH(1234555438.2147 * 1000)", "*************.****"},
           {"SWITCH(0 - 12345554382.1470 * 100)", "*************.****-"},
           {"JOIN(1234555438.2147 * 1000)", "***************.****"},
           // So does a number past what a double holds, or none at all, as in a column; never a 0.
           {"JOIN(10 ^ 400, '/', (0 - 8) ^ 0.5)", "*/*"},
           {"SWITCH(10 ^ 400)", "*"},
           {"IF(y, ROUND((0 - 8) ^ 0.5, 2), 'x')", ".**"},
           {"COLHDG([LIMIT])", "Credit limit"},
           {"COLHDG([LIMIT], 2)", "limit"},
           {"COLHDG([JOB.2], )", "Work Order"}});
    // A typed text longer than a short one is kept whole, as a joined one is.
    const std::string text = Repeated("0123456789", 12);
    Check({{"'" + text + "'", text},
           {"IF(y, '" + text + "', 'a')", text},
           {"PART('" + text + "', 11, 100)", text.substr(10, 100)},
           {"PART([STORY], 2, 119)", std::string(119, 'a')},
           // A range joined to a long text leaves it long.
           {"JOIN([STORY], 'a'..'c')", std::string(120, 'a') + "abc"}});
}

// A report lays out a formula's column by the formula's length: a number justified into fewer places than it
// has must not come out there as a smaller amount.
TEST_F(Language, AJustifiedNumberNeverPrintsCutInAColumnOfTheFormulasLength)
{
    for (const auto& [source, printed] : std::vector<Case>{{"JUST(1234567, RJ, 6)", "******"},
                                                           {"JUST(0 - 123456, RJN, 6)", "******"},
                                                           {"JUST(0 - 12345, RJ, 6)", "12345-"},
                                                           {"JUST(123, RJ, 6)", "   123"}}) {
        SCOPED_TRACE(source);
        const short formula = Compile(source);
        xf_formula_def definition;
        xf_get_formula_def(formula, &definition);
        x_value_def value{};
        xf_eval_formula(formula, nullptr, nullptr, nullptr, &value, 0);
        xp_field_def column{.type = definition.type, .width = definition.length};
        xe_edit_field(&column, &value);
        EXPECT_EQ(std::string(value.alpha), printed);
        xf_free_formula(formula);
    }
}

// A text made of values of other types has room for each as it is written, point, sign and words included.
TEST_F(Language, ATextOfOtherValuesIsNoLongerThanItsFormula)
{
    for (const auto& [source, text] :
         std::initializer_list<Case>{{"IF(y, -12.50, 'a')", "-12.50"},
                                     {"IF(y, 1.5, 'a')", "1.5"},
                                     {"IF(n, 'a', -1.25)", "-1.25"},
                                     {"IF(y, [SINCE], 'x')", "1-31-99"},
                                     {"IF(y, [OPENS], 'x')", "8:30:00"},
                                     {"IF(y, yes, 'x')", "Yes"},
                                     {"IF(y, TIMEDIFF(10170, 0, 10172, 0), 'x')", "17520:00:00"},
                                     {"TABLE(2, 'a', -12.50)", "-12.50"},
                                     {"JOIN(-12.50, no)", "-12.50No"},
                                     {"JOIN([NAME], [SINCE])", "Abel1-31-99"},
                                     {"FORMAT(-1234.50, '9,999.99')", "1,234.50-"},
                                     {"FORMAT([AMOUNT], '99.99')", "12.50-"},
                                     {"JUST(yes, RJ)", "Yes"},
                                     {"JUST(-12, RJ)", "12-"}}) {
        xf_formula_def definition;
        xf_get_formula_def(Compile(source), &definition);
        EXPECT_EQ(Result(Compile(source)), text);
        EXPECT_GE(definition.length, std::ssize(text)) << source;
        EXPECT_GE(definition.width, definition.length) << source;
    }
}

TEST_F(Language, DateFunctions)
{
    Check({{"DAYS(10199, [SINCE])", "30"},
           {"NEWDATE([SINCE], 1)", "1999-02-28"},
           {"NEWDATE(10199, , 1, -1)", "1998-01-02"},
           {"NEWDATE([NEVER], 1)", "0000-00-00"},
           // No date moved by days is still none, and never a day of no year or month.
           {"[NEVER] + 40", "0000-00-00"},
           {"[NEVER] - 5", "0000-00-00"},
           {"JOIN([NEVER] + 40, [SINCE] + 40)", "3-12-99"},
           {"TIMEDIFF(10199, 800, 10299, 173015)", "33:30:15"},
           {"TIMEDIFF(10160, 0, 10260, 0)", "9999:59:59"},
           {"TIMEDIFF(10180, 0, 10199, 0)", "9999:59:59"},
           // As a text, a time of more hours than two digits hold keeps all its digits.
           {"JOIN(TIMEDIFF(10199, 800, 10299, 173015))", "33:30:15"},
           {"JOIN(TIMEDIFF(10199, 0, 11099, 130))", "217:30:00"},
           {"JOIN(TIMEDIFF(10180, 0, 10199, 0))", "9999:59:59"},
           {"month([SINCE]) * 100 + Day([SINCE])", "131"},
           {"Year(123199)", "1999"},
           // Where the first part may have one digit or two, a zero before it changes nothing.
           {"NEWDATE(0123199)", "1999-12-31"},
           {"Day([NEVER])", "0"}});
    UseDateStyle(DateStyle::DayMonthYear);
    Check({{"[SINCE] = 310199", "yes"}, {"[SINCE] = 0310199", "yes"}});
    UseDateStyle(DateStyle::YearMonthDay);
    // A date is read from the digits as typed, so a two-digit year from 00 to 09 keeps its place.
    Check({{"[SINCE] = 990131", "yes"},
           {"PART([SINCE], 5, 4)", "9901"},
           {"NEWDATE(050101)", "1905-01-01"},
           {"DAYS(050101, 19050201)", "31"},
           {"MATCH(NEWDATE(050101), 041201..050102)", "1"}});
}

TEST_F(Language, ChoosingFunctions)
{
    Check({{"IF([ACTIVE], 1, 2)", "1"},
           {"IF(no, 1, 2)", "2"},
           {"IF(no, 'a')", ""},
           {"IF(yes, 1.5, 'a')", "1.5"},
           {"MATCH(5, 1, 3..7, 5)", "2"},
           {"MATCH(5, 1, 2)", "0"},
           {"MATCH(-1, -1.5..0)", "1"},
           {"MATCH('c', 'x', 'a'..'d')", "2"},
           {"MATCH([SINCE], 123198..20199)", "1"},
           {"TABLE(1.6, 'a', 'b')", "b"},
           {"TABLE(2, 'a', 7)", "7"},
           {"TABLE(0, 5)", "0"},
           {"TABLE(4, [Q1]..[Q3])", "0"},
           {"Index([SIZE])", "2"},
           {"JOIN(LOOKUP([NAME], 'B'), [NAME])", "BakerAbel"},
           {"LOOKUP([NAME], 'AA')", ""},
           {"LOOKUP([NAME], 'ABCDE')", ""},
           {"LOOKUP([AMOUNT], [CUST], 2) + [AMOUNT]", "17.5"},
           {"LOOKUP([SINCE], 'A', 'Abel', 1234.56, 10, 0, 20, 'large', 13199)", "1999-01-31"}});

    // The minus of a signed key takes none of its digits; without the number the first invoice is found,
    // below zero as it is.
    ledger->Add(kInvoice, {{"CUST", "C"}, {"NUMBER", "-999"}, {"AMOUNT", "700"}});
    Check({{"LOOKUP([AMOUNT], 'C', -999)", "7"},
           {"LOOKUP([AMOUNT], 'C', -1999)", "0"},
           {"LOOKUP([AMOUNT], 'C')", "7"}});
}

// A record of another file is looked up by a field of the formula's own record, a loan's member by the
// loan's MEMBER: the two record types are of other kinds, so neither reference takes the other's place.
TEST_F(Language, LookupFindsARecordOfAnotherFileByAFieldOfTheCurrentRecord)
{
    InstallDictionary("tsn", R"(dictionary TS N 1.0.0 Loans
        record loan number id=4
          field LOAN   Loan   numeric 4 key
          field MEMBER Member alpha 4)");
    DataFile loans = DataFile::Create(R"(C:\loans.tsn)", "tsn");
    loans.Add(1, {{"LOAN", "1"}, {"MEMBER", "B"}});
    loans.Add(1, {{"LOAN", "2"}, {"MEMBER", "Q"}});
    xf_entry_state entry = Typed("LOOKUP([NAME], ");
    CopyText(entry.text, std::string(TextOf(entry.text)) + kItemMarker + '\x02' + ")");
    entry.items.push_back({.kind = EntryItemKind::RecordField,
                           .file = loans,
                           .number = 1,
                           .record_id = 4,
                           .id = loans.Field("MEMBER"),
                           .application = "TS"});
    const short lookup = Compile(entry);
    ASSERT_NE(lookup, 0) << "mistake " << entry.error_number << " at " << entry.error_position;
    offers.push_back({.file = loans});
    xf_put_file_def request = Offer(lookup);
    ASSERT_EQ(xf_put_file_info(&request), 0);
    for (const auto& [loan, name] : {std::pair("1", "Baker"), {"2", ""}}) {
        ASSERT_EQ(loans.Read(1, {{"LOAN", loan}}), Status::Ok);
        EXPECT_EQ(Result(lookup), name) << loan;
    }
}

// A function that reads its field from the record, as INDEX does, reads a field picked through a link from
// the linked record, or from an empty one when the link leads nowhere, while the current record of that type
// stays as it was, held by its lock.
TEST_F(Language, LinkedFieldsReachLibraryFunctionsFromTheLinkedRecord)
{
    ledger->Read(kCustomer, {{"CODE", "B"}});
    Check({{"Index([SIZE<CUST])", "2"}, {"JOIN(Index([SIZE<CUST]), Index([SIZE]), [NAME])", "20Baker"}});

    ASSERT_EQ(ledger->Read(kCustomer, {{"CODE", "A"}}, kPrimaryKey, kLock), Status::Ok);
    ledger->Read(kInvoice, {{"CUST", "X"}, {"NUMBER", "5"}});
    Check({{"JOIN(Index([SIZE<CUST]), Index([SIZE]), [NAME])", "02Abel"}});
    ledger->Put({{"NAME", "Able"}});
    EXPECT_EQ(xio_rep_record(*ledger, kCustomer, nullptr), Status::Ok);
}

TEST_F(Language, ResultShapes)
{
    for (const auto& [source, expected] :
         std::initializer_list<Case>{{"5 / 2", "1 2.1"},
                                     {"-5", "1 1.0 signed"},
                                     {"1.25 * 1.125", "1 6.4"},
                                     {"1 + 10 * 10.5", "1 6.1"},
                                     {"[LIMIT] * [LIMIT] * 2", "1 13.4"},
                                     {"SUM([LIMIT], [Q1])", "1 8.2"},
                                     {"AVG([Q1])", "1 6.1"},
                                     {"ROUND([AMOUNT], 1)", "1 7.1 signed"},
                                     {"ROUND([LIMIT], -2)", "1 7.2"},
                                     {"IF(y, 1.5, 'abcd')", "0 4.0"},
                                     {"FORMAT([LIMIT], '9,999.99')", "0 9.0"},
                                     {"SWITCH([AMOUNT])", "0 10.0"},
                                     {"JOIN([NAME], [SINCE])", "0 30.0"}}) {
        xf_formula_def shape;
        xf_get_formula_def(Compile(source), &shape);
        EXPECT_EQ(
            Format("%d %d.%d%s", shape.type, shape.length, shape.decimals, shape.is_signed ? " signed" : ""),
            expected)
            << source;
    }
    // Rounded to the result's decimals, half away from zero, large amounts too.
    for (const auto& [source, stored] :
         {std::pair{"-24.69 / 2", -1235.0}, {"19968.69 / 2", 998435.0}, {"0 - 163976.77 / 2", -8198839.0}}) {
        x_value_def value{};
        xf_eval_formula(Compile(source), nullptr, nullptr, nullptr, &value, 1);
        EXPECT_EQ(value.num, stored) << source;
    }
}

TEST_F(Language, TextIsRebuiltWithNames)
{
    Define("Tax", "1");
    const short formula = Compile(
        "if([SIZE]='l'\rand [VAT]gt 1.50,just([JOB.1],'rj'),join(sum([Q1]..[Q3],[@Tax],[item]),[notes]))");
    EXPECT_STREQ(xf_get_formula_text(formula, 0), "IF(Size = \"L\"\rAND Tax rate > 1.50, JUST(site, RJ), "
                                                  "JOIN(SUM(First..Third, Tax, Hours), Customer Notes))");

    const short qualified = Compile("[VAT] * [@Tax] * [item]");
    xf_item_def item;
    xf_get_item_def(qualified, 1, &item);
    EXPECT_STREQ(xf_get_formula_text(qualified, 1), "Tax rate (TS Settings) * Tax (Public Formula) * Hours");
    CopyText(item.description, "Days");
    xf_chg_item_desc(qualified, &item);
    EXPECT_TRUE(std::string_view(xf_get_formula_text(qualified, 1)).ends_with("* Days"));

    // With blanks around its operators, this one would not fit.
    xf_entry_state entry{.formula = Compile(Repeated("1000+", 800) + "1")};
    xf_build_formula_text(&entry, 0);
    EXPECT_EQ(Result(Compile(entry)), "800001");
}

TEST_F(Language, MistakesAreNumberedAndPlaced)
{
    Define("Total", "ASUM(, [AMOUNT])");
    Define("Both", "[AMOUNT] + [Q1]");
    // The mistake is at the "|".
    for (auto [number, source] : std::initializer_list<std::pair<int, std::string>>{
             {1, "1 |# 2"},
             {1, "1.|a"},
             {1, "cost|$"},
             {2, "|what"},
             {2, "1 |2"},
             {2, "1 < 2 |< 3"},
             {2, "(1|, 2)"},
             {2, "y |not n"},
             {3, "|1.2.3"},
             {3, "|1234567890123456"},
             {3, "ROUND(1, |2.5)"},
             {4, "[SINCE] = |123299"},
             {5, "TIMEDIFF(0, |2460, 0, 0)"},
             {6, "1 +|"},
             {6, "|()"},
             {6, "1 |>"},
             {6, "|"},
             {7, "'a' |+ 'b'"},
             {7, "1 |=> 2"},
             {7, "|* 2"},
             {7, "TIMEDIFF(10199, 2300, 10299, 130) |* 2"},
             {8, "1 + |'a'"},
             {8, "1 |= 'a'"},
             {8, "ABS(|'a')"},
             {8, "2 * |IF(y, 1, 'a')"},
             {8, "2 * |TIMEDIFF(10199, 2300, 10299, 130)"},
             {9, "1 |AND y"},
             {10, "[SIZE] = |'Huge'"},
             {10, "|'Huge' = [SIZE]"},
             {11, "SUM(|5..1)"},
             {11, "SUM(|1..'a')"},
             {12, "SUM(|[Q1]..[SIZE])"},
             {13, "SUM(|[Q1]..[AMOUNT])"},
             {14, "SUM(|1..150)"},
             {15, "|ABS 1"},
             {15, "|JUST('a')"},
             {15, "|SUM(1, )"},
             {16, "RAND(|1)"},
             {16, "SWITCH(1, |2)"},
             {16, "Day(0, |0)"},
             {16, "LOOKUP([Q1], '', '', 0, 0, 0, 0, 1, 0, 0, [OPENS], |y)"},
             {17, "SWITCH('1', |[Q1])"},
             {18, "JUST('a', |'LEFT')"},
             {19, "1 + |(2"},
             {19, "|SUM(1,"},
             {20, "1 = |'a"},
             {21, "LOOKUP(|1, 2)"},
             {22, "LOOKUP([NAME], |1)"},
             {23, "'" + Repeated("a", 240) + "|a'"},
             {24, "PART('abc', 2, |3)"},
             {24, "ROUND(1, |16)"},
             {25, "JUST('a', LJ, |81)"},
             {25, "PART(1, |0, 1)"},
             {27, "|[@Missing]"},
             {28, "|ASUM([CUST], [Q1])"},
             {29, "ASUM(|1, [Q1])"},
             {30, "ASUM(, |AMAX(, [Q1]))"},
             {31, "ASUM(, |[@Total])"},
             {32, Repeated("(", 20) + "|(1"},
             {33, Repeated("1+2*(", 10) + "1|+1"},
             {34, "|ASUM(, [Q1] * LOOKUP([Q2], [CUST]))"},
             {35, "|ASUM([CODE], LOOKUP([Q2], [CUST]))"},
             {36, "|ASUM(, [@Both])"},
             {37, "COLHDG([NAME], |3)"},
             {38, "|[QQ 1]()"},
             {39, "|ASUM(, 1)"},
             {40, "|ASUM([@Both], [AMOUNT])"},
             {0, "Index(|[NAME])"}}) {
        const size_t position = strlen(Typed(source.substr(0, source.find('|'))).text);
        xf_entry_state entry = Typed(std::string(source).erase(source.find('|'), 1));
        messages.clear();
        EXPECT_EQ(Compile(entry), 0) << source;
        EXPECT_EQ(entry.error_number, number) << source;
        EXPECT_EQ(entry.error_position, position) << source;
        EXPECT_EQ(messages.size(), 1) << source;
    }
}

// A random expression that is parenthesised only where its priority is below the given one.
std::pair<std::string, double> RandomExpression(std::mt19937& random, int depth, int priority)
{
    if (depth == 0 || random() % 5 == 0) {
        const double number = (static_cast<int>(random() % 80) - 20) / 4.0;
        return {Format("%.2f", number), number};
    }
    const char op = "+-*/"[random() % 4];
    const int own = op == '+' || op == '-' ? 1 : 2;
    const auto [leftText, left] = RandomExpression(random, depth - 1, own);
    const auto [rightText, right] = RandomExpression(random, depth - 1, own + 1);
    const double value = op == '+'    ? left + right
                         : op == '-'  ? left - right
                         : op == '*'  ? left * right
                         : right == 0 ? 0
                                      : left / right;
    const std::string text = leftText + op + rightText;
    return {own < priority ? '(' + text + ')' : text, value};
}

TEST_F(Language, RandomArithmeticAgreesWithTheHost)
{
    std::mt19937 random(1);
    for (int round = 0; round < 500; ++round) {
        const auto [text, value] = RandomExpression(random, 5, 0);
        ASSERT_EQ(Result(Compile(text)), Format("%.12g", value + 0.0)) << text;
    }
}

TEST_F(Language, RandomTextIsRefusedOrWorks)
{
    const std::vector<std::string> pieces{
        "1", "0.5", "13199", "'a'", "'", "y", "[Q1]",  "[Q3]",  "[SINCE]", "[SIZE]", "(",    ")",    ")", ")",
        ",", ",",   "..",    "-",   "^", "=", " and ", " not ", "\r",      " ",      "\xFF", "Day(", "LJ"};
    std::mt19937 random(2);
    int compiled = 0;
    for (int round = 0; round < 10'000; ++round) {
        std::string source =
            round % 2 ? std::string(formula::Keyword(formula::Function(16 + random() % 30))) + '(' : "";
        for (int count = 1 + random() % 6; count > 0; --count)
            source += pieces[random() % pieces.size()];
        xf_entry_state entry = Typed(round % 2 ? source + ')' : source);
        messages.clear();
        if (Compile(entry)) {
            ++compiled;
            const std::string result = Result(entry.formula);
            xf_build_formula_text(&entry, 0);
            ASSERT_NE(Compile(entry), 0) << source;
            ASSERT_TRUE(Result(entry.formula) == result || source.starts_with("RAND")) << source;
            xf_free_formula(entry.formula);
        } else {
            ASSERT_EQ(messages.size(), 1) << source;
            ASSERT_LE(entry.error_position, strlen(entry.text)) << source;
        }
    }
    EXPECT_GT(compiled, 250);
}

} // namespace
} // namespace kn::test
