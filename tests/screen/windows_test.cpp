/*
 * Opens real windows and drives them with queued input, posted messages and direct xw calls, to
 * check which window is active, enabled, told of an event or still open afterwards. Input queued
 * with user is worked off by a read or by user.Settle(), so state that depends on it is checked
 * only after one of these. The handler in answer acts as the program: it may open, switch or close
 * windows in the middle of a message, and its return value decides whether the message takes its
 * usual course.
 */
#include "tests/screen/fixture.h"

#include <thread>

namespace kn::test {
namespace {

using Windows = Screens;
using testing::ElementsAre;

TEST_F(Windows, NestedReadsAndBoxesEachEndOnTheirOwnEvent)
{
    const short outer = Display("all");
    std::string inner;
    short innerEnding = 0;
    answer = [&](const Told& told) {
        if (told.window != outer || told.message != InputEvent::Button || told.a3 != 11)
            return 1;
        xw_start_timer(outer, 1);
        // Ticks of the outer window begin before the popup opens, so they fall due during the
        // inner read.
        const short popup = Display("ask");
        // The outer window's ticks must pass the inner read by.
        user.Then([&, popup] {
            EXPECT_FALSE(IsWindowEnabled(_xw_get_hwnd(outer)));
            // Runs messages for a while with the inner read still waiting, to give the outer ticks
            // time to arrive. Only then is the popup answered: the first Enter ends its read, the
            // second closes the message box.
            MessageLoop ticks(_xw_get_hwnd(popup));
            const UINT timer = SetThreadTimer(20, [&] { ticks.End(); });
            ticks.Run();
            KillTimer(nullptr, timer);
            user.Type("yes{Enter}{Enter}");
        });
        xw_read_def read{};
        xw_rd_panel(&read);
        inner = TextOfField(popup, 1);
        innerEnding = read.type;
        EXPECT_EQ(xw_wr_message(popup, MessageKind::Information, "Noted."), Answer::Ok);
        xw_cls_window(popup);
        // Swallowing the button keeps the outer read going, which then ends on its own timer.
        return 0;
    };
    user.Type("Smith{Alt+F}");
    xw_read_def read{};
    xw_rd_panel(&read);
    EXPECT_EQ(read.type, InputEvent::Timer);
    EXPECT_EQ(std::pair(inner, innerEnding), std::pair(std::string("yes"), short{InputEvent::Key}));
    xw_stop_timer(outer);

    EXPECT_EQ(xw_active_window(), outer);
    EXPECT_TRUE(IsWindowEnabled(_xw_get_hwnd(outer)));
    user.Type("{Tab}7{F2}");
    read = {};
    EXPECT_TRUE(xw_rd_panel(&read));
    EXPECT_EQ(TextOfField(outer, 1), "Smith");
    EXPECT_EQ(ValueOf(outer, 2).num, 700);
    // The frame stays disabled between reads, for as long as the outer window is open.
    EXPECT_FALSE(IsWindowEnabled(frame->m_hWnd));
    xw_cls_window(outer);
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

TEST_F(Windows, AWindowClosedByAPostedMessageEndsItsLoop)
{
    constexpr short kFinished = 300;
    answer = [](const Told& told) {
        if (told.message == kFinished)
            xw_cls_window(told.window);
        return 1;
    };
    // Display is evaluated here, before the thread starts, so the window belongs to this thread
    // and only the posting happens on the other. A function pointer carries no default arguments,
    // hence the zeros. Joining first makes sure that the message is waiting when the loop begins.
    std::jthread(xw_post_message, Display("ask"), kFinished, 0, 0, 0, 0, 0).join();
    xw_process_modal_window();
    EXPECT_EQ(xw_active_window(), 1);

    xw_post_message(Display("ask"), kFinished);
    xw_read_def read{};
    // The same closing during a read makes it return false with Close, instead of waiting on a
    // window that is gone.
    EXPECT_FALSE(xw_rd_panel(&read));
    EXPECT_EQ(read.type, InputEvent::Close);
}

TEST_F(Windows, ADocumentHasTabsAndPagesAndClosesFromItsOwnButton)
{
    xw_wind_def definition{.rows = 8,
                           .columns = 40,
                           .button_rows = 1,
                           .vertical_placement = Placement::Start,
                           .horizontal_placement = Placement::Start,
                           .border = 1,
                           .caption = 1,
                           .system_menu = 1,
                           .tall_rows = 1,
                           .attribute = Attribute::OnButtonFace,
                           .title = "Vendor"};
    const short document = Open(definition);
    xw_draw_button(document, ButtonId::Ok, 0, 0, 0, 0, "~Close", 0);
    xw_draw_tab_control(document, 1, 2, 14, 76);
    xw_add_tab(document, "General");
    xw_add_tab(document, "Credit");
    const short pages[] = {Display("general"), Display("credit")};
    const auto show = [&](int tab) {
        // Tabs count from 1 and pages from 0, so 2 - tab is the other page: tab 1 hides pages[1],
        // tab 2 hides pages[0].
        xw_hide_window(pages[2 - tab]);
        xw_show_window(pages[tab - 1]);
        xw_set_active_window(pages[tab - 1]);
        xw_set_active_field(pages[tab - 1], 1);
    };
    answer = [&](const Told& told) -> short {
        // Returning 0 here refuses the change of tab, as long as the first page has no name.
        if (told.message == InputEvent::TabChanging)
            return !TextOfField(pages[0], 1).empty();
        if (told.message == InputEvent::TabSelected)
            show(told.a3);
        if (told.message == InputEvent::Button) {
            xw_cls_window(document);
            return 0;
        }
        return 1;
    };
    show(1);
    xw_refresh();
    user.Settle();
    const auto clickSecondTab = [&] {
        user.Click(_xw_get_hwnd(document), MiddleOfCell(document, 1, 14));
        user.Settle();
    };
    clickSecondTab();
    EXPECT_EQ(xw_active_window(), pages[0]) << "refused while there is no name";
    user.Type("Acme");
    clickSecondTab();
    user.Type("500");
    user.Settle();
    EXPECT_EQ(TextOfField(pages[0], 1), "Acme");
    EXPECT_EQ(ValueOf(pages[1], 1).num, 500);

    told.clear();
    const RECT client = GetClientRect(_xw_get_hwnd(document));
    user.Resize(_xw_get_hwnd(document), {client.right + 5 * _xw_cell_width(), client.bottom});
    user.Settle();
    const auto resized = std::ranges::find(told, WindowMessage::Resized, &Told::message);
    ASSERT_NE(resized, told.end());
    // The message carries the old size, then the new one: five cells more in width turn 8 by 40
    // into 8 by 45.
    EXPECT_EQ(std::tuple(resized->a1, resized->a2, resized->a3, resized->a4), std::tuple(8, 40, 8, 45));

    definition.title = "Other";
    definition.rows = 3;
    definition.vertical_placement = definition.horizontal_placement = Placement::End;
    const short other = Open(definition);
    xw_refresh();
    user.Settle();
    // Opening the other window has caused activations of its own, so the record starts afresh
    // before the click that goes back to the page.
    told.clear();
    ClickCell(pages[1], 2, 14);
    user.Type("1");
    user.Settle();
    std::erase_if(told, [](const Told& one) {
        return one.message != WindowMessage::Activated && one.message != WindowMessage::Deactivated;
    });
    // Only the two ends are fixed: the other window is deactivated first and an activation comes
    // last. How many messages pass in between is left open.
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(std::pair(told.front().window, told.front().message),
              std::pair(other, short{WindowMessage::Deactivated}));
    EXPECT_EQ(told.back().message, WindowMessage::Activated);
    EXPECT_EQ(xw_active_window(), pages[1]);
    // The click puts the cursor in front of the 500 and selects nothing, so typing 1 makes it
    // 1500.
    EXPECT_EQ(ValueOf(pages[1], 1).num, 1500);
    Photograph(frame->m_hWnd, "tabs");

    user.Click(user.Find("Close"));
    user.Settle();
    // The first page is hidden at this point, yet it is told once that it is closing, because it
    // goes with its document.
    EXPECT_THAT(Heard(pages[0], {WindowMessage::Closing}), ElementsAre(WindowMessage::Closing));
    EXPECT_EQ(xw_active_window(), other);
    EXPECT_EQ(xw_num_windows(0), 2);
}

TEST_F(Windows, BarButtonsWrapOrShortenToFit)
{
    for (const short rows : {1, 2}) {
        const short window = Open({.rows = 2, .columns = 40, .button_rows = rows, .border = 1, .caption = 1});
        for (const char* text : {"~Statement...", "~Transactions...", "~Reconciliation..."})
            xw_draw_button(window, 0, 0, 0, 0, 0, text, 0);
        xw_refresh();
        // The Help button is not drawn by this test but is on the bar already, which makes it a
        // way to find the bar.
        const HWND bar = GetParent(user.Find("Help", _xw_get_hwnd(window)));
        // With one row the long text has to be shortened, so no button bears it in full; with two
        // rows the buttons wrap and keep their texts.
        EXPECT_EQ(user.Find("Reconciliation...", bar) != nullptr, rows == 2);
        for (const HWND button : GetChildWindows(bar)) {
            EXPECT_LE(GetWindowPlace(button).right, GetClientRect(bar).right);
            EXPECT_LE(GetWindowPlace(button).bottom, GetClientRect(bar).bottom);
        }
    }
}

TEST_F(Windows, AMaximisedDocumentGetsMoreCellsAndGivesThemBack)
{
    const short window = Open({.rows = 5, .columns = 30, .border = 1, .caption = 1, .maximize_box = 1});
    const auto columns = [&] {
        // The new size arrives through messages, so they are worked off before the definition is
        // read.
        user.Settle();
        xw_wind_def definition;
        xw_get_window_def(window, &definition);
        return definition.columns;
    };
    xw_refresh();
    xw_maximize_window(window);
    EXPECT_GT(columns(), 30);
    EXPECT_TRUE(xw_window_maximized(window));
    xw_restore_window(window);
    EXPECT_EQ(columns(), 30);
}

TEST_F(Windows, HelpKnowsTheFieldOrButtonUnderAPoint)
{
    const short window = Open({.rows = 3, .columns = 30, .button_rows = 1, .popup = 1, .help_id = 30});
    const xw_field_def field{.row = 2, .column = 2, .width = 10, .help_id = 7};
    xw_ins_field(window, 1, &field);
    xw_draw_button(window, 12, 0, 0, 0, 0, "~Save", 0);
    xw_refresh();
    const auto context = [](HWND handle, POINT point) {
        return SendMessage(handle, WM_HELPHITTEST, 0, MAKELONG(point.x, point.y));
    };
    // The low word is the field's help number and the high word the window's. The field covers
    // columns 2 to 11, so column 20 finds nothing and gives 0.
    EXPECT_EQ(context(_xw_get_hwnd(window), MiddleOfCell(window, 2, 4)), MAKELONG(7, 30));
    EXPECT_EQ(context(_xw_get_hwnd(window), MiddleOfCell(window, 2, 20)), 0);
    // A button answers with 10000 plus its number, here 10000 + 12.
    EXPECT_EQ(context(user.Find("Save"), {}), MAKELONG(10012, 30));
}

} // namespace
} // namespace kn::test
