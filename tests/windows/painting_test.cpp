/*
 * Checks painting by reading single pixels of windows after their messages have been handled. The
 * handlers paint in plain red and cyan, so that a wrong clip, a missing background or a misplaced
 * caret shows as another colour.
 */
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"
#include "tests/windows/fixture.h"

using Painting = WindowTest;

constexpr COLORREF kRed = RGB(255, 0, 0), kCyan = RGB(0, 255, 255);

TEST_F(Painting, AWindowShowsThroughAGroupBoxAndHasACaretOfAnyWidth)
{
    const HWND window = Plain("Painted");
    Add(window, WC_BUTTON, "Group", BS_GROUPBOX, 0, {0, 100, 300, 250});
    RECT invalid;
    On(window, WM_PAINT, [&](WPARAM, LPARAM) {
        invalid = BeginPaint(window).rcPaint;
        FillRect(BeginPaint(window).hdc, GetClientRect(window), kRed);
    });
    user.Settle();
    InvalidateRect(window, {10, 20, 30, 40});
    UpdateWindow(window);
    EXPECT_EQ(invalid, (RECT{10, 20, 30, 40}));
    // This point lies inside the group box, which must not cover its parent's red.
    EXPECT_EQ(user.Pixel(window, {150, 180}), kRed);

    // At 50,50 a caret of 9 by 16 covers x 50 to 58 and y 50 to 65, so 58,65 is its last pixel and
    // 59,65 lies outside. It inverts what is below it: red turns to cyan.
    CreateCaret(window, {9, 16});
    SetCaretPos({50, 50});
    EXPECT_EQ(user.Pixel(window, {58, 65}), kRed);
    ShowCaret();
    EXPECT_EQ(user.Pixel(window, {58, 65}), kCyan);
    EXPECT_EQ(user.Pixel(window, {59, 65}), kRed);
    HideCaret();
    EXPECT_EQ(user.Pixel(window, {58, 65}), kRed);
}

TEST_F(Painting, TheOwnerOfAListDrawsItsRowsAndCannotDrawBeyondThem)
{
    const HWND window = Plain("Rows");
    const HWND list = Add(window, WC_LISTBOX, "", LBS_OWNERDRAWFIXED, 0, {0, 0, 200, 100});
    ListBox_SetItemHeight(list, 20);
    for (const COLORREF colour : {kRed, kCyan, kRed})
        List_SetItemData(list, List_InsertString(list, -1, ""), colour);
    List_SetCurSel(list, 2);
    // Each row is 20 high but is filled 50 further up and down, which would paint over its
    // neighbours if it were not clipped. The selected row is left alone, so its highlight comes
    // from the list.
    On(window, WM_DRAWITEM, [](WPARAM, LPARAM row) {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(row);
        if (!draw.selected)
            FillRect(draw.hDC, draw.rcItem.Inflated(0, 50), static_cast<COLORREF>(draw.itemData));
    });
    user.Settle();
    EXPECT_EQ(user.Pixel(list, {100, 10}), kRed);
    EXPECT_EQ(user.Pixel(list, {100, 30}), kCyan);
    EXPECT_EQ(user.Pixel(list, {100, 50}), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(user.Pixel(list, {100, 70}), GetSysColor(COLOR_WINDOW));
}
