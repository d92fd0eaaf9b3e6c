/*
 * Queues keys and clicks through user, then starts a read that works them off, and checks the
 * field, value or event on which it ended. The input has to be queued first because a read does
 * not return until something ends it; tests that edit without a read call user.Settle() instead.
 * The handler in answer plays the program's part: it is given each message as it comes and can
 * return 0 to swallow it. Messages are also kept in told, to be looked at afterwards.
 */
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

using Reads = Screens;

TEST_F(Reads, ASwallowedButtonEndsNothingEvenAfterAPopup)
{
    const short window = Display("all");
    answer = [&](const Told& told) {
        // Only button 11 is swallowed, after a popup has come and gone. The read must then carry
        // on in the same field, so that Smith still lands in field 1 and F2 is what ends it.
        if (told.message != InputEvent::Button || told.a3 != 11)
            return 1;
        xw_cls_window(Display("ask"));
        return 0;
    };
    user.Type("{Alt+F}Smith{F2}");
    xw_read_def read{};
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(read.button, ButtonId::Ok);
    EXPECT_EQ(TextOfField(window, 1), "Smith");
}

TEST_F(Reads, TypingGoesOnWhereTheLastReadEnded)
{
    const short window = Display("text");
    user.Type("Smi{F2}th{F2}");
    xw_read_def read{};
    xw_rd_panel(&read);
    // The first read ends after "Smi". Handing back both the field and the position it ended at
    // makes the second read put "th" behind those letters.
    read.start_field = read.left_field;
    read.cursor = read.position;
    xw_rd_panel(&read);
    EXPECT_EQ(TextOfField(window, 1), "Smith");
}

TEST_F(Reads, AClickBeyondTheRangeComesBackToTheBadFieldWithItsComplaint)
{
    const short window = Display("all");
    xw_read_def read{.start_field = 2};
    // The read covers fields 1 and 2 and starts in 2, so field 1 has not been visited. Clicking
    // outside the range has the fields checked, and the empty field 1 takes the focus with its
    // complaint.
    user.Then([&] { ClickCell(window, 4, 16); });
    user.Then([&] {
        EXPECT_EQ(xw_active_field(window), 1);
        EXPECT_EQ(StatusText(), "Required entry");
        user.Type("{Esc}");
    });
    EXPECT_FALSE(xw_rd_fields(&read, 1, 2));
}

TEST_F(Reads, APaddedNumberThatWasPutIsValid)
{
    const short window = Open({.rows = 2, .columns = 20, .popup = 1});
    const xw_field_def field{.type = FieldType::Numeric,
                             .row = 1,
                             .column = 2,
                             .width = 6,
                             .is_signed = 1,
                             .no_zero = 1,
                             .leading_zeros = 1};
    xw_ins_field(window, 1, &field);
    // The field is padded with zeros to its width and is signed as well, so the text shown for 42
    // is longer than the number. Checking the panel must accept that text and leave the value at
    // 42.
    const x_value_def value{.num = 42};
    xw_put_field(window, 1, &value);
    user.AcknowledgeBoxes();
    EXPECT_TRUE(xw_edit_panel(window, nullptr, nullptr));
    EXPECT_EQ(ValueOf(window, 1).num, 42);
}

TEST_F(Reads, TheChosenFieldHoldsOverTheOneEnteredOnActivation)
{
    Open({.rows = 10, .columns = 40, .border = 1, .caption = 1});
    const auto page = [&](short placement) {
        const short window = Open({.rows = 3, .columns = 20, .vertical_placement = placement, .related = 1});
        for (short row = 1; row <= 2; ++row) {
            const xw_field_def field{.row = row, .column = 2, .width = 10};
            xw_ins_field(window, row, &field);
        }
        return window;
    };
    const short upper = page(Placement::Start), lower = page(Placement::End);
    xw_set_active_field(lower, 1);
    xw_refresh();
    // Activation puts the focus in field 1 although the click was on field 2. The click has to
    // win, or "here" would be typed into the wrong field.
    answer = [](const Told& told) {
        if (told.message == WindowMessage::Activated)
            xw_set_active_field(told.window, 1);
        return 1;
    };
    ClickCell(upper, 2, 4);
    user.Type("here");
    user.Settle();
    EXPECT_EQ(TextOfField(upper, 2), "here");

    // Searching from the back finds the last change of field: field 1 was left (a1) for field 2
    // (a4), with no key in a3 since a click caused it.
    const auto left = std::find_if(told.rbegin(), told.rend(),
                                   [](const Told& one) { return one.message == WindowMessage::FieldLeft; });
    EXPECT_EQ(std::tuple(left->a1, left->a2, left->a3, left->a4),
              std::tuple(1, WindowMessage::FieldEntered, 0, 2));
}

TEST_F(Reads, KeysIconsAndClicksEndAReadOfKeys)
{
    const short window = Open({.rows = 8, .columns = 30, .popup = 1});
    // Icons are placed in half cells: half row 11 and half column 41 lie in cell (11 + 1) / 2 = 6,
    // (41 + 1) / 2 = 21, which is the cell clicked below.
    const short icon = xw_draw_icon(window, 11, 41, 15004, IconDisplay::Plain, IconExtent::Whole);
    xw_read_def read{};
    const auto next = [&] {
        // A click also brings moves and a release, in numbers that do not matter here, so they are
        // passed over.
        do
            xw_rd_key(&read);
        while (read.type == InputEvent::MouseMove || read.type == InputEvent::MouseUp);
        return read.type;
    };
    xw_refresh();
    user.Type("q");
    ClickCell(window, 2, 7);
    ClickCell(window, 6, 21);
    user.ClickCloseBox(_xw_get_hwnd(window));
    EXPECT_EQ(next(), InputEvent::Key);
    EXPECT_EQ(read.character, 'q');
    EXPECT_EQ(next(), InputEvent::MouseDown);
    // Cell 2, 7 begins at half row 2 * 2 - 1 = 3 and half column 2 * 7 - 1 = 13.
    EXPECT_EQ(std::tuple(read.row, read.column, read.half_row, read.half_column), std::tuple(2, 7, 3, 13));
    EXPECT_EQ(next(), InputEvent::IconClick);
    EXPECT_EQ(read.chosen, icon);
    EXPECT_EQ(next(), InputEvent::Close);
}

TEST_F(Reads, KeysStillArriveWhenTheEditedFieldIsDisabledOrHidden)
{
    for (const auto remove : {xw_disable_fields, xw_hide_fields}) {
        const short window = Display("text");
        answer = [&](const Told& told) {
            // Field 1 vanishes while Tab is still leaving it. The 7 and F2 that follow must reach
            // field 2 rather than be lost with the control that had the focus.
            if (told.message == WindowMessage::FieldChanged && told.a1 == 1)
                remove(window, 1, 1);
            return 1;
        };
        user.Type("a{Tab}7{F2}");
        xw_read_def read{};
        EXPECT_TRUE(xw_rd_panel(&read));
        EXPECT_EQ(ValueOf(window, 2).num, 7);
        xw_cls_window(window);
    }
}

TEST_F(Reads, APanelWithoutAWindowReplacesThePage)
{
    Open({.rows = 8, .columns = 40, .border = 1, .caption = 1, .tall_rows = 1});
    const short page = Display("general");
    answer = [&](const Told& told) {
        if (told.message != WindowMessage::FieldLeft || told.a3 != KeyCode::Enter)
            return 1;
        // The page is emptied and refilled from inside the message about leaving one of its
        // fields. Display returns the same number because "plain" goes into the existing window,
        // and the 12 typed after Enter must land in its new field 1.
        xw_clr_window(page);
        EXPECT_EQ(Display("plain"), page);
        xw_set_active_field(page, 1);
        return 1;
    };
    xw_set_active_field(page, 1);
    xw_refresh();
    user.Type("Acme{Enter}12");
    user.Settle();
    EXPECT_EQ(xw_num_fields(page), 1);
    EXPECT_EQ(ValueOf(page, 1).num, 12);
    EXPECT_TRUE(IsWindowVisible(GetFocus()));
}

TEST_F(Reads, AFieldOutOfViewIsScrolledTo)
{
    const short window = Open({.rows = 4, .columns = 20, .button_rows = 1, .popup = 1});
    for (short number = 1; number <= 2; ++number) {
        // The fields stand on rows 1 and 10 of a window that shows four. Tab to the second scrolls
        // just far enough, to a top row of 10 - 4 + 1 = 7, and the next Tab wraps to the first and
        // back to row 1.
        const xw_field_def field{.row = short(number * 9 - 8), .column = 2, .width = 10};
        xw_ins_field(window, number, &field);
    }
    xw_set_active_field(window, 1);
    xw_refresh();
    for (const short top : {7, 1}) {
        user.Type("{Tab}");
        user.Settle();
        short row, column;
        xw_get_origin(window, &row, &column);
        EXPECT_EQ(row, top);
    }
}

// A field that the user scrolled to stays where it is shown when it is entered.
TEST_F(Reads, AFieldInViewIsEnteredWhereItIsShown)
{
    const short window = Open({.rows = 4, .columns = 20, .button_rows = 1, .popup = 1});
    for (short number = 1; number <= 8; ++number) {
        const xw_field_def field{.row = number, .column = 2, .width = 10};
        xw_ins_field(window, number, &field);
    }
    // Rows 3 to 6 are now in view, so field 3 is on the top row and entering it needs no
    // scrolling.
    xw_set_origin(window, 3, 1);
    xw_set_active_field(window, 3);
    xw_refresh();
    short row, column;
    xw_get_origin(window, &row, &column);
    EXPECT_EQ(row, 3);
}

TEST_F(Reads, DecorationsComeAndGoWithTheirFields)
{
    const short window = Display("hints");
    const auto hints = [&] {
        // Four characters and the terminating null.
        char first[5], second[5];
        xw_get_alpha(window, 1, 12, 4, first);
        xw_get_alpha(window, 2, 12, 4, second);
        return Format("%s|%s", first, second);
    };
    xw_set_active_field(window, 1);
    EXPECT_EQ(hints(), "days|    ");
    xw_show_fields(window, 2, 2);
    xw_set_active_field(window, 2);
    EXPECT_EQ(hints(), "    |each");
    xw_hide_fields(window, 2, 2);
    EXPECT_EQ(hints(), "    |    ");
}

} // namespace
} // namespace kn::test
