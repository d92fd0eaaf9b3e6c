/*
 * Drives a grid by keys, clicks, drags and scroll messages, and checks the fields, columns and
 * places that result. A test builds a Ledger on its own fixture; the ledger has columns 1 to 3, so
 * added ones start at 4. Where keys or the mouse are used, Settle comes before the checks so that
 * the input has taken effect. In the left and body windows row 1 holds the headings, so grid row n
 * is window row n + 1.
 */
#include "tests/screen/ledger.h"
#include "tests/support/data_file.h"

namespace kn::test {
namespace {

using Grids = Screens;
using testing::ElementsAre;

TEST_F(Grids, RowsAreAddedScrolledAndCarriedForward)
{
    Ledger ledger(*this);
    user.Type("1000{Enter}Rent{Enter}950{Enter}2000{Enter}Wages{Enter}1200.5{Enter}");
    // A click on the Description heading makes new rows repeat the description and entry skip it:
    // from here a row takes just an account and an amount.
    ClickCell(ledger.body, 1, 6);
    user.Type("3000{Enter}7{Enter}4000{Enter}8{Enter}5000{Enter}9.00");
    user.Settle();
    Photograph(frame->m_hWnd, "grid");

    // Five records in four rows push the first out at the top. Amounts are in hundredths, so 950
    // reads 95000 and 1200.5 reads 120050.
    EXPECT_THAT(ledger.above, ElementsAre(Ledger::Record{"1000", "Rent", "95000"}));
    EXPECT_EQ(ledger.Shown(1, Ledger::Amount), "120050");
    EXPECT_EQ(ledger.Shown(4, Ledger::Account), "5000");
    EXPECT_EQ(ledger.Shown(4, Ledger::Description), "Wages");
    EXPECT_EQ(ledger.Shown(4, Ledger::Amount), "900");

    // Three steps lead from row 4 to row 1; the fourth scrolls the first record back in, which
    // pushes 5000 out at the bottom.
    user.Type("{Up}{Up}{Up}{Up}");
    user.Settle();
    EXPECT_EQ(ledger.Shown(1, Ledger::Description), "Rent");
    EXPECT_EQ(ledger.Shown(4, Ledger::Account), "4000");

    // Window row 3 is grid row 2, holding 2000; the click lands past the digits, so the 1 is added
    // at the end.
    ClickCell(ledger.left, 3, 8);
    user.Type("1");
    user.Settle();
    EXPECT_EQ(ledger.Shown(2, Ledger::Account), "20001");
}

// Each cell is filled as the file gives the field, and taken back to be stored.
TEST_F(Grids, CellsShowTheFieldsOfARecordAsTheFileGivesThemAndGiveThemBack)
{
    InstallDictionary("tsc.dct", R"(dictionary TS C 1.0.0 "Clients"
record "client" "client code" id=1
  field CODE   "Code"   alpha 6 key
  field NAME   "Name"   alpha 30
  field REMARK "Remark" alpha 200 long
)");
    const DataFile file = DataFile::Create(R"(C:\clients.tsc)", "tsc.dct");
    const std::string remark =
        "Pays in full, but late: ask M\xFCller in accounts first, then Zo\xEB, never the desk.";
    file.Add(1, {{"CODE", "A1"}, {"NAME", "M\xFCller & Zo\xEB"}, {"REMARK", remark}});
    Ledger ledger(*this);
    const struct {
        const char* field;
        short textLength;
    } cells[] = {{"NAME", 30}, {"NAME", 100}, {"REMARK", 200}};
    for (short number = 4; const auto& cell : cells) {
        const xg_column_def column{.field = {.width = 14, .text_length = cell.textLength},
                                   .heading_1 = "More"};
        xg_ins_column(ledger.grid, number++, &column);
    }
    for (short number = 4; const auto& cell : cells) {
        x_value_def value{};
        xio_get_field(file, 0, file.Field(cell.field), &value);
        xg_put_field(ledger.grid, number, &value);
        const std::string shown = TextOfField(ledger.body, xg_field_num(ledger.grid, 1, number++));
        EXPECT_EQ(shown, file.Get(cell.field)) << cell.field << " in " << cell.textLength;
    }
    for (short number = 4; const auto& cell : cells) {
        const std::string stored = file.Get(cell.field);
        // The field is emptied first, so that the stored text can come back only from the grid.
        file.Put({{cell.field, ""}});
        x_value_def value{};
        xg_get_field(ledger.grid, number++, &value);
        xio_put_field(file, 0, file.Field(cell.field), &value);
        EXPECT_EQ(file.Get(cell.field), stored) << cell.field << " from " << cell.textLength;
    }
}

// A column widens on leaving to the whole text typed, in a column of more than 80 characters too.
TEST_F(Grids, AColumnWidensToTheTextTypedIntoIt)
{
    Ledger ledger(*this);
    const struct {
        short textLength;
        std::string typed;
    } cells[] = {{40, std::string(30, 'n')}, {120, std::string(100, 'n')}};
    // The first three entries lead to column 4. The {Enter} after a text matters, as it makes the
    // user leave the column.
    std::string keys = "1{Enter}a{Enter}5{Enter}";
    for (short number = 4; const auto& cell : cells) {
        const xg_column_def column{
            .field = {.width = 10, .text_length = cell.textLength}, .max_width = 127, .heading_1 = "Note"};
        xg_ins_column(ledger.grid, number++, &column);
        keys += cell.typed + "{Enter}";
    }
    user.Type(keys);
    user.Settle();
    for (short number = 4; const auto& cell : cells) {
        // Half the measured length, rounded up: 61 would give 31.
        const auto wanted = static_cast<short>((xw_string_length(0, cell.typed.c_str()) + 1) / 2);
        xg_column_def column;
        xg_get_column_def(ledger.grid, number++, &column);
        EXPECT_EQ(column.width, wanted) << cell.typed.size() << " characters";
        EXPECT_EQ(column.field.width, wanted) << cell.typed.size() << " characters";
    }
}

TEST_F(Grids, ASeparatorIsDraggedWithinTheColumnsLimits)
{
    Ledger ledger(*this);
    user.Type("1000{Enter}Rent{Enter}950");
    const auto width = [&] {
        xg_column_def column;
        xg_get_column_def(ledger.grid, Ledger::Description, &column);
        return column.width;
    };
    const auto drag = [&](int cells) {
        // Description starts at cell 2 of the body, so at a width of 18 its separator is at cell
        // 20. The width is read anew, as an earlier drag has moved the separator.
        const auto separator = static_cast<short>(width() + 2);
        user.Drag(_xw_get_hwnd(ledger.body), MiddleOfCell(ledger.body, 1, separator),
                  MiddleOfCell(ledger.body, 1, separator + cells));
        user.Settle();
    };
    const short before = width();
    drag(+3);
    EXPECT_EQ(width(), before + 3);
    // 21 + 11 would be 32, but the column's max_width is 30.
    drag(+11);
    EXPECT_EQ(width(), 30);
    // The user is still at the end of 950 in Amount, so the 1 makes it 9501, or 950100 in
    // hundredths.
    user.Type("1{Enter}");
    user.Settle();
    EXPECT_EQ(ledger.Shown(1, Ledger::Description), "Rent");
    EXPECT_EQ(ledger.Shown(1, Ledger::Amount), "950100");
}

TEST_F(Grids, DeletedRowsCloseUpOrDown)
{
    Ledger ledger(*this);
    user.Type("1{Enter}a{Enter}{Enter}2{Enter}b{Enter}{Enter}3{Enter}c{Up}");
    user.Settle();
    const auto rows = [&] {
        std::string text;
        for (short row = 1; row <= Ledger::kRows; ++row)
            text += ledger.Shown(row, Ledger::Account) + ledger.Shown(row, Ledger::Description) + "|";
        return text;
    };
    xg_delete_row(ledger.grid, RowDeletion::CloseUpAndDisable);
    xg_set_active_field(ledger.grid);
    user.Type("x");
    user.Settle();
    // {Up} had put the user in row 2, which was deleted. Row 3 has moved up into its place, and x
    // has replaced its c.
    EXPECT_EQ(rows(), "1a|3x|||");
    EXPECT_EQ(xg_last_row(ledger.grid), 2);

    // The user is in row 2, so 3x goes, 1a moves down into its place and row 1 becomes empty.
    // Window row 2, clicked next, is that empty row.
    xg_delete_row(ledger.grid, RowDeletion::CloseDown);
    xg_set_active_field(ledger.grid);
    ClickCell(ledger.body, 2, 5);
    user.Type("top");
    user.Settle();
    EXPECT_EQ(rows(), "top|1a|||");
}

TEST_F(Grids, ColumnsComeAndGoAroundTheUser)
{
    Ledger ledger(*this);
    user.Type("1{Enter}a{Enter}5{Enter}2{Enter}Wa");
    user.Settle();
    // Wa is still being typed: changing the columns around it must leave the text so far, which g
    // and es complete to Wages.
    xg_disable_column(ledger.grid, Ledger::Amount);
    user.Type("g");
    user.Settle();
    xg_enable_column(ledger.grid, Ledger::Amount);
    const xg_column_def more[] = {
        {.field = {.type = FieldType::YesNo, .width = 1}, .width = 5, .heading_1 = "Paid"},
        {.field = {.type = FieldType::Combo, .width = 12, .lines = 3}, .heading_1 = "Method"},
    };
    for (short number = 4; const xg_column_def& column : more)
        xg_ins_column(ledger.grid, number++, &column);
    xw_ins_combo(ledger.body, xg_field_num(ledger.grid, 2, 5), 1, "Cash");
    user.Type("es{Tab}7{Tab}{Space}{Tab}c");
    user.Settle();
    Photograph(frame->m_hWnd, "columns");
    EXPECT_EQ(ledger.Shown(2, Ledger::Description), "Wages");
    EXPECT_EQ(xg_get_field(ledger.grid, 4, nullptr), 1);
    EXPECT_EQ(xg_get_field(ledger.grid, 5, nullptr), 1);
    short row, column;
    xw_get_origin(ledger.body, &row, &column);
    EXPECT_GT(column, 1);

    // Column 5 goes first, as removing Description moves the later ones down by one: Amount
    // becomes 2 and Paid 3. {Space} then takes Paid from 1 back to 0.
    xg_del_column(ledger.grid, 5);
    xg_del_column(ledger.grid, Ledger::Description);
    xg_set_active_field(ledger.grid);
    user.Type("{Space}");
    user.Settle();
    x_value_def amount{};
    xg_get_field(ledger.grid, 2, &amount);
    EXPECT_EQ(amount.num, 700);
    EXPECT_EQ(xg_get_field(ledger.grid, 3, nullptr), 0);

    xg_terminate(ledger.grid);
    EXPECT_EQ(xw_num_fields(ledger.left) + xw_num_fields(ledger.body), 0);
}

TEST_F(Grids, TheBodyScrollsSidewaysAndTakesTheUserAlong)
{
    Ledger ledger(*this);
    for (short number = 4; number <= 6; ++number) {
        const xg_column_def column{.field = {.width = 14}, .heading_1 = "More"};
        xg_ins_column(ledger.grid, number, &column);
    }
    user.Type("1{Enter}");
    user.Settle();
    const auto after = [&](WORD action, WORD position = 0) {
        SendMessage(_xw_get_hwnd(ledger.body), WM_HSCROLL, MAKELONG(action, position));
        short row, origin;
        xw_get_origin(ledger.body, &row, &origin);
        xg_def place;
        xg_get_def(ledger.grid, &place);
        return std::pair<int, int>(origin, place.column);
    };
    // Description takes cells 2 to 19, Amount 21 to 30 and the added columns 32 to 45, 47 to 60
    // and 62 to 75, with 36 cells in view. The user moves to the nearest column shown whole: from
    // origin 20 that is Amount, column 3. Position 100 is held to 41, where column 5 is the first
    // whole one. Back at 20 the last whole one is 4, and at 1 it is 3.
    EXPECT_EQ(after(SB_LINEDOWN), std::pair(20, 3));
    EXPECT_EQ(after(SB_THUMBPOSITION, 100), std::pair(41, 5));
    EXPECT_EQ(after(SB_PAGEUP), std::pair(20, 4));
    EXPECT_EQ(after(SB_LINEUP), std::pair(1, 3));
}

TEST_F(Grids, TheBodyFollowsTheWidthOfTheHeadingWindow)
{
    Ledger ledger(*this);
    const auto columns = [](short window) {
        xw_wind_def definition;
        xw_get_window_def(window, &definition);
        return definition.columns;
    };
    const auto resize = [&](int cells) {
        const HWND heading = _xw_get_hwnd(ledger.heading);
        user.Resize(heading, {cells * _xw_cell_width(), GetClientRect(heading).bottom});
        user.Settle();
        EXPECT_TRUE(xg_resize_grid(ledger.grid, 12));
        return std::pair<int, int>(columns(ledger.heading), columns(ledger.body));
    };
    EXPECT_FALSE(xg_resize_grid(ledger.grid, 12));
    // The heading window is 14 cells wider than the body, so 34 leaves 20. At 20 the body keeps
    // the minimum of 12 passed in, and the heading grows to 26. At 60 the body stops at 31: the 18
    // and 10 cells of its columns and 3 around them.
    EXPECT_EQ(resize(34), std::pair(34, 20));
    EXPECT_EQ(resize(20), std::pair(26, 12));
    EXPECT_EQ(resize(60), std::pair(60, 31));
}

} // namespace
} // namespace kn::test
