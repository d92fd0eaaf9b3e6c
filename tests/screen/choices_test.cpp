/*
 * Drives list, combo, radio and check box fields with keys and mouse and checks which item ends up
 * chosen. Each test puts one field at a fixed place in a small window, sends it input, and may
 * change its items or lines in between. The field keeps its state from one step to the next, so an
 * expected number holds only after the steps before it. An item number of 0 means that nothing is
 * chosen.
 */
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

class Choices : public Screens {
protected:
    void Add(xw_field_def field)
    {
        // Whatever place the caller gives is overwritten, so that the cells to click are known:
        // the field's first line is row 3, and cell (4, 5) lies in its second.
        field.row = field.column = 3;
        field.width = 20;
        xw_ins_field(window, 1, &field);
        xw_refresh();
    }

    void Fill(int count)
    {
        for (short item = 1; item <= count; ++item) {
            // Item 1 is "A item" and item 12 "L item". The first letters all differ, so one typed
            // letter finds one item and Marked() can name items by letter.
            const std::string text = Format("%c item", 'A' + item - 1);
            const xw_list_def definition{.text = text.c_str()};
            xw_ins_list(window, 1, item, &definition, 1);
        }
    }

    short After(std::string_view keys)
    {
        // With no keys this reads the choice as it stands, once a click or a turn of the wheel
        // sent before has been handled.
        xw_set_active_field(window, 1);
        user.Type(keys);
        user.Settle();
        return xw_get_field(window, 1, nullptr);
    }

    std::string Marked() const
    {
        std::string letters;
        for (short item = 1; item <= xw_num_list_items(window, 1); ++item) {
            xw_list_def definition;
            xw_get_list_def(window, 1, item, &definition);
            // Adds the letter once or not at all, so "AC" means that items 1 and 3 are marked.
            letters.append(definition.selected ? 1 : 0, definition.text[0]);
        }
        return letters;
    }

    const short window = Open({.rows = 10, .columns = 30, .popup = 1});
};

TEST_F(Choices, AListsSelectionFollowsKeysClicksAndItsItems)
{
    Add({.type = FieldType::List, .lines = 4});
    Fill(12);
    // The cases run on one list, each from where the last one ended. Nothing is chosen at first,
    // so the first Down gives item 1; End shows items 9 to 12 in the four lines.
    for (auto [keys, item, top] : {std::tuple{"", 0, 1},
                                   {"{Down}{Down}", 2, 1},
                                   {"{End}", 12, 9},
                                   {"{Home}f", 6, 6},
                                   {"{Up}", 5, 5}}) {
        EXPECT_EQ(After(keys), item) << keys;
        EXPECT_EQ(xw_get_list_top(window, 1), top) << keys;
    }
    // Item 5 is at the top after the last case, so the second line holds item 6.
    ClickCell(window, 4, 5);
    EXPECT_EQ(After(""), 6);

    // The choice stays with its item, not with its number: F becomes item 5, then 6 again once
    // "First" goes in before it, and Down leads on to 7.
    xw_del_list(window, 1, 1);
    EXPECT_EQ(TextOfField(window, 1), "F item");
    const xw_list_def first{.text = "First"};
    xw_ins_list(window, 1, 1, &first, 0);
    EXPECT_EQ(After("{Down}"), 7);
    EXPECT_EQ(After("{End}"), 12);
    // When the chosen last item goes, the choice passes to the new last one, and the view moves up
    // to items 8 to 11.
    xw_del_list(window, 1, 12);
    EXPECT_EQ(After(""), 11);
    EXPECT_EQ(xw_get_list_top(window, 1), 8);

    // The wheel takes the view back to items 1 to 4, and the choice follows from 11 to the nearest
    // item in view.
    user.TurnWheel(GetFocus(), -5);
    EXPECT_EQ(After(""), 4) << "it stays in view";
    while (xw_num_list_items(window, 1) > 0)
        xw_del_list(window, 1, 1);
    EXPECT_EQ(After("{Down}a{End}"), 0);
    EXPECT_EQ(xw_get_list_top(window, 1), 1);
}

TEST_F(Choices, SpaceAndClicksMarkSeveralItems)
{
    Add({.type = FieldType::List, .lines = 4, .multiple_selection = 1});
    Fill(6);
    EXPECT_EQ(After("{Space}{Down}{Down}{Space}"), 3);
    EXPECT_EQ(Marked(), "AC");
    // A click adds B to the marks and leaves A and C marked.
    ClickCell(window, 4, 5);
    EXPECT_EQ(After(""), 2);
    EXPECT_EQ(Marked(), "ABC");
    // Space on a marked item takes its mark away, so B loses its mark and F gets one; Home then
    // moves without touching the marks.
    EXPECT_EQ(After("{Space}f{Space}{Home}"), 1);
    EXPECT_EQ(Marked(), "ACF");
}

TEST_F(Choices, ADoubleClickInAListIsEnter)
{
    Add({.type = FieldType::List, .lines = 4});
    Fill(6);
    // Queued ahead, because the double click has to arrive while xw_rd_panel is reading.
    user.Then([&] { user.DoubleClick(_xw_get_hwnd(window), MiddleOfCell(window, 4, 5)); });
    xw_read_def read{};
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(read.key, KeyCode::Enter);
    EXPECT_EQ(TextOfField(window, 1), "B item");
}

TEST_F(Choices, ASortedComboKeepsItsChoiceWhileItemsComeAndGo)
{
    Add({.type = FieldType::Combo, .lines = 4, .sorted = 1, .drop_down = 1});
    // Each text asks for place 1 but gets the place that sorting gives it. The list ends as Apple,
    // apple, pear, plum.
    for (auto [text, place] : {std::pair{"pear", 1}, {"apple", 1}, {"Apple", 1}, {"plum", 4}})
        EXPECT_EQ(xw_ins_combo(window, 1, 1, text), place) << text;
    EXPECT_EQ(After("pe"), 3);
    EXPECT_EQ(After("{Down}"), 4);
    // "fig" sorts in as item 3 and moves the chosen "plum" from 4 to 5; a new text for item 5
    // leaves it chosen.
    xw_ins_combo(window, 1, 1, "fig");
    xw_chg_combo_alpha(window, 1, 5, "quince");
    EXPECT_EQ(After("{Enter}"), 5);
    EXPECT_EQ(TextOfField(window, 1), "quince");
    xw_del_combo(window, 1, 5);
    EXPECT_EQ(TextOfField(window, 1), "pear");
    // Item 0 stands for all items: afterwards Down finds nothing to choose.
    xw_del_combo(window, 1, 0);
    EXPECT_EQ(After("{Down}"), 0);
}

TEST_F(Choices, ARadioGroupGrowsAndShrinksWithItsLines)
{
    for (short row = 3; const char* label : {"Cash", "Cheque", "Card"})
        xw_wr_string(window, row++, 3, TextKind::Left, 0, 0, label);
    Add({.type = FieldType::Radio, .lines = 2});
    // Reads the definition back first, so that the change touches nothing but the number of lines.
    const auto setLines = [&](short lines) {
        xw_field_def field;
        xw_get_field_def(window, 1, &field);
        field.lines = lines;
        xw_chg_field(window, 1, &field);
    };
    EXPECT_EQ(After("{Down}{Space}"), 2);
    setLines(3);
    user.Click(user.Find("Card"));
    EXPECT_EQ(After(""), 3);
    EXPECT_EQ(TextOfField(window, 1), "Card");
    // The chosen third button goes, and no other takes its place, unlike in a list that loses its
    // chosen item.
    setLines(2);
    EXPECT_EQ(After(""), 0);
    EXPECT_FALSE(user.Find("Card"));
    EXPECT_EQ(After("{Enter}"), 1);
}

TEST_F(Choices, AnArrowInARadioGroupMovesTheFocusButNotTheDot)
{
    for (short row = 3; const char* label : {"Go on", "End"})
        xw_wr_string(window, row++, 3, TextKind::Left, 0, 0, label);
    Add({.type = FieldType::Radio, .lines = 2});
    const auto dots = [&] {
        return std::pair{Button_GetCheck(user.Find("Go on")), Button_GetCheck(user.Find("End"))};
    };
    EXPECT_EQ(After("{Enter}"), 1);
    EXPECT_EQ(After("{Down}"), 1);
    EXPECT_EQ(dots(), std::pair(true, false));
    xw_set_active_field(window, 1);
    // Leaving the group by Tab makes the button with the focus the choice.
    user.Type("{Down}{Tab}");
    user.Settle();
    EXPECT_EQ(xw_get_field(window, 1, nullptr), 2);
    EXPECT_EQ(dots(), std::pair(false, true));
}

TEST_F(Choices, AFramelessCheckBoxTogglesByClickAndSpace)
{
    Add({.type = FieldType::YesNo, .frameless = 1});
    EXPECT_EQ(After("{Space}"), 1);
    ClickCell(window, 3, 3);
    EXPECT_EQ(After(""), 0);
}

} // namespace
} // namespace kn::test
