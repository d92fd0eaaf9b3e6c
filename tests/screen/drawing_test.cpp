/*
 * Draws texts, colours, lines, boxes, icons and fields in a window and checks them by what can be
 * read back: a row's text, a pixel's colour, an icon's number or a control found by its label. The
 * steps of a test build on one another, as later ones scroll, invert or clear what earlier ones
 * drew.
 */
#include "screen/input.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

class Drawing : public Screens {
protected:
    // The window member is declared further down but is initialised before this body runs, so the
    // refresh finds it open.
    Drawing() { xw_refresh(); }

    std::string Row(short row) const
    {
        // Room for the 12 characters asked for and the closing zero.
        char text[13];
        xw_get_alpha(window, row, 1, 12, text);
        return std::string(TrimRight(text, " "));
    }

    COLORREF ColourAt(short row, short column)
    {
        // Painting has to be done before the pixel is read, or the colour could be the one from
        // before the last change.
        user.Settle();
        return user.Pixel(_xw_get_hwnd(window), MiddleOfCell(window, row, column));
    }

    const short window = Open({.rows = 12, .columns = 50, .popup = 1});
};

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kCyan = RGB(0, 255, 255);

TEST_F(Drawing, AScrolledPartTakesItsTextsColoursLinesAndFieldsAlong)
{
    // Taken while the window is empty, to compare with cells that have been cleared or left
    // behind.
    const COLORREF blank = ColourAt(1, 1);
    xw_wr_string(window, 1, 1, TextKind::Left, 0, 0, "covered");
    xw_wr_string(window, 2, 1, TextKind::Left, 0, 0, "Total");
    xw_wr_string(window, 0, 0, TextKind::Continued, 0, FontFlag::Bold, " due");
    xw_color_part(window, 3, 3, 2, 5, Attribute::OnBright | Attribute::OnRed);
    // Places of lines count half cells: 7 is the middle of row 4, the point that ColourAt(4, 3)
    // reads.
    xw_draw_line(window, 7, 2, 7, 20, LineStyle::Solid, Attribute::Bright | Attribute::Blue, 0, 0);
    for (const short row : {1, 5}) {
        const xw_field_def field{.row = row, .column = 20, .width = 5};
        xw_ins_field(window, 1, &field);
    }
    EXPECT_EQ(ColourAt(3, 3), kRed);
    EXPECT_EQ(ColourAt(4, 3), kBlue);

    // Rows 2 to 10 go up by one and replace what row 1 held: "covered" and the field there are
    // gone, and the field of row 5 is now in row 4.
    xw_scroll_part(window, 2, 10, 1, 50, 1, 0, 0);
    EXPECT_EQ(Row(1), "Total due");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(ColourAt(2, 3), kRed);
    EXPECT_EQ(ColourAt(3, 3), kBlue);
    EXPECT_EQ(ColourAt(4, 3), blank);
    ASSERT_EQ(xw_num_fields(window), 1);
    xw_field_def field;
    xw_get_field_def(window, 1, &field);
    EXPECT_EQ(field.row, 4);

    // Here -2 moves columns 1 to 12 to the right by two. The red of columns 2 to 5 then covers 4
    // to 7, so column 6 lies within it.
    xw_scroll_part(window, 1, 3, 1, 12, 0, -2, 0);
    EXPECT_EQ(Row(1), "  Total due");
    // Inverting turns 255, 0, 0 into 0, 255, 255, which is kCyan; doing it a second time brings
    // the red back.
    xw_invert_part(window, 2, 2, 6, 6);
    EXPECT_EQ(ColourAt(2, 6), kCyan);
    xw_set_origin(window, 2, 3);
    EXPECT_EQ(ColourAt(2, 6), kCyan);
    xw_invert_part(window, 2, 2, 6, 6);
    EXPECT_EQ(ColourAt(2, 6), kRed);
    xw_clr_window(window);
    EXPECT_EQ(ColourAt(2, 6), blank);
    EXPECT_EQ(ColourAt(3, 6), blank);
}

TEST_F(Drawing, BoxesAndIconsAreFoundAgainByTheirPlace)
{
    xw_draw_group_box(window, 1, 2, 9, 40, "Terms");
    xw_draw_inset_box(window, 12, 2, 18, 20);
    xw_draw_outset_box(window, 12, 24, 18, 40);
    xw_draw_box(window, 1, 44, 9, 90, LineStyle::Dotted, 0, LineLayer::OverText, 0);
    for (short flags = 0; const short row : {2, 3, 4})
        xw_wr_string(window, row, 26, row - 1, Attribute::Blue, flags += 2, "Aligned text");
    for (short number = 1; number <= 6; ++number)
        EXPECT_EQ(xw_draw_icon(window, 14, 40 + 9 * number, 14999 + number, 0, 0), number);
    user.Settle();
    Photograph(_xw_get_hwnd(window), "drawing");

    // A new icon gets the lowest free number: 2 after this, and 1 once the whole window has been
    // cleared.
    xw_clr_icon(window, 2);
    EXPECT_EQ(xw_draw_icon(window, 20, 50, 15000, 0, 0), 2);
    // A group box is addressed by the same four numbers it was drawn with, so they have to match
    // those above.
    xw_chg_group_box_title(window, 1, 2, 9, 40, "Credit");
    xw_disable_group_box(window, 1, 2, 9, 40);
    ASSERT_TRUE(user.Find("Credit"));
    EXPECT_FALSE(IsWindowEnabled(user.Find("Credit")));
    xw_clr_part(window, 1, 12, 1, 50, 0);
    EXPECT_FALSE(user.Find("Credit"));
    EXPECT_EQ(xw_draw_icon(window, 20, 50, 15000, 0, 0), 1);
}

TEST_F(Drawing, CharactersGoToTheTextCursor)
{
    xw_move_cursor(window, 2, 3);
    xw_on_cursor(window);
    // Each character goes in at the cursor and moves it on by one column, from 3 to 5 after both.
    for (const char c : {'o', 'k'})
        xw_wr_char(window, Attribute::Red, 0, c);
    user.Settle();
    short row, column, shown;
    xw_get_cursor(window, &row, &column, &shown);
    EXPECT_EQ(std::tuple(row, column, shown), std::tuple(2, 5, 1));
    EXPECT_EQ(Row(2), "  ok");
    EXPECT_EQ(xw_get_color(window, 2, 4), Attribute::Red);

    // With the keyboard disabled, a key only beeps and is not reported to the window.
    xw_disable_keyboard(window);
    user.Type("a");
    user.Settle();
    EXPECT_TRUE(Heard(window, {InputEvent::Key}).empty());
    EXPECT_EQ(user.Beeps(), 1);
}

} // namespace
} // namespace kn::test
