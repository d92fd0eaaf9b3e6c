// A message box on a real desktop, under the window manager's title bar.

#include "platform/gui/windows.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace kn::test {
namespace {

// However short its text, a box is as wide as its title: the window manager would cut a longer one in the
// middle. The title bar's bold letters take about 7 pixels each, its icon and three buttons 80 more.
TEST(MessageBoxOnTheDesktop, IsAsWideAsItsTitle)
{
    const std::string title = "Customers - Acme Trading and Sons Limited";
    const Desktop desktop;
    Child program([&] { return MessageBox("No.", title, MB_OK) == IDOK ? 0 : 1; });
    const std::string box = desktop.AwaitActive(title, Desktop::Match::Whole);
    ShootActiveWindow("message-box-title");
    const int width = desktop.PlaceOf(box).width;
    desktop.Press({"Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
    EXPECT_GE(width, 7 * static_cast<int>(title.size()) + 80);
}

// What the window manager is told of the window: the output of xprop for one property.
std::string PropertyOf(const std::string& window, const std::string& property)
{
    std::string told;
    FILE* xprop = popen(("xprop -id " + window + " " + property).c_str(), "r");
    if (!xprop)
        return told;
    for (char line[512]; std::fgets(line, sizeof line, xprop);)
        told += line;
    pclose(xprop);
    return told;
}

// The functions and decorations that the window's motif hints allow, as in "0x3, 0x26, 0x1e": flags first.
std::pair<unsigned, unsigned> MotifHintsOf(const std::string& window)
{
    unsigned flags = 0, functions = 0, decorations = 0;
    const std::string told = PropertyOf(window, "_MOTIF_WM_HINTS");
    const size_t equals = told.find('=');
    if (equals == told.npos ||
        std::sscanf(told.c_str() + equals + 1, " %x, %x, %x", &flags, &functions, &decorations) != 3)
        return {~0u, ~0u};
    constexpr unsigned kFunctions = 1, kDecorations = 2;
    return {flags & kFunctions ? functions : ~0u, flags & kDecorations ? decorations : ~0u};
}

// A dialog and a message box over their owner are told to the window manager as dialogs of that owner, which
// offer neither minimize nor maximize. (Some window managers draw those buttons on every title bar anyway.)
TEST(MessageBoxOnTheDesktop, AndADialogAreDialogsOfTheirOwnerWithoutMinimizeOrMaximize)
{
    constexpr unsigned kMinimizeFunction = 0x8, kMaximizeFunction = 0x10;
    constexpr unsigned kMinimizeDecoration = 0x20, kMaximizeDecoration = 0x40;
    const Desktop desktop;
    Child program([] {
        const HWND owner = Plain("Owner", kPopup, nullptr, {20, 20, 1260, 880});
        Plain("Customer List", kPopup, owner, {480, 360, 800, 540});
        return MessageBox("The customer list is printed.", "Printed", MB_OK) == IDOK ? 0 : 1;
    });
    const std::string box = desktop.AwaitActive("Printed", Desktop::Match::Whole);
    FILE* search = popen("xdotool search --name '^Customer List$'", "r");
    char found[64] = "";
    if (search) {
        if (!std::fgets(found, sizeof found, search))
            found[0] = 0;
        pclose(search);
    }
    const std::string dialog = std::string(found).substr(0, std::string(found).find('\n'));
    ASSERT_FALSE(dialog.empty());
    for (const std::string& window : {box, dialog}) {
        EXPECT_THAT(PropertyOf(window, "_NET_WM_WINDOW_TYPE"),
                    testing::HasSubstr("_NET_WM_WINDOW_TYPE_DIALOG"))
            << window;
        EXPECT_THAT(PropertyOf(window, "WM_TRANSIENT_FOR"), testing::HasSubstr("window id")) << window;
        const auto [functions, decorations] = MotifHintsOf(window);
        EXPECT_EQ(functions & (kMinimizeFunction | kMaximizeFunction), 0u) << window;
        EXPECT_EQ(decorations & (kMinimizeDecoration | kMaximizeDecoration), 0u) << window;
    }
    EXPECT_THAT(PropertyOf(box, "_NET_WM_ALLOWED_ACTIONS"),
                testing::Not(testing::HasSubstr("_NET_WM_ACTION_MAXIMIZE")));
    desktop.Press({"Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

// The title bar's close box, as the window manager closes a window, takes Cancel where the box has it; a
// question of yes or no waits for its answer, whichever button is its default.
struct Answering {
    const char* name;
    UINT style;
    std::vector<std::string> keys;
    int answer;
};

TEST(MessageBoxOnTheDesktop, TakesTheButtonThatWasMeant)
{
    const Answering cases[] = {
        {"Close on yes or no", MB_YESNO, {"alt+F4", "n"}, IDNO},
        {"Close on no or yes", MB_YESNO | MB_DEFBUTTON2, {"alt+F4", "y"}, IDYES},
        {"Close on yes, no or cancel", MB_YESNOCANCEL, {"alt+F4"}, IDCANCEL},
        {"Close on OK or cancel", MB_OKCANCEL, {"alt+F4"}, IDCANCEL},
        {"Escape on no or yes", MB_YESNO | MB_DEFBUTTON2, {"Escape", "y"}, IDYES},
        {"Back to yes", MB_YESNOCANCEL | MB_DEFBUTTON2, {"shift+Tab", "space"}, IDYES},
    };
    const Desktop desktop;
    for (const Answering& each : cases) {
        Child program([&] { return MessageBox("Delete the customer?", each.name, each.style); });
        desktop.AwaitActive(each.name, Desktop::Match::Whole);
        for (const std::string& key : each.keys)
            desktop.Press({key});
        EXPECT_EQ(desktop.AwaitEnd(program), each.answer) << each.name;
    }
}

} // namespace
} // namespace kn::test
