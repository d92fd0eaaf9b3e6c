/*
 * Drives edit, list, combo, button and tab controls inside one parent window, by simulated keys
 * and mouse and by direct calls, and checks both their state and what the parent hears. The
 * fixture gathers the parent's WM_COMMAND codes in one list for the whole test. That list
 * separates the two ways in: the user's actions are reported there, while changes made by the
 * program are expected to leave it as it was. Input has to be processed, through Do or Settle,
 * before its effects are checked.
 */
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/text.h"
#include "tests/windows/fixture.h"

class Controls : public WindowTest {
protected:
    Controls()
    {
        // The high word of the command is the notification code. Both members below are already
        // initialised when this body runs, so the window exists and the vector can be filled.
        On(window, WM_COMMAND, [&](WPARAM command, LPARAM) { codes.push_back(HIWORD(command)); });
    }

    static void Fill(HWND list, int count)
    {
        // Letters start again after z, so in a list of 30 the items 26 to 29 repeat a to d, while
        // k occurs once.
        for (int item = 0; item < count; ++item)
            List_InsertString(list, -1, kn::Format("%c item", 'a' + item % 26));
    }

    HWND window = Plain("Controls");
    std::vector<int> codes;
};

TEST_F(Controls, AnEditControlEdits)
{
    struct Case {
        DWORD style;
        const char* keys;
        const char* text;
    };
    // The order of the cases matters because the clipboard outlives each control. The "c" cut in
    // the third is what the password field pastes, as its own cut takes nothing; the copied
    // "a\r\nb" then gives a single-line control only its first line, "a".
    for (const auto [style, keys, text] : {
             Case{0, "abc{Left}{Backspace}{Home}{Delete}x", "xc"},
             {0, "abc{Ctrl+a}{Left}-", "ab-c"},
             {0, "abc{Shift+Left}{Ctrl+x}{Home}{Ctrl+v}", "cab"},
             {0, "abc{Ctrl+a}{Delete}{Ctrl+z}", "abc"},
             {0, "0123456789{Enter}", "01234567"},
             {ES_UPPERCASE, "caf\xE9", "CAF\xC9"},
             {ES_LOWERCASE, "CAF\xC9", "caf\xE9"},
             {ES_READONLY, "abc{Ctrl+v}", ""},
             {ES_PASSWORD, "pw{Ctrl+a}{Ctrl+x}{End}{Ctrl+v}", "pwc"},
             {ES_MULTILINE, "a{Enter}b{Ctrl+a}{Ctrl+c}{Ctrl+End}{Ctrl+v}", "a\r\nba\r\nb"},
             {0, "{Ctrl+v}", "a"},
             {ES_MULTILINE, "1\xA0%", "1\xA0%"},
         }) {
        const HWND edit = Add(window, WC_EDIT, "", style);
        // Typing and pasting stop at eight characters; the multiline paste, with two for each line
        // break, fills exactly that.
        Edit_LimitText(edit, 8);
        SetFocus(edit);
        Do(keys);
        EXPECT_EQ(GetWindowText(edit), text) << keys;
        DestroyWindow(edit);
    }
}

TEST_F(Controls, AnEditControlIsOnlyAViewWhenItsInputIsKept)
{
    ShowWindow(window, SW_HIDE);
    const HWND edit = Add(window, WC_EDIT, "a\r\nb", ES_MULTILINE | WS_BORDER, 0, {0, 0, 120, 40});
    EXPECT_EQ(Edit_GetLineCount(edit), 2);
    // A line break counts as two characters, so 3 to 4 selects the "b". The four words that
    // replace it each wrap to a line of their own, which makes five with the "a".
    Edit_SetSel(edit, 3, 4);
    EXPECT_EQ(Edit_GetSel(edit), (EditSelection{3, 4}));
    Edit_ReplaceSel(edit, "wwwwwww wwwwwww wwwwwww wwwwwww");
    EXPECT_EQ(Edit_GetLineCount(edit), 5);
    EXPECT_GT(Edit_GetFirstVisibleLine(edit), 1);
    Edit_SetFirstVisibleLine(edit, 1);
    EXPECT_EQ(Edit_GetFirstVisibleLine(edit), 1);
    EXPECT_THAT(codes, IsEmpty());

    const HWND line = Add(window, WC_EDIT, "kept", 0, 0, {0, 50, 120, 70});
    // A returned 0 keeps the message from the control and nullopt lets it through. Mouse messages
    // pass, so the click to the right of the text still moves the caret to its end.
    Intercept(line, [](UINT message, WPARAM, LPARAM) {
        return message == WM_CHAR || message == WM_KEYDOWN ? std::optional<LRESULT>(0) : std::nullopt;
    });
    SetFocus(line);
    Edit_SetSel(line, 1, 3);
    ShowWindow(window, SW_SHOW);
    Do("x{Delete}{Ctrl+v}{Tab}");
    EXPECT_EQ(GetWindowText(line), "kept");
    EXPECT_EQ(Edit_GetSel(line), (EditSelection{1, 3}));
    user.Click(line, POINT{110, 10});
    user.Settle();
    EXPECT_EQ(Edit_GetSel(line), (EditSelection{4, 4}));
}

TEST_F(Controls, AListFollowsItsItemsAndTheUser)
{
    ShowWindow(window, SW_HIDE);
    // Five whole rows of 20 fit, so selecting item 12 scrolls until it is the last one shown and
    // item 8 is on top.
    const HWND list = Add(window, WC_LISTBOX, "", WS_VSCROLL, 0, {0, 0, 200, 106});
    ListBox_SetItemHeight(list, 20);
    const auto state = [&] { return std::pair(List_GetCurSel(list), ListBox_GetTopIndex(list)); };
    Fill(list, 30);
    EXPECT_EQ(state(), std::pair(-1, 0));
    List_SetCurSel(list, 12);
    EXPECT_EQ(state(), std::pair(12, 8));
    // Inserting above moves selection and top row along with their items; deleting the selected
    // item leaves no selection.
    List_InsertString(list, 0, "new");
    EXPECT_EQ(state(), std::pair(13, 9));
    List_DeleteString(list, 0);
    List_DeleteString(list, 12);
    EXPECT_EQ(state(), std::pair(-1, 8));
    // Of the 29 items left, the last five begin at 24, which is as far as the list scrolls.
    ListBox_SetTopIndex(list, 99);
    EXPECT_EQ(state(), std::pair(-1, 24));
    EXPECT_THAT(codes, IsEmpty());

    ShowWindow(window, SW_SHOW);
    user.DoubleClick(list, POINT{20, 30});
    user.Settle();
    EXPECT_EQ(state(), std::pair(25, 24));
    EXPECT_THAT(codes, ElementsAre(LBN_SELCHANGE, LBN_DBLCLK));
    Do("{Home}{PgDn}{Down}");
    EXPECT_EQ(state(), std::pair(5, 1));
    // This point is on the scroll bar: the rows move by one and the selection stays.
    user.Click(list, POINT{192, 98});
    Do("");
    EXPECT_EQ(state(), std::pair(5, 2));
    Do("K");
    EXPECT_EQ(state(), std::pair(10, 6));

    const HWND several = Add(window, WC_LISTBOX, "", LBS_MULTIPLESEL, 0, {0, 120, 200, 220});
    Fill(several, 3);
    SetFocus(several);
    // Space marks items 0 and 2. Deleting item 1 moves the second mark, and the current item with
    // it, to 1.
    Do(" {Down}{Down} ");
    List_DeleteString(several, 1);
    EXPECT_TRUE(ListBox_GetSel(several, 0) && ListBox_GetSel(several, 1));
    EXPECT_EQ(List_GetCurSel(several), 1);
}

TEST_F(Controls, AnOpenComboListLeavesTheKeysWithTheControl)
{
    const HWND combo = Add(window, WC_COMBOBOX);
    Fill(combo, 5);
    EXPECT_EQ(List_GetCurSel(combo), -1);
    // Tab reaches the combo box even while its list is open, and the loss of focus closes the
    // list.
    On(combo, WM_KEYDOWN, [&](WPARAM key, LPARAM) {
        if (key == VK_TAB)
            SetFocus(window);
    });
    user.Click(combo);
    Do("{Down}{Down}");
    EXPECT_TRUE(ComboBox_GetDroppedState(combo));
    EXPECT_EQ(GetWindowText(combo), "b item");
    Do("{Tab}");
    EXPECT_FALSE(ComboBox_GetDroppedState(combo));
    // A selection made by the program sends no code, so the two expected below come from the two
    // Down keys.
    List_SetCurSel(combo, 4);
    user.Settle();
    EXPECT_THAT(codes, ElementsAre(CBN_SELCHANGE, CBN_SELCHANGE));
}

TEST_F(Controls, APlainCheckBoxOnlyReportsClicksThatEndOnIt)
{
    const HWND box = Add(window, WC_BUTTON, "Taxable", BS_CHECKBOX);
    // Released outside the box, this drag is no click. The click on the disabled box reports
    // nothing either, which leaves one code, and BS_CHECKBOX does not set the mark by itself.
    user.Drag(box, {5, 5}, {5, 200});
    user.Click(box);
    user.Then([&] {
        EnableWindow(box, false);
        user.Click(box);
    });
    user.Settle();
    EXPECT_THAT(codes, ElementsAre(BN_CLICKED));
    EXPECT_FALSE(Button_GetCheck(box));
}

TEST_F(Controls, AChangeOfTabCanBeVetoed)
{
    const HWND tabs = Add(window, WC_TABCONTROL, "", 0, 0, {0, 0, 300, 200});
    for (const char* text : {"General", "Address"})
        TabCtrl_AddItem(tabs, text);
    bool veto = true;
    Intercept(window, [&](UINT message, WPARAM, LPARAM header) -> std::optional<LRESULT> {
        if (message != WM_NOTIFY)
            return {};
        codes.push_back(reinterpret_cast<const NMHDR*>(header)->code);
        // Answers true once and false from then on: the first click stops at TCN_SELCHANGING with
        // tab 0 kept, the second goes on to TCN_SELCHANGE.
        return std::exchange(veto, false);
    });
    const POINT second = TabCtrl_GetItemRect(tabs, 1).Offset(10, 10).TopLeft();
    for (const int expected : {0, 1}) {
        user.Click(tabs, second);
        user.Settle();
        EXPECT_EQ(TabCtrl_GetCurSel(tabs), expected);
    }
    EXPECT_THAT(codes, ElementsAre(TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE));
    EXPECT_EQ(user.Pixel(tabs, {150, 150}), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Controls, F1AsksTheParentAndThereIsNoHelp)
{
    SetFocus(Add(window, WC_EDIT, "", 0, 7));
    On(window, WM_HELP, [&](WPARAM, LPARAM info) {
        EXPECT_FALSE(WinHelp("", HELP_CONTEXTPOPUP, reinterpret_cast<const HELPINFO*>(info)->iCtrlId));
    });
    // F1 in the edit control arrives at its parent as WM_HELP, and Enter closes the message box
    // that WinHelp puts up. HELP_QUIT must succeed without adding a second box.
    Do("{F1}{Enter}");
    EXPECT_TRUE(WinHelp("", HELP_QUIT, 0));
    ASSERT_EQ(user.Boxes().size(), 1u);
    EXPECT_EQ(user.Boxes()[0].text, "Help is not available.");
}
