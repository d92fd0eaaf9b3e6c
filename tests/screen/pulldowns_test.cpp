/*
 * Builds a menu bar with two titles, changes it through the xw pulldown calls, and compares the
 * real menu, which Outline flattens to one line with submenus in brackets.
 */
#include "platform/gui/windows.h"
#include "screen/pulldowns.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

using Pulldowns = Screens;

std::string Outline(HMENU menu)
{
    std::string text;
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        const MenuItem item = GetMenuItem(menu, position);
        text += (position ? " " : "") + (item.IsSeparator() ? "-" : item.text);
        text += item.submenu ? "(" + Outline(item.submenu) + ")" : "";
    }
    return text;
}

TEST_F(Pulldowns, ItemsAreNumberedChangedAndTidiedAway)
{
    const HMENU bar = CreateMenu();
    for (const char* title : {"&File", "&Help"})
        AppendMenu(bar, {.text = title});
    SetMenu(frame->m_hWnd, bar);

    EXPECT_EQ(xw_append_pulldown(1000, "~Open...", 1, 0), 1001);
    xw_append_pulldown(1000, "", 1, 0);
    xw_append_pulldown(1000, "Recent", 1, 1);
    EXPECT_EQ(xw_append_pulldown(1, 0, "One", 2, 0), 2);
    xw_append_pulldown(1000, nullptr, 1, 0);
    EXPECT_EQ(xw_append_pulldown(1000, "E~xit", 1, 0), 1999);
    // Exit text is numbered 1999, at the end of its thousand, and does not count here: the highest
    // number is still that of One, 1 * 1000 + 2 = 1002.
    EXPECT_EQ(xw_max_pulldown_id(1), 2);
    xw_chg_pulldown(9, 0, "~Info");
    xw_chg_pulldown(1000, "~Data");
    EXPECT_EQ(Outline(bar), "&Data(&Open... - Recent(One) - E&xit) &Info");

    char text[101];
    EXPECT_TRUE(xw_get_pulldown_alpha(1001, text));
    EXPECT_STREQ(text, "Open");
    EXPECT_FALSE(xw_get_pulldown_alpha(1500, text));
    xw_check_pulldown(1, 2);
    EXPECT_TRUE(xw_pulldown_checked(1002));

    // A deletion takes along what it leaves pointless: without One, the empty Recent and a
    // separator go too. The title on the bar stays even when its menu is empty.
    for (auto [id, left] : {std::pair{1002, "&Data(&Open... - E&xit) &Info"},
                            {1999, "&Data(&Open...) &Info"},
                            {1001, "&Data() &Info"}}) {
        xw_del_pulldown(id);
        EXPECT_EQ(Outline(bar), left);
    }
}

} // namespace
} // namespace kn::test
