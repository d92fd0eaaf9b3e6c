#include "appframe/command.h"
#include "base/preferences.h"
#include "base/values.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/gui/windows/internal/desktop.h"
#include "screen/fields.h"
#include "screen/internal/typed_years.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

using Fields = Screens;

void FillClasses(short window)
{
    short item = 0;
    for (const char* name : {"Retail", "Wholesale", ""})
        xw_ins_combo(window, 10, ++item, name);
}

TEST_F(Fields, KeysTypedAheadFillEveryTypeAndTheRestReachTheNextRead)
{
    const short window = Display("all");
    FillClasses(window);
    user.Type("Smith & Sons{Tab}-1234.5{Tab}{Space}{Tab}12/31/99{Tab}930{Tab}5035551234{Tab}123456789{Tab}"
              "{Right}{Tab}E{Tab}W{Enter}next{Enter}");
    xw_read_def read{};
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(read.type, InputEvent::Key);
    EXPECT_EQ(read.left_field, 10);
    EXPECT_EQ(TextOfField(window, 1), "Smith & Sons");
    EXPECT_EQ(ValueOf(window, 2).num, -123450);
    EXPECT_TRUE(ValueOf(window, 3).yes_no);
    const x_date_type date = ValueOf(window, 4).date;
    EXPECT_EQ(std::tuple(date.year, date.month, date.day), std::tuple(1999, 12, 31));
    const x_time_type time = ValueOf(window, 5).time;
    EXPECT_EQ(std::tuple(time.hour, time.minute), std::tuple(9, 30));
    EXPECT_EQ(TextOfField(window, 6), "(503)555-1234");
    EXPECT_EQ(ValueOf(window, 7).num, 123456789);
    EXPECT_EQ(ValueOf(window, 8).num, 2);
    EXPECT_EQ(ValueOf(window, 9).num, 3);
    EXPECT_EQ(TextOfField(window, 10), "Wholesale");
    EXPECT_TRUE(xw_panel_changed(window));
    EXPECT_EQ(user.Beeps(), 0);

    const short second = Display("ask");
    read = {};
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(TextOfField(second, 1), "next");
    xw_cls_window(second);

    // An item without text is one like any other.
    read = {.start_field = 10};
    user.Type("{Right}{Shift+Tab}{Tab}{Home}");
    user.Then([&] {
        Photograph(_xw_get_hwnd(window), "fields");
        user.Type("{F2}");
    });
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(read.button, ButtonId::Ok);
}

// The same keys give the same value however the field is left: by Tab, by a button that asks for no checks,
// or not yet, when the program reads it while the user is in it.
TEST_F(Fields, ANumberCountsAsTypedWhetherOrNotItsFieldWasLeftWithItsChecks)
{
    const short window = Display("all");
    for (const char* leave : {"{Tab}{Esc}", "{Esc}", ""}) {
        x_value_def none{};
        xw_put_field(window, 2, &none);
        xw_read_def read{.start_field = 2};
        user.Type(std::string("1000") + leave);
        if (*leave) {
            xw_rd_panel(&read);
        } else {
            xw_set_active_field(window, 2);
            user.Settle();
        }
        EXPECT_EQ(ValueOf(window, 2).num, 100000) << leave;
        EXPECT_EQ(TextOfField(window, 2), "1,000.00") << leave;
    }
}

// A number too wide for its field is never cut to a smaller one: it shows as stars, and the program reads
// back the number it put until the user types another.
TEST_F(Fields, ANumberTooWideForItsFieldShowsAsStarsAndKeepsItsValue)
{
    const short window = Display("all");
    for (const auto& [number, shown] : {std::pair(1234567890.0, "12,345,678.90"),
                                        {1234567890123.0, "*************"},
                                        {12345678901234567.0, "*************"},
                                        {-1234567890.0, "*************"},
                                        {-123456789.0, "-1,234,567.89"}}) {
        x_value_def value{.num = number};
        xw_put_field(window, 2, &value);
        EXPECT_EQ(TextOfField(window, 2), shown) << number;
        EXPECT_EQ(ValueOf(window, 2).num, number);
    }
    // Passed over, it stays; typed over, it is what was typed.
    for (const auto& [keys, number] : {std::pair("{Tab}{Esc}", 1234567890123.0), {"5{Tab}{Esc}", 500.0}}) {
        x_value_def value{.num = 1234567890123};
        xw_put_field(window, 2, &value);
        xw_read_def read{.start_field = 2};
        user.Type(keys);
        xw_rd_panel(&read);
        EXPECT_EQ(read.type, InputEvent::Button) << keys;
        EXPECT_EQ(ValueOf(window, 2).num, number) << keys;
    }
    // Its stars hold no digits to check: a field that refuses zero takes the number they stand for.
    xw_field_def def{};
    xw_get_field_def(window, 2, &def);
    def.no_zero = 1;
    xw_chg_field(window, 2, &def);
    x_value_def name{};
    CopyText(name.alpha, "Smith & Sons");
    xw_put_field(window, 1, &name);
    x_value_def value{.num = 1234567890123};
    xw_put_field(window, 2, &value);
    short field = 0, position = 0;
    EXPECT_TRUE(xw_edit_panel(window, &field, &position)) << "field " << field;
    EXPECT_EQ(ValueOf(window, 2).num, 1234567890123);
}

// A field of ten digits or more keeps fractions of a cent: the screen shows the cents that a printout of the
// same amount shows, and no minus before an amount that rounds to nothing.
TEST_F(Fields, ANumberShowsTheCentsAndTheSignOfItsPrintedFigure)
{
    const short window = Display("all");
    for (const auto& [number, shown] : {std::pair(123450.5, "1,234.50"),
                                        {-250.5, "-2.50"},
                                        {-251.5, "-2.52"},
                                        {-0.4, ".00"},
                                        {-0.5, ".00"},
                                        {-0.6, "-.01"}}) {
        x_value_def value{.num = number};
        xw_put_field(window, 2, &value);
        EXPECT_EQ(TextOfField(window, 2), shown) << number;
    }
}

TEST_F(Fields, AnInvalidEntryIsExplainedAndKeepsTheUserInItsField)
{
    const struct {
        xw_field_def field;
        const char *typed, *message;
    } cases[] = {
        {{.width = 8, .required = 1}, "", "Required entry"},
        {{.width = 8, .min_characters = 3}, "a b", "Insufficient characters entered."},
        {{.width = 8, .allowed = kLettersAndDigits}, "a b", "Imbedded space not allowed."},
        {{.type = FieldType::Numeric, .width = 8, .is_signed = 1},
         "-1-",
         "Only one plus or minus sign allowed."},
        {{.type = FieldType::Numeric, .width = 8, .decimals = 2}, "1.2.", "Only one decimal point allowed."},
        {{.type = FieldType::Numeric, .width = 6, .decimals = 2},
         "1234.5",
         "Too many digits to left of point."},
        {{.type = FieldType::Numeric, .width = 6, .decimals = 2}, "1234", "Too many digits entered."},
        // Bound to a data file's field of fewer digits than the width holds: 9 with 2 decimals, and 2.
        {{.type = FieldType::Numeric,
          .width = 16,
          .decimals = 2,
          .commas = 1,
          .bound_digits = 9,
          .bound_decimals = 2},
         "99999999.99",
         "Too many digits to left of point."},
        {{.type = FieldType::Numeric, .width = 16, .bound_digits = 2}, "100", "Too many digits entered."},
        {{.type = FieldType::Numeric, .width = 6, .decimals = 2},
         "1.234",
         "Too many digits to right of point."},
        {{.type = FieldType::Numeric, .width = 6, .no_zero = 1}, "0", "Zero entry not allowed."},
        {{.type = FieldType::Numeric, .width = 6, .minimum = 5, .maximum = 9}, "4", "Number too small."},
        {{.type = FieldType::Numeric, .width = 6, .minimum = 5, .maximum = 9}, "10", "Number too large."},
        {{.type = FieldType::Date, .width = 10}, "2/29/1999", "Invalid date"},
        // Two digits of year read back as 1950 to 2049: another century would come back as this one.
        {{.type = FieldType::Date, .width = 8}, "1/1/2099", "Invalid date"},
        {{.type = FieldType::Date, .width = 8}, "1/1/1949", "Invalid date"},
        {{.type = FieldType::Date, .width = 8, .month_year = 1}, "12/1949", "Invalid date"},
        {{.type = FieldType::Time, .width = 5}, "24:00", "Invalid time"},
        {{.type = FieldType::SocialSecurity, .width = 11}, "12345", "Invalid social security number"},
    };
    user.AcknowledgeBoxes();
    for (auto [field, typed, message] : cases) {
        const short window = Display("ask");
        field.row = 3;
        field.column = 3;
        xw_ins_field(window, 1, &field);
        const size_t boxes = user.Boxes().size();
        user.Type(std::string(typed) + "{F2}");
        user.Then([&, message = message] {
            EXPECT_EQ(user.Boxes().size() > boxes ? user.Boxes().back().text : StatusText(), message);
            EXPECT_EQ(xw_active_field(window), 1) << message;
            user.Type("{Esc}");
        });
        xw_read_def read{};
        EXPECT_FALSE(xw_rd_panel(&read)) << message;
        EXPECT_EQ(read.button, ButtonId::Cancel);
        xw_cls_window(window);
    }
}

TEST_F(Fields, AFourDigitYearIsKeptInItsCentury)
{
    const struct {
        short width;
        const char *typed, *shown;
        short year, month, day;
    } cases[] = {
        {8, "1/1/1950", " 1/01/50", 1950, 1, 1},      {8, "2/2/2049", " 2/02/49", 2049, 2, 2},
        {10, "1/1/2099", " 1/01/2099", 2099, 1, 1},   {10, "12/31/1949", "12/31/1949", 1949, 12, 31},
        {10, "2/29/2000", " 2/29/2000", 2000, 2, 29},
    };
    for (const auto& [width, typed, shown, year, month, day] : cases) {
        const short window = Display("ask");
        const xw_field_def field{.type = FieldType::Date, .row = 3, .column = 3, .width = width};
        xw_ins_field(window, 1, &field);
        user.Type(std::string(typed) + "{F2}");
        xw_read_def read{};
        EXPECT_TRUE(xw_rd_panel(&read)) << typed;
        EXPECT_EQ(TextOfField(window, 1), shown) << typed;
        const x_date_type date = ValueOf(window, 1).date;
        EXPECT_EQ(std::tuple(date.year, date.month, date.day), std::tuple(year, month, day)) << typed;
        xw_cls_window(window);
    }
    EXPECT_EQ(user.Beeps(), 0);
}

// A character typed past the end of a full field beeps and goes into no other field, as overtyping does past
// the end: the rest of a year typed whole into a date 8 wide is heard refused, and what fits is its date.
TEST_F(Fields, ACharacterPastAFullFieldBeepsAndGoesNowhere)
{
    const struct {
        const char* typed;
        short year;
    } cases[] = {{"03/16/1962", 2019}, {"{Insert}03/16/1962{Left}7{Insert}", 2017}};
    for (const auto& [typed, year] : cases) {
        const short window = Display("ask");
        const xw_field_def date{.type = FieldType::Date, .row = 3, .column = 3, .width = 8};
        const xw_field_def next{.row = 4, .column = 3, .width = 8};
        xw_ins_field(window, 2, &date);
        xw_ins_field(window, 3, &next);
        xw_set_active_field(window, 2);
        const int heard = user.Beeps();
        user.Type(std::string(typed) + "{Tab}{F2}");
        xw_read_def read{.start_field = 2};
        EXPECT_TRUE(xw_rd_panel(&read)) << typed;
        EXPECT_EQ(user.Beeps() - heard, 2) << typed;
        const x_date_type shown = ValueOf(window, 2).date;
        EXPECT_EQ(std::tuple(shown.year, shown.month, shown.day), std::tuple(year, 3, 16)) << typed;
        EXPECT_EQ(TextOfField(window, 3), "") << typed;
        xw_cls_window(window);
    }
}

// A month and a year are typed as such in a field of any width; one drawn 8 or 10 wide shows them as 5 and
// 7 do, with a year of two digits or of four, and takes a year typed whole as a whole date of its width does.
TEST_F(Fields, AMonthAndAYearAreReadAsTypedInAFieldOfAnyWidth)
{
    const struct {
        short width;
        const char *typed, *shown;
        short year, month;
    } cases[] = {
        {5, "1223", "12/23", 2023, 12},       {5, "5/99", " 5/99", 1999, 5},
        {7, "122023", "12/2023", 2023, 12},   {8, "1223", "12/23", 2023, 12},
        {8, "12/23", "12/23", 2023, 12},      {8, "599", " 5/99", 1999, 5},
        {8, "12/2049", "12/49", 2049, 12},    {8, "51950", " 5/50", 1950, 5},
        {10, "12/2023", "12/2023", 2023, 12}, {10, "122023", "12/2023", 2023, 12},
        {10, "1223", "12/2023", 2023, 12},
    };
    for (const auto& [width, typed, shown, year, month] : cases) {
        const short window = Display("ask");
        const xw_field_def field{
            .type = FieldType::Date, .row = 3, .column = 3, .width = width, .month_year = 1};
        xw_ins_field(window, 1, &field);
        user.Type(std::string(typed) + "{F2}");
        xw_read_def read{};
        EXPECT_TRUE(xw_rd_panel(&read)) << width << " " << typed;
        EXPECT_EQ(TextOfField(window, 1), shown) << width << " " << typed;
        const x_date_type date = ValueOf(window, 1).date;
        EXPECT_EQ(std::tuple(date.year, date.month, date.day), std::tuple(year, month, 0))
            << width << " " << typed;
        xw_cls_window(window);
    }
    EXPECT_EQ(user.Beeps(), 0);
}

// Options changes the date style while a record is shown: the dates on the screen, not typed over, are
// still the dates that were put, a month and a day too (read in the new order, "3/04" would become the
// 4th of March).
TEST_F(Fields, ADateShownBeforeTheDateStyleChangesIsReadAsPut)
{
    const struct {
        short width;
        bool monthYear;
        x_date_type put;
    } cases[] = {
        {5, false, {4, 3, 0}}, {5, true, {4, 0, 2024}}, {8, false, {4, 3, 2024}}, {10, false, {4, 3, 2024}}};
    const auto useStyle = [](short style) {
        xpref_put_string(PrefStore::General, "General", "Date Style", std::to_string(style).c_str());
        xd_read_date_format();
    };
    for (const auto& [width, monthYear, put] : cases) {
        useStyle(DateStyle::MonthDayYearSlash);
        const short window = Display("ask");
        const xw_field_def field{
            .type = FieldType::Date, .row = 3, .column = 3, .width = width, .month_year = monthYear};
        xw_ins_field(window, 1, &field);
        x_value_def value{.date = put};
        xw_put_field(window, 1, &value);
        useStyle(DateStyle::DayMonthYearSlash);
        EXPECT_EQ(ValueOf(window, 1).date, put) << width << " " << TextOfField(window, 1);
        xw_cls_window(window);
    }
}

// A date or a time whose field shows only some of it (two digits of the year, no day, no seconds) is read
// back as it was put while its text stands: a program that writes back what it read would otherwise move a
// birth date of 1949 to 2049. What the user types is read as typed.
TEST_F(Fields, ADateOrTimeShownInPartIsReadBackWholeUntilTypedOver)
{
    constexpr x_date_type kBorn{1, 5, 1949};
    constexpr x_time_type kAt{13, 5, 30, 0};
    const struct {
        xw_field_def field;
        const char* shown;
    } cases[] = {
        {{.type = FieldType::Date, .row = 3, .column = 3, .width = 8}, " 1/05/49"},
        {{.type = FieldType::Date, .row = 3, .column = 3, .width = 5, .month_year = 1}, " 1/49"},
        {{.type = FieldType::Time, .row = 3, .column = 3, .width = 5}, "13:05"},
    };
    for (const auto& [field, shown] : cases) {
        const short window = Display("ask");
        xw_ins_field(window, 1, &field);
        x_value_def put{.date = kBorn, .time = kAt};
        xw_put_field(window, 1, &put);
        EXPECT_EQ(TextOfField(window, 1), shown);
        xw_read_def read{};
        user.Type("{F2}");
        EXPECT_TRUE(xw_rd_panel(&read)) << shown;
        const x_value_def back = ValueOf(window, 1);
        if (field.type == FieldType::Date)
            EXPECT_EQ(std::tuple(back.date.year, back.date.month, back.date.day), std::tuple(1949, 1, 5));
        else
            EXPECT_EQ(std::tuple(back.time.hour, back.time.minute, back.time.second), std::tuple(13, 5, 30));
        xw_cls_window(window);
    }

    const short window = Display("ask");
    xw_ins_field(window, 1, &cases[0].field);
    x_value_def put{.date = kBorn};
    xw_put_field(window, 1, &put);
    user.Type("1/5/97{F2}");
    xw_read_def read{};
    EXPECT_TRUE(xw_rd_panel(&read));
    const x_date_type typed = ValueOf(window, 1).date;
    EXPECT_EQ(std::tuple(typed.year, typed.month, typed.day), std::tuple(1997, 1, 5));
}

// Once the user has typed, pasted or cleared, the text is the user's, read as a blank field would read it,
// even where it comes out as the text that was put: "1/5/49" typed over a date of 1949 means 2049. Undoing
// back to the text put brings its date back; the date a field gives itself on entry is its own.
TEST_F(Fields, ADateTypedOverReadsAsTypedEvenWhereItShowsAsBefore)
{
    new knAction("Paste", 2030);
    new knAction("Undo", 2040);
    new knAction("Redo", 2050);
    SetClipboardText("1/5/49");
    const xw_field_def date{.type = FieldType::Date, .row = 3, .column = 3, .width = 8},
        time{.type = FieldType::Time, .row = 3, .column = 3, .width = 5};
    const struct {
        const xw_field_def& field;
        const char *keys, *read;
    } cases[] = {
        {date, "1/5/49", "2049-1-5"},    {date, "{Backspace}1/5/49", "2049-1-5"},
        {date, "{Ctrl+V}", "2049-1-5"},  {date, "1/5/49{Ctrl+U}{Ctrl+Y}", "2049-1-5"},
        {date, "7{Ctrl+U}", "1949-1-5"}, {date, "{Left}{Backspace}{Ctrl+U}", "1949-1-5"},
        {time, "13:05", "13:05:00"},
    };
    for (const auto& [field, keys, read] : cases) {
        const short window = Display("ask");
        xw_ins_field(window, 1, &field);
        x_value_def put{.date = {1, 5, 1949}, .time = {13, 5, 30, 0}};
        xw_put_field(window, 1, &put);
        user.Type(std::string(keys) + "{F2}");
        xw_read_def reading{};
        EXPECT_TRUE(xw_rd_panel(&reading)) << keys;
        const x_value_def value = ValueOf(window, 1);
        const auto [month, day, year] = value.date;
        const auto [hour, minute, second, hundredths] = value.time;
        EXPECT_EQ(field.type == FieldType::Date ? Format("%d-%d-%d", year, month, day)
                                                : Format("%d:%02d:%02d", hour, minute, second),
                  read)
            << keys;
        xw_cls_window(window);
    }

    // Read before the field gives itself today's date and after, the clock may have passed midnight between.
    x_date_type today{}, later{};
    xd_get_date(&today);
    xw_field_def onEntry = date;
    onEntry.value_on_entry = 1;
    const short window = Display("ask");
    xw_ins_field(window, 1, &onEntry);
    x_value_def put{.date = {today.month, today.day, static_cast<short>(today.year - 100)}};
    xw_put_field(window, 1, &put);
    user.Type("{F2}");
    xw_read_def reading{};
    EXPECT_TRUE(xw_rd_panel(&reading));
    xd_get_date(&later);
    EXPECT_THAT(ValueOf(window, 1).date, testing::AnyOf(today, later));
    xw_cls_window(window);

    // The user's date stays the user's when the field is entered again and when it moves to another field;
    // the next date that the program puts is the program's.
    const short again = Display("ask");
    xw_field_def beside = date;
    beside.column = 14;
    xw_ins_field(again, 1, &date);
    xw_ins_field(again, 2, &beside);
    const x_value_def born{.date = {1, 5, 1949}};
    xw_put_field(again, 1, &born);
    xw_put_field(again, 2, &born);
    user.Type("1/5/49{F2}{Left}{Ctrl+U}{F2}");
    for (int read = 0; read < 2; ++read) {
        reading = {.start_field = 1};
        EXPECT_TRUE(xw_rd_panel(&reading));
    }
    EXPECT_EQ(ValueOf(again, 1).date.year, 2049);
    xw_move_fields(again, 1, 1, 2);
    EXPECT_EQ(ValueOf(again, 2).date.year, 2049);
    xw_put_field(again, 1, &born);
    EXPECT_EQ(ValueOf(again, 1).date.year, 1949);
}

// A field that shows two digits of the year knows whether the user typed it whole: 1/3/2030 and 1/3/30 both
// show as 1/03/30 once the field is left. It still knows once the field is entered and left again, or an edit
// there is undone or redone, and no longer once the user types two digits or the program puts a date.
TEST_F(Fields, AYearTypedWholeIsKnownAfterItsFieldShowsTwoDigitsOfIt)
{
    new knAction("Undo", 2040);
    new knAction("Redo", 2050);
    const xw_field_def date{.type = FieldType::Date, .row = 3, .column = 3, .width = 8},
        wide{.type = FieldType::Date, .row = 3, .column = 3, .width = 10},
        monthYear{.type = FieldType::Date, .row = 3, .column = 3, .width = 8, .month_year = 1};
    const struct {
        const xw_field_def& field;
        const char* keys;
        bool whole;
    } cases[] = {
        {date, "1/3/2030", true},
        {date, "1/3/30", false},
        {date, "010330", false},
        {date, "1/3/2030{F2}{Left}", true},
        {date, "1/3/2030{F2}1/3/30", false},
        {date, "1/3/2030{F2}5{Ctrl+U}", true},
        {date, "1/3/2030{F2}{Left}{Shift+Right}0{Backspace}{Ctrl+U}", true},
        {date, "1/3/2030{F2}{Left}{Backspace}{Ctrl+U}{Ctrl+U}{Ctrl+Y}", true},
        {date, "1/3/0030", false},
        {date, "", false},
        {wide, "1/3/2030", false},
        {monthYear, "1/2030", true},
        {monthYear, "1/30", false},
    };
    for (const auto& [field, keys, whole] : cases) {
        const short window = Display("ask");
        xw_ins_field(window, 1, &field);
        const x_value_def born{.date = {1, 2, 1930}};
        xw_put_field(window, 1, &born);
        user.Type(std::string(keys) + "{F2}");
        // One read for each {F2}, typed and added.
        const std::string typed(keys);
        int reads = 1;
        for (size_t at = typed.find("{F2}"); at != std::string::npos; at = typed.find("{F2}", at + 1))
            ++reads;
        for (int read = 0; read < reads; ++read) {
            xw_read_def reading{.start_field = 1};
            EXPECT_TRUE(xw_rd_panel(&reading)) << keys;
        }
        EXPECT_EQ(screen::TypedTheWholeYear(window, 1), whole) << keys;
        EXPECT_EQ(ValueOf(window, 1).date.year, *keys ? 2030 : 1930) << keys;
        xw_put_field(window, 1, &born);
        EXPECT_FALSE(screen::TypedTheWholeYear(window, 1)) << keys;
        xw_cls_window(window);
    }
}

TEST_F(Fields, TheEditActionsWorkOnTheActiveField)
{
    auto *cut = new knAction("Cut", 2010), *copy = new knAction("Copy", 2020),
         *paste = new knAction("Paste", 2030), *undo = new knAction("Undo", 2040),
         *redo = new knAction("Redo", 2050);
    const short window = Display("text");
    PutText(window, 1, "12x");
    PutText(window, 3, "secret");
    PutText(window, 4, "fixed");
    const auto enter = [&](short field) {
        xw_set_active_field(window, field);
        user.Settle();
    };
    enter(1);
    ASSERT_TRUE(cut->IsEnabled());
    cut->Invoke();
    EXPECT_EQ(TextOfField(window, 1), "");
    undo->Invoke();
    EXPECT_EQ(TextOfField(window, 1), "12x");
    redo->Invoke();
    EXPECT_EQ(TextOfField(window, 1), "");

    enter(3);
    copy->Invoke();
    cut->Invoke();
    EXPECT_EQ(GetClipboardText(), "12x") << "a password never reaches the clipboard";
    EXPECT_EQ(TextOfField(window, 3), "secret");

    enter(4);
    paste->Invoke();
    cut->Invoke();
    EXPECT_EQ(TextOfField(window, 4), "fixed");

    SetClipboardText("12x");
    enter(5);
    user.Type("one{Enter}{Ctrl+V}");
    user.Settle();
    EXPECT_EQ(TextOfField(window, 5), "one\r12x");
    Photograph(_xw_get_hwnd(window), "texts");

    enter(2);
    paste->Invoke();
    short field = 0, position = 0;
    EXPECT_FALSE(xw_edit_panel(window, &field, &position)) << "pasted text is validated too";
    EXPECT_EQ(std::pair(field, position), (std::pair<short, short>(2, 3)));
}

// What does not fit is not pasted, and the user hears so, as when typing past the end.
TEST_F(Fields, APasteCutAtTheFieldsWidthBeeps)
{
    auto* paste = new knAction("Paste", 2030);
    const short window = Display("ask");
    const xw_field_def field{.row = 3, .column = 3, .width = 10};
    xw_ins_field(window, 1, &field);
    const struct {
        const char *before, *pasted, *after;
        int beeps;
    } cases[] = {
        {"", "Smith & Co", "Smith & Co", 0},
        {"", "GB123456789012", "GB12345678", 1},
        {"GB", "123456789012", "GB12345678", 1},
        {"GB12345678", "9", "GB12345678", 1},
    };
    for (const auto [before, pasted, after, beeps] : cases) {
        PutText(window, 1, before);
        xw_set_active_field(window, 1);
        user.Settle();
        xw_move_entry_cursor(window, 1, INT16_MAX);
        SetClipboardText(pasted);
        const int heard = user.Beeps();
        paste->Invoke();
        EXPECT_EQ(TextOfField(window, 1), after) << pasted;
        EXPECT_EQ(user.Beeps() - heard, beeps) << pasted;
    }
}

// A field of capitals holds capitals however its letters came: a code pasted in small letters would be
// stored as another code than the one typed.
TEST_F(Fields, APasteIntoAFieldOfCapitalsGoesInInCapitals)
{
    auto* paste = new knAction("Paste", 2030);
    const short window = Display("ask");
    const xw_field_def field{.row = 3, .column = 3, .width = 12, .capitals = 1};
    xw_ins_field(window, 1, &field);
    xw_set_active_field(window, 1);
    user.Settle();
    SetClipboardText("zo1 m\xFCller");
    paste->Invoke();
    EXPECT_EQ(TextOfField(window, 1), "ZO1 M\xDCLLER");
}

// A letter that the code page lacks is refused as any character that a field refuses: with a beep and a word
// in the status line, and the rest of what was typed goes in.
TEST_F(Fields, ALetterTheCodePageLacksIsRefusedAloud)
{
    const short window = Display("ask");
    const xw_field_def field{.row = 3, .column = 3, .width = 20};
    xw_ins_field(window, 1, &field);
    TypeLettersTheCodePageLacks(" Sp. z o.o.{F2}");
    xw_read_def read{};
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(TextOfField(window, 1), "\xF3"
                                      "d Sp. z o.o.");
}

TEST_F(Fields, TypingSurvivesAGetAndChangesToOtherFields)
{
    const short window = Display("text");
    xw_set_active_field(window, 2);
    xw_set_active_field(window, 1);
    user.Type("a ");
    user.Settle();
    EXPECT_EQ(TextOfField(window, 1), "a");
    xw_del_field(window, 3);
    const xw_field_def added{.row = 1, .column = 1, .width = 9};
    xw_ins_field(window, 1, &added);
    user.Type("b");
    user.Settle();
    EXPECT_EQ(xw_active_field(window), 2);
    EXPECT_EQ(TextOfField(window, 2), "a b");
}

// A program that writes back what it read at each change, and shows it, leaves the typing as it was: the
// blank typed between two words is still there when the second comes. One that writes another text has the
// user go on in that, and it shows in the field at once.
TEST_F(Fields, TypingSurvivesAProgramWritingBackWhatItRead)
{
    const struct {
        bool shows, capitals;
        const char* after;
    } cases[] = {{false, false, "a b"}, {true, false, "a b"}, {true, true, "A B"}};
    for (const auto [shows, capitals, after] : cases) {
        const short window = Display("text");
        answer = [&](const Told& told) {
            if (told.message != WindowMessage::FieldChanged || told.a1 != 1)
                return 1;
            x_value_def value = ValueOf(window, 1);
            if (shows)
                PutText(window, 1, capitals ? ToUpper(value.alpha) : value.alpha);
            else
                xw_put_field(window, 1, &value);
            return 1;
        };
        user.Type("a b");
        std::string shown;
        user.Then([&] {
            shown = GetWindowText(GetDlgItem(_xw_get_hwnd(window), 100));
            user.Type("{F2}");
        });
        xw_read_def read{};
        EXPECT_TRUE(xw_rd_panel(&read));
        EXPECT_EQ(TextOfField(window, 1), after) << shows << capitals;
        EXPECT_EQ(shown, after) << "while the user is in the field" << capitals;
        xw_cls_window(window);
    }
}

// A date that the program puts while the user is in its field is the program's, as it would be anywhere else,
// even where it shows as the one typed; undoing back to it finds it so.
TEST_F(Fields, ADatePutWhileTheUserIsInItsFieldIsTheProgramsToUndoBackTo)
{
    new knAction("Undo", 2040);
    const short window = Display("ask");
    const xw_field_def date{.type = FieldType::Date, .row = 3, .column = 3, .width = 8};
    xw_ins_field(window, 1, &date);
    answer = [&](const Told& told) {
        if (told.message == WindowMessage::FieldChanged && TextOfField(window, 1) == " 1/05/49") {
            const x_value_def born{.date = {1, 5, 1949}};
            xw_put_field(window, 1, &born);
        }
        return 1;
    };
    user.Type(" 1/05/49{Left}{Backspace}{Ctrl+U}{F2}");
    xw_read_def read{};
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(TextOfField(window, 1), " 1/05/49");
    EXPECT_EQ(ValueOf(window, 1).date.year, 1949);
}

TEST_F(Fields, KeyFormatsShapeFieldsAndFillCustomLists)
{
    constexpr short kTerritory = 21;
    PutFile(knPath::Miscellaneous("kn.fld"), " 21    sales territory A   10  4 R U Y Y Y Y C,B,C\r\n");
    x_load_knfield_table();
    const short window = Display("all");
    xk_set_field(kTerritory, 0, 1, window);
    xw_field_def name;
    xw_get_field_def(window, 1, &name);
    EXPECT_TRUE(name.capitals && name.right_justify);
    EXPECT_EQ(name.text_length, 4);

    FillClasses(window);
    xk_set_field(kTerritory, 0, 10, window);
    EXPECT_EQ(xw_num_combo_items(window, 10), 2);
    EXPECT_EQ(TextOfField(window, 10), "C");
    x_value_def retired{.alpha = "Z"};
    EXPECT_TRUE(xk_custom_list_put_field(window, 10, kTerritory, &retired));
    EXPECT_EQ(ValueOf(window, 10).num, 3);
    // The value as it stands is chosen before an item that differs from it only in the case of its letters.
    for (const auto& [list, text, item] : {std::tuple{"b,b,B", "b", 1},
                                           {"b,b,B", "B", 2},
                                           {"Zo\xEB,Zo\xEB,ZO\xCB", "Zo\xEB", 1},
                                           {"Zo\xEB,Zo\xEB,ZO\xCB", "zo\xEB", 2}}) {
        xc_put_custom_list(kTerritory, list);
        xk_set_field(kTerritory, 0, 10, window);
        x_value_def value{};
        CopyText(value.alpha, text);
        EXPECT_FALSE(xk_custom_list_put_field(window, 10, kTerritory, &value)) << list;
        EXPECT_EQ(ValueOf(window, 10).num, item) << list << " " << text;
    }
    xc_put_custom_list(kTerritory, "");

    user.AnswerBox(IDNO);
    EXPECT_EQ(xw_wr_message(window, 1, "Smith"), Answer::No);
    user.AcknowledgeBoxes();
    xw_wr_message(window, MessageKind::Warning, "%21 unknown: no such %21.");
    EXPECT_EQ(user.Boxes()[0].text, "Delete Smith?");
    EXPECT_EQ(user.Boxes()[1].text, "Sales territory unknown: no such sales territory.");
}

// A box that its panel sorts shows the list's default chosen, whatever place the sorting gives it; a default
// that the list does not offer, the first item.
TEST_F(Fields, ASortedBoxOfACustomListShowsItsDefault)
{
    constexpr short kTerritory = 21;
    PutFile(knPath::Miscellaneous("kn.fld"), " 21    sales territory A   10  4 R U Y Y Y Y C,B,C\r\n");
    x_load_knfield_table();
    const short window = Display("ask");
    const xw_field_def sorted{.type = FieldType::Combo,
                              .row = 3,
                              .column = 3,
                              .width = 10,
                              .lines = 4,
                              .sorted = 1,
                              .drop_down = 1};
    xw_ins_field(window, 1, &sorted);
    for (const auto& [list, shown] : {std::pair{"South,North,South,East", "South"},
                                      {"East,North,South,East", "East"},
                                      {"West,North,South,East", "East"}}) {
        xc_put_custom_list(kTerritory, list);
        xk_set_field(kTerritory, 0, 1, window);
        EXPECT_EQ(TextOfField(window, 1), shown) << list;
    }
    xc_put_custom_list(kTerritory, "");
}

// A combo box holds 999 items. A company's list of more, as another program may have stored it, offers its
// first 999 values, and a record's value that the full box lacks is not added to it, rather than ending the
// program.
TEST_F(Fields, ACustomListOffersNoMoreValuesThanAComboHolds)
{
    constexpr short kTerritory = 21;
    PutFile(knPath::Miscellaneous("kn.fld"), " 21    sales territory A   10  4 R U Y Y Y Y C,B,C\r\n");
    x_load_knfield_table();
    const short window = Display("all");
    std::string list = "v1000";
    for (int n = 1; n <= 1000; ++n)
        list += ",v" + std::to_string(n);
    xc_put_custom_list(kTerritory, list.c_str());
    xk_set_field(kTerritory, 0, 10, window);
    EXPECT_EQ(xw_num_combo_items(window, 10), 999);
    EXPECT_EQ(TextOfField(window, 10), "v1");

    // A full box has no room for a record's value that it does not offer: nothing is chosen.
    x_value_def retired{.alpha = "Z"};
    EXPECT_FALSE(xk_custom_list_put_field(window, 10, kTerritory, &retired));
    EXPECT_EQ(xw_num_combo_items(window, 10), 999);
    EXPECT_EQ(ValueOf(window, 10).num, 0);
    x_value_def offered{.alpha = "v999"};
    EXPECT_FALSE(xk_custom_list_put_field(window, 10, kTerritory, &offered));
    EXPECT_EQ(TextOfField(window, 10), "v999");
    xc_put_custom_list(kTerritory, "");
}

} // namespace
} // namespace kn::test
