/*
 * Drives picker lists through their windows, as a user and an owning program would, and checks
 * windows, buttons and messages. A test first queues its steps with user.Then, because they run
 * while xle_rd_list waits for input; a Tab in the last step ends that read, and the checks after
 * it see the result. The owner's side is the fixture's answer, which replies to the picker's
 * questions, and told, which collects the messages that Heard filters. Reassigning answer or
 * clearing told therefore affects only what comes after it.
 */
#include "screen/buttons.h"
#include "screen/detail/window_table.h"
#include "select/detail/picker.h"
#include "tests/select/picker_fixture.h"

namespace kn::test {
namespace {

using Windows = PickerTest;
using testing::ElementsAre;

// The control of a window's field 1.
HWND ListBoxOf(short window)
{
    return GetDlgItem(_xw_get_hwnd(window), 100);
}

short ActiveGroup(short list)
{
    // Both start at 0, which no test expects as its active group, so a call that leaves them alone
    // makes the comparison fail.
    short group = 0, item = 0;
    xle_get_active_list(list, &group, &item);
    return group;
}

TEST_F(Windows, TheIndexSwitchesGroupsAndCancelComesBack)
{
    const short list = Open();
    AddItems(list, "first", {"a", "b"});
    AddItems(list, "second", {"c", "d"});
    AddItems(list, "third", {"e"});
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] {
        // The Index is a window of its own. Moving its line switches the group at once, while the
        // Index is still open, so the next step already sees group 2. Esc then brings back group
        // 1.
        EXPECT_NE(xw_active_window(), Window(list, 1));
        user.Type("{Down}");
    });
    user.Then([&] {
        EXPECT_EQ(ActiveGroup(list), 2);
        user.Type("{Esc}");
    });
    user.Then([&] {
        EXPECT_EQ(ActiveGroup(list), 1);
        EXPECT_EQ(xw_active_window(), Window(list, 1));
        // This click on a cell of the group's window opens the Index a second time, as the second
        // OpenIndex in the reasons below shows.
        ClickCell(Window(list, 1), 1, 5);
    });
    user.Then([&] { user.Type("{Down}{Down}{Enter}"); });
    user.Then([&] {
        EXPECT_EQ(xw_active_window(), Window(list, 3));
        user.Type("{Tab}");
    });
    xle_rd_list(list, 0, 0, 0, &read);
    EXPECT_EQ(ActiveGroup(list), 3);
    EXPECT_EQ(read.key, KeyCode::Tab);
    // Esc, Enter and the Down keys typed into the Index do not reach the owner as Key messages:
    // one Key, for the Tab, and one ReadEnded are all it hears.
    EXPECT_THAT(Heard({PickerMessage::Key, PickerMessage::ReadEnded}), ElementsAre(501, 505));
    std::vector<short> reasons;
    // MayChange carries its reason in a1. Both visits to the Index give one OpenIndex and one
    // Activate, although the second moves down two lines, from group 1 to 3, so the owner is not
    // asked for every line passed.
    for (const Told& one : told)
        if (one.message == PickerMessage::MayChange)
            reasons.push_back(one.a1);
    EXPECT_THAT(reasons, ElementsAre(PickerChange::OpenIndex, PickerChange::Activate, PickerChange::OpenIndex,
                                     PickerChange::Activate));
}

// The owner's choice of a group while the Index is open is the line that the Index shows chosen.
TEST_F(Windows, TheOpenIndexShowsTheGroupThatTheOwnerChooses)
{
    const short list = Open();
    for (const char* name : {"first", "second", "third"})
        AddItems(list, name, {name});
    select::PickerList& picker = select::CheckedList(list);
    // Opened directly and not by a click, so this test needs neither a read nor queued steps.
    select::OpenIndex(picker);
    ASSERT_NE(picker.indexWindow, 0);
    xle_show_list(list, 3, 0);
    EXPECT_EQ(List_GetCurSel(ListBoxOf(picker.indexWindow)), 2);
    EXPECT_EQ(ActiveGroup(list), 3);
}

TEST_F(Windows, ButtonsLieInHalfCellsOfTheLayout)
{
    xle_init_def definition = Definition();
    definition.group_layout.rows = 10;
    definition.group_layout.columns = 40;
    const short list = Open(definition);
    const short group = AddItems(list, "one", {"a"});
    // The same reference is used before, during and after the read, so that placed() looks up the
    // buttons that the window has at that moment.
    const screen::WindowRef window = screen::Checked(Window(list, group));
    struct Place {
        short id, row, column, width;
        bool disabled;
    };
    const auto placed = [&](short id) {
        const screen::Button* button = window->buttons.Find(id);
        // A button that is not there gives a Place with zeros, so the comparisons below fail with
        // its id instead of reading through a null pointer.
        return button ? Place{id, button->row, button->column, button->width, button->disabled} : Place{id};
    };
    // One group and no Add: "Index..." is there but disabled; one item: "Find" too.
    for (auto [id, column, disabled] : {std::tuple{91, 14, true}, {92, 40, true}, {93, 66, false}}) {
        const Place place = placed(static_cast<short>(id));
        EXPECT_EQ(place.row, 17) << id;
        // Columns and widths count half cells. A button is 25 wide with a gap of 1, so the next
        // starts 26 further on: 14, 40, 66.
        EXPECT_EQ(place.column, column) << id;
        EXPECT_EQ(place.width, 25) << id;
        EXPECT_EQ(place.disabled, disabled) << id;
    }
    xw_field_def field{};
    xw_get_field_def(Window(list, group), 1, &field);
    // The list gets 3 rows fewer than the layout: 10 leave 7 here, and 16 leave 13 further down.
    EXPECT_EQ(field.lines, 7);

    // With a second item there is something to step to, so Find is enabled and the click below can
    // enter Find mode.
    const xle_item_def more{.text = "b"};
    xle_ins_custom_item(list, group, 0, &more);
    xle_show_list(list, group, 0);
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, group), select::PickerButton::Find); });
    user.Then([&] {
        // Find mode replaces the row of buttons: 94 and 95 come and 91 goes. Once the read has
        // ended, the usual buttons must be back, which is checked after it.
        for (auto [id, column] : {std::pair{94, 6}, {95, 74}}) {
            const Place place = placed(static_cast<short>(id));
            EXPECT_EQ(place.column, column) << id;
            EXPECT_EQ(place.width, 10) << id;
        }
        EXPECT_FALSE(window->buttons.Find(91));
        Screenshot(Window(list, group), "find");
        user.Type("{Up}{Tab}");
    });
    xle_rd_list(list, 0, 0, 0, &read);
    EXPECT_TRUE(window->buttons.Find(91));
    EXPECT_FALSE(window->buttons.Find(94));

    // A list of 13 rows is drawn 14 high.
    definition.group_layout.rows = 16;
    xle_chg_windows(list, nullptr, &definition.group_layout);
    xw_get_field_def(Window(list, group), 1, &field);
    EXPECT_EQ(field.lines, 14);
}

TEST_F(Windows, AChangedIndexLayoutGivesTheOpenIndexItsWidth)
{
    const xle_init_def definition = Definition();
    const short list = Open(definition);
    AddItems(list, "first", {"a"});
    AddItems(list, "second", {"b"});
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] {
        const short index = xw_active_window();
        // A failing ASSERT_NE leaves only this step, not the test; the later steps and the read
        // still run.
        ASSERT_NE(index, Window(list, 1));
        xle_window_def layout = definition.index_layout;
        layout.columns = 44;
        // The layout changes while the Index is open, so the open window itself must take the new
        // width. Its list field is 3 columns narrower than the window: 44 give 41.
        xle_chg_windows(list, &layout, nullptr);
        xw_wind_def window{};
        xw_get_window_def(index, &window);
        EXPECT_EQ(window.columns, 44);
        xw_field_def field{};
        xw_get_field_def(index, select::kListField, &field);
        EXPECT_EQ(field.width, 41);
        user.Type("{Esc}");
    });
    // Esc closes only the Index and the read goes on, so it takes this Tab to end it.
    user.Then([&] { user.Type("{Tab}"); });
    xle_rd_list(list, 0, 0, 0, &read);
    EXPECT_EQ(read.key, KeyCode::Tab);
}

TEST_F(Windows, FindStepsBothWaysAndWrapsWithoutCountingWhereItStarts)
{
    const short list = Open();
    const short group = AddItems(list, "names", {"Smith", "Jones", "Blacksmith", "Brown", "Goldsmith"});
    const short window = Window(list, group);
    // Each item found, and the line that the list box shows chosen meanwhile.
    std::vector<short> found, shown;
    // Both positions are taken at the moment the owner is told, so comparing them later proves
    // that the list box already shows the new line by then. The list box counts from 0, hence the
    // 1 added.
    answer = [&](const Told& one) {
        if (one.message == PickerMessage::Selected) {
            found.push_back(Chosen(window));
            shown.push_back(static_cast<short>(List_GetCurSel(ListBoxOf(window)) + 1));
        }
        // Answering 0 to NotFound keeps the picker from showing a box of its own, and 1 lets
        // everything else proceed.
        return one.message == PickerMessage::NotFound ? short{0} : short{1};
    };
    xw_read_def read{};
    user.Then([&] { ClickButton(window, select::PickerButton::Find); });
    // The search ignores case and matches inside a name. From item 1, which is not counted, it
    // finds 3 (Blacksmith); Next gives 5 (Goldsmith), Next wraps round to 1 (Smith), and Prev
    // wraps back to 5.
    user.Then([&] { user.Type("SMITH{Enter}"); });
    user.Then([&] { ClickButton(window, select::PickerButton::Next); });
    user.Then([&] { ClickButton(window, select::PickerButton::Next); });
    user.Then([&] { ClickButton(window, select::PickerButton::Prev); });
    user.Then([&] {
        // Field 2 is there only in Find mode and holds the text. It is still active after the
        // buttons were clicked, so Enter enters the same text once more.
        EXPECT_EQ(xw_active_field(window), 2);
        user.Type("{Enter}");
    });
    user.Then([&] {
        // The same text again ends Find mode.
        EXPECT_EQ(xw_num_fields(window), 1);
        EXPECT_EQ(xw_active_field(window), 1);
        user.Type("{Tab}");
    });
    xle_rd_list(list, group, 1, 0, &read);
    EXPECT_THAT(found, ElementsAre(3, 5, 1, 5));
    EXPECT_EQ(shown, found);

    // When only the selected item matches, nothing is found.
    told.clear();
    user.Then([&] { ClickButton(window, select::PickerButton::Find); });
    // Ctrl+A makes the new text replace whatever the field still holds. Only item 5 contains
    // "gold", and the read below starts on it.
    user.Then([&] { user.Type("{Ctrl+A}gold"); });
    user.Then([&] { ClickButton(window, select::PickerButton::Next); });
    user.Then([&] {
        // Told nothing to show, Find mode ends quietly.
        EXPECT_EQ(xw_num_fields(window), 1);
        EXPECT_TRUE(user.Boxes().empty());
        user.Type("{Tab}");
    });
    xle_rd_list(list, group, 5, 0, &read);
    EXPECT_THAT(Heard({PickerMessage::NotFound}), ElementsAre(PickerMessage::NotFound));
    EXPECT_EQ(Chosen(window), 5);
}

TEST_F(Windows, OrderGoesToNamesAndBackToTheContextWithSectionsBehindTheirFields)
{
    const short list = Open();
    AddFile(list, PickerGroupKind::Record, 3);
    const short window = Window(list, 1);
    // Taken before the order changes, to compare with the list after the way there and back.
    const std::vector<std::string> context = Items(list, 1);
    xw_read_def read{};
    user.Then([&] { ClickButton(window, select::PickerButton::Order); });
    user.Then([&] {
        Screenshot(xw_active_window(), "order");
        user.Type("{Up}{Space}{F2}");
    });
    user.Then([&] {
        // Only the fields are sorted by name. The indented sections stay behind their own field;
        // sorted as lines of their own, Site and Work Order would all come after "Other job".
        EXPECT_THAT(Items(list, 1), ElementsAre("Amount", "Job", "  Site", "  Work Order", "Number",
                                                "Other job", "  Site", "  Work Order"));
        ClickButton(window, select::PickerButton::Order);
    });
    user.Then([&] { user.Type("{Down}{Space}{F2}"); });
    user.Then([&] { user.Type("{Tab}"); });
    xle_rd_list(list, 1, 0, 0, &read);
    EXPECT_EQ(Items(list, 1), context);
}

TEST_F(Windows, ARefusingOwnerSwallowsTheInputAndKeepsWhatIsShown)
{
    short list = Open();
    AddItems(list, "first", {"a", "b"});
    AddItems(list, "second", {"c"});
    answer = [](const Told& one) { return one.message == PickerMessage::MayChange ? short{0} : short{1}; };
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Find); });
    user.Then([&] {
        // Neither refused click leaves a trace: no Index became active, and no second field for
        // Find was added. The Tab is not refused and still ends the read.
        EXPECT_EQ(xw_active_window(), Window(list, 1));
        EXPECT_EQ(xw_num_fields(Window(list, 1)), 1);
        user.Type("{Tab}");
    });
    xle_rd_list(list, 1, 0, 0, &read);

    // Input for a group whose window is not the active group's asks first; refused, the click does nothing.
    xle_term_list(list);
    xw_set_active_window(owner);
    xle_init_def plain = Definition();
    plain.group_layout.input = 0;
    list = Open(plain);
    AddItems(list, "first", {"a", "b"});
    AddItems(list, "second", {"c"});
    xle_show_list(list, 1, 0);
    xw_set_active_window(Window(list, 1));
    // Both group windows are now visible while group 1 is the active one, so the click below lands
    // in a window that is not the active group's.
    xw_show_window(Window(list, 2));
    answer = [](const Told& one) { return one.message == PickerMessage::MayUseInput ? short{0} : short{1}; };
    // Messages from the set-up must not count; from here on only the click is heard.
    told.clear();
    ClickButton(Window(list, 2), select::PickerButton::Order);
    // No read is running to take the click, so it has to be worked off here before the checks.
    user.Settle();
    EXPECT_THAT(Heard({PickerMessage::MayUseInput, PickerMessage::MayChange}), ElementsAre(504));
    // An Order window, had it opened, would raise this count.
    EXPECT_EQ(xw_num_windows(0), 4);
}

TEST_F(Windows, HiddenShownAndDisabledLists)
{
    const short list = Open();
    AddItems(list, "first", {"a", "b"});
    AddItems(list, "second", {"c", "d"});
    xle_show_list(list, 2, 2);
    EXPECT_TRUE(IsWindowVisible(_xw_get_hwnd(Window(list, 2))));
    EXPECT_FALSE(IsWindowVisible(_xw_get_hwnd(Window(list, 1))));
    EXPECT_EQ(Chosen(Window(list, 2)), 2);
    xle_hide_list(list);
    EXPECT_FALSE(IsWindowVisible(_xw_get_hwnd(Window(list, 2))));
    xle_disable_list(list);
    const screen::WindowRef window = screen::Checked(Window(list, 2));
    EXPECT_TRUE(window->buttons.Find(91)->disabled);
    xw_read_def read{};
    user.Then([&] {
        // The read enables and shows it again.
        EXPECT_TRUE(IsWindowVisible(_xw_get_hwnd(Window(list, 2))));
        EXPECT_FALSE(window->buttons.Find(92)->disabled);
        // The read goes on at item 2, where the list was left. That is the last item, so Down
        // neither moves nor wraps, and item 2 is still expected afterwards.
        user.Type("{Down}{Tab}");
    });
    xle_rd_list(list, 0, 0, 0, &read);
    short group = 0, item = 0;
    xle_get_active_list(list, &group, &item);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(item, 2);
    // The read enabled the list only for its own duration, so the list is disabled again as
    // before.
    EXPECT_TRUE(window->buttons.Find(91)->disabled);
    // Contains leaves open whether a Down that cannot move tells the owner Selected; only the Key
    // is required.
    EXPECT_THAT(Heard({PickerMessage::Selected, PickerMessage::Key}), testing::Contains(PickerMessage::Key));
}

} // namespace
} // namespace kn::test
