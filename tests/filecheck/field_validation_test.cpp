/*
 * Checks field values against a file's dictionary: which problem is told, what a correction would
 * store and how the report prints the value. The fixture makes and opens one file, and the tests
 * look its fields up by name and pass values straight to ValidateField or ValueText, so no record
 * has to hold the bad value. The verdict comes back in several places: the return value, the
 * event's text, the replace flag and the corrected value. The event is shared by the calls of a
 * test, so its text has to be cleared where it is compared.
 */
#include "datafile/internal/file_block.h"
#include "tests/filecheck/check_file.h"

#include <gmock/gmock.h>

#include <cmath>

namespace kn::test {
namespace {

using namespace check;

class Validation : public CheckFile {
protected:
    Validation()
    {
        MakeFile();
        EXPECT_EQ(file.Open(kPath, xio_request_callback, event), 0);
    }
    // Close still needs the event, which is alive here because members are destroyed only after
    // this body has run.
    ~Validation() override { file.Close(event); }

    // Field numbers count from 1, so a 0 left in place means the name was not found, and the
    // expectation names the field.
    short Field(const char* name) const
    {
        short number = 0;
        knio_num(file.FileNumber(), OwnerKind::Any, 0, name, &number);
        EXPECT_NE(number, 0) << name;
        return number;
    }

    knCkRbldEvent event;
    knCkRbldFile file{sink, nullptr, nullptr, false};
};

// The value starts zeroed, so whatever the copied text does not cover holds no leftovers.
x_value_def Text(std::string_view text)
{
    x_value_def value{};
    CopyText(value.alpha, text);
    return value;
}

// The replace flag does not tell acceptance: it is 0 for an accepted value, but also for some
// problems, such as lowercase letters or a checkbox holding 2.
struct Case {
    const char* field;
    x_value_def value;
    knFieldCheckOptions options;
    const char* problem; // null: accepted
    short replace = 0;
};

// The arguments are positional and all of one type, so a swapped pair compiles silently; the order
// must stay that of Set.
knFieldCheckOptions Options(short dateStyle, short nonBlank, short upper, short noZero, short monthYear,
                            short elapsed)
{
    knFieldCheckOptions options;
    options.Set(dateStyle, nonBlank, upper, noZero, monthYear, elapsed);
    return options;
}

TEST_F(Validation, TellsWhatIsWrongWithAValue)
{
    // A date style of 5 makes a month and day date, where February 29 passes with year 0 but not
    // with year 1999. Elapsed lifts the limit on hours only: 24:00 passes, while 10:60 stays
    // invalid.
    const knFieldCheckOptions none, required = Options(0, 1, 0, 0, 0, 0), upper = Options(0, 0, 1, 0, 0, 0),
                                    noZero = Options(0, 0, 0, 1, 0, 0), monthYear = Options(0, 0, 0, 0, 1, 0),
                                    monthDay = Options(5, 0, 0, 0, 0, 0), elapsed = Options(0, 0, 0, 0, 0, 1);
    // This has to be a writable array, since validation shortens the text in place through the
    // pointer in its case.
    char remarks[] = "BAD\x01lower";
    const std::vector<Case> cases = {
        {"NAME", Text(std::string(30, 'n')), none, nullptr},
        {"NAME", Text(std::string(31, 'n')), none, "Alpha value is too long", 1},
        {"NAME", Text("bad\x01"), none, "Unprintable characters found", 1},
        {"NAME", Text("lower"), upper, "Lowercase not allowed", 0},
        // A plain text's walk goes on past an unprintable character: the later problem is the one told.
        {"NAME", Text("bad\x01lower"), upper, "Lowercase not allowed", 0},
        {"NAME", Text("bad\x01lower"), none, "Unprintable characters found", 1},
        // Letters of the code page are letters: accented lower case is lower case, and capitals pass.
        {"NAME", Text("M\xFCller Zo\xEB"), none, nullptr},
        {"NAME", Text("M\xDCLLER ZO\xCB \xDF\xB5"), upper, nullptr},
        {"NAME", Text("Z\xF6"), upper, "Lowercase not allowed", 0},
        {"NAME", Text("M\x81LLER"), none, "Unprintable characters found", 1},
        // A long text is cut there, and its walk ends.
        {"REMARKS", {.text = remarks}, upper, "Unprintable characters found", 1},
        {"CODE", Text(""), required, "Required key field cannot be blank", 1},
        {"NAME", Text(""), required, nullptr},
        {"TERMS", {.num = 100}, none, nullptr},
        {"TERMS", {.num = 101}, none, "Number too big", 1},
        {"TERMS", {.num = -1}, none, "Warning, negative value may be an error", 0},
        {"INVOICE", {.num = -1}, none, "Negative value not allowed", 1},
        {"TERMS", {.num = 0}, noZero, "Zero value not allowed", 1},
        {"TERMS", {.num = 2.5}, none, "Too many decimal fraction digits found", 1},
        // Eight damaged bytes of a number may hold no number at all.
        {"BALANCE", {.num = std::nan("")}, none, "Number too big", 1},
        {"BALANCE", {.num = -HUGE_VAL}, none, "Number too big", 1},
        {"ACTIVE", {.yes_no = 2}, none, "Checkbox field not valid", 0},
        {"SINCE", {.date = {2, 29, 1997}}, none, nullptr},
        {"SINCE", {.date = {2, 30, 1997}}, none, "Date invalid", 1},
        {"SINCE", {.date = {0, 15, 1997}}, none, "Date invalid", 1},
        {"SINCE", {.date = {0, 0, 0}}, none, nullptr},
        {"SINCE", {.date = {13, 0, 97}}, monthYear, "MM-YY date invalid", 1},
        {"SINCE", {.date = {5, 0, 0}}, monthYear, "MM-YY date invalid", 1},
        {"SINCE", {.date = {5, 1, 97}}, monthYear, "MM-YY date format cannot have a day", 1},
        {"SINCE", {.date = {0, 0, 0}}, monthYear, nullptr},
        {"SINCE", {.date = {2, 29, 0}}, monthDay, nullptr},
        {"SINCE", {.date = {2, 29, 1999}}, monthDay, "MM-DD date format cannot have a year", 1},
        {"OPENS", {.time = {24, 0, 0, 0}}, none, "Time invalid", 1},
        {"OPENS", {.time = {24, 0, 0, 0}}, elapsed, nullptr},
        {"OPENS", {.time = {10, 60, 0, 0}}, elapsed, "Time invalid", 1},
        {"SSN", {.num = 123456789.5}, none, "Social security can't have a decimal fraction", 1},
        {"SSN", {.num = 2e9}, none, "Social security number invalid", 1},
        {"SIZE", {.num = 2}, none, nullptr},
        {"SIZE", {.num = 0}, none, "Radio/List/Combo field out of range", 1},
        {"SIZE", {.num = 3}, none, "Radio/List/Combo field out of range", 1},
    };
    for (const Case& c : cases) {
        // The cases are const, so each call gets a copy. The copy of the REMARKS case still points
        // at the same characters, which is why the cut can be seen after the loop.
        x_value_def value = c.value;
        x_value_def corrected{};
        // No case expects -1, so a call that leaves the flag unset fails the comparison.
        short replace = -1;
        // Without this reset, an accepted value would still show the problem of the case before
        // it.
        event.SetKind(0);
        event.SetText({});
        const bool accepted =
            file.ValidateField(Field(c.field), value, c.options, event, &corrected, &replace);
        const std::string what = std::string(c.field) + " " + (c.problem ? c.problem : "accepted");
        EXPECT_EQ(accepted, c.problem == nullptr) << what;
        EXPECT_EQ(event.Text(), c.problem ? c.problem : "") << what;
        EXPECT_EQ(replace, c.replace) << what;
    }
    // The cut fell at the \x01, leaving three characters. The lowercase rest was never reached,
    // although the case forbids lowercase.
    EXPECT_STREQ(remarks, "BAD");
}

// The widest number field holds whole numbers past those whose half a floating-point number still tells
// apart: each is whole all the same, and a fix that rounded it would store it again, for ever.
TEST_F(Validation, AWholeNumberOfTheWidestFieldIsNoFraction)
{
    const short balance = Field("BALANCE");
    // Widened in the open file's block, so that the size limit does not reject these numbers
    // before their fraction is looked at.
    file.FileBlock()->fields[balance - 1].length = datafile::kMaxDigits;
    // At 4503599627370497, which is 2^52 + 1, adding 0.5 gives a tie that rounds to ...498, so a
    // test by adding a half and flooring would see a change. At 2251799813685248.5, just above
    // 2^51, a half can still be stored and must be found.
    for (const auto& [number, whole] : {std::pair{4503599627370497.0, true},
                                        {9007199254740991.0, true},
                                        {-4503599627370497.0, true},
                                        {2251799813685248.5, false},
                                        {-2251799813685248.5, false}}) {
        // Both output pointers may be null when only the verdict is wanted.
        x_value_def value{.num = number};
        EXPECT_EQ(file.ValidateField(balance, value, {}, event, nullptr, nullptr), whole)
            << Format("%.1f", number);
    }
}

TEST_F(Validation, CorrectsWhatAFixWouldStore)
{
    x_value_def corrected{};
    x_value_def tooLong = Text(std::string(31, 'n'));
    file.ValidateField(Field("NAME"), tooLong, {}, event, &corrected, nullptr);
    EXPECT_EQ(TextOf(corrected.alpha), std::string(30, 'n'));

    x_value_def lower = Text("lower");
    file.ValidateField(Field("NAME"), lower, Options(0, 0, 1, 0, 0, 0), event, &corrected, nullptr);
    EXPECT_EQ(TextOf(corrected.alpha), "LOWER");

    // Capitals follow the code page, not a fixed distance: \xFC becomes \xDC, 0x20 lower, but the
    // same step from \xFF would give \xDF, which is another lowercase letter.
    x_value_def accented = Text("M\xFCller \xFF");
    file.ValidateField(Field("NAME"), accented, Options(0, 0, 1, 0, 0, 0), event, &corrected, nullptr);
    EXPECT_EQ(TextOf(corrected.alpha), "M\xDCLLER \x9F") << "as typing into the field puts it";

    // The problem told for this same value is the lowercase one, yet its correction handles both:
    // cut to "bad", then raised to "BAD".
    x_value_def cut = Text("bad\x01lower");
    file.ValidateField(Field("NAME"), cut, Options(0, 0, 1, 0, 0, 0), event, &corrected, nullptr);
    EXPECT_EQ(TextOf(corrected.alpha), "BAD") << "the correction still ends at the unprintable character";

    // BALANCE counts hundredths, so the fraction here is a part of a hundredth, not the field's
    // own decimals.
    x_value_def half{.num = -2.5};
    file.ValidateField(Field("BALANCE"), half, {}, event, &corrected, nullptr);
    EXPECT_EQ(corrected.num, -3) << "rounded half away from zero";

    x_value_def noNumber{.num = std::nan("")};
    // Set to something other than the expected 0, so that the correction must really have been
    // written.
    corrected.num = 7;
    file.ValidateField(Field("BALANCE"), noNumber, {}, event, &corrected, nullptr);
    EXPECT_EQ(corrected.num, 0) << "the field's default, not the damaged bytes again";

    x_value_def zero{.num = 0};
    file.ValidateField(Field("BALANCE"), zero, Options(0, 0, 0, 1, 0, 0), event, &corrected, nullptr);
    EXPECT_EQ(corrected.num, 1) << "with no-zero, a correction to 0 ends as 1";

    x_value_def box{.yes_no = 2};
    file.ValidateField(Field("ACTIVE"), box, {}, event, &corrected, nullptr);
    EXPECT_EQ(corrected.yes_no, 1);

    // A choice goes to its field's initial item, or, where that is none the field may hold, to its first.
    for (const auto& [name, stored, first] : {std::tuple{"SIZE", 3.0, 1.0}, {"STATE", 88.0, 1.0}}) {
        // SIZE accepts 2 and rejects 3, so 3 needs correcting.
        x_value_def choice{.num = stored};
        corrected.num = 7;
        file.ValidateField(Field(name), choice, {}, event, &corrected, nullptr);
        EXPECT_EQ(corrected.num, first) << name;
        // The correction is validated in turn, since one that failed again would be fixed anew on
        // every run.
        x_value_def again = corrected;
        EXPECT_TRUE(file.ValidateField(Field(name), again, {}, event, nullptr, nullptr)) << name;
    }

    x_value_def ssn{.num = 12.5};
    corrected.num = 7;
    file.ValidateField(Field("SSN"), ssn, {}, event, &corrected, nullptr);
    EXPECT_EQ(corrected.num, 0);

    // 1900 divides by 100 but not by 400 and is no leap year; 2000 divides by 400 and is one.
    EXPECT_EQ(knCkRbldFile::DaysInMonth(2, 1900), 28);
    EXPECT_EQ(knCkRbldFile::DaysInMonth(2, 2000), 29);
    // Going from two decimals to none turns -150 into -1.5, which floors to -2 where truncation
    // would give -1. The other way, 3 becomes 300.
    EXPECT_EQ(ScaleDecimals(2, 0, -150), -2) << "negatives are floored";
    EXPECT_EQ(ScaleDecimals(0, 2, 3), 300);
}

// A value as the report shows it.
TEST_F(Validation, WritesTheReportTextOfAValue)
{
    // At 38 characters this is too long to be shown whole: the report keeps the first 37, drops
    // the t and ends with three blanks.
    const std::string remarks = std::string(36, 'r') + "st";
    for (const auto& [name, given, shown] :
         std::initializer_list<std::tuple<const char*, x_value_def, const char*>>{
             {"BALANCE", {.num = 123456789}, "1,234,567.89"},
             {"BALANCE", {.num = -5}, "-0.05"},
             {"BALANCE", {.num = 12.5}, "0.12500000"},
             {"BALANCE", {.num = -0.25}, "-0.00250000"},
             {"BALANCE", {.num = -0.0}, "0.00"},
             {"TERMS", {.num = 7.25}, "7.250000"},
             {"SIZE", {.num = 2}, "Large"},
             {"SIZE", {.num = 3}, "Item 3"},
             {"REMARKS",
              {.text = const_cast<char*>(remarks.c_str())},
              "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrs   "},
             {"NAME", Text("as it is"), "as it is"},
         }) {
        // A stored fraction adds six decimals to the field's own: 12.5 hundredths in BALANCE print
        // as 0.12500000, and 7.25 in TERMS as 7.250000. A choice beyond the field's items prints
        // its number, as in "Item 3".
        const short number = Field(name);
        xio_fld_def definition{};
        knio_get_fld_def(file.FileNumber(), number, &definition, 1);
        // ValueText puts its text into the value it was given, so it works on a copy and the
        // result is read from alpha.
        x_value_def value = given;
        file.ValueText(definition, value, number);
        EXPECT_EQ(TextOf(value.alpha), shown) << name;
    }
}

} // namespace
} // namespace kn::test
