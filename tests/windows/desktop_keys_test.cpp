// Keys typed on a real desktop while the program is busy.

#include "platform/gui/windows.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kn::test {
namespace {

// A letter composed with a dead key keeps its place among the keys typed before and after it, however many
// keys the program finds waiting once it gets to them.
TEST(KeysOnTheDesktop, ALetterComposedWithADeadKeyKeepsItsPlaceWhileTheProgramIsBusy)
{
    constexpr char kTyped[] = "xab\xE9"
                              "c";
    const Desktop desktop;
    // A keyboard with the dead key, set before the program reads it.
    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    const Event busy, typed;
    Child program([&] {
        const HWND window = Plain("Keys");
        const HWND field = Add(window, WC_EDIT, "", WS_BORDER);
        SetActiveWindow(window);
        SetFocus(field);
        // The first letter keeps the program from its keys until the others have been typed.
        bool held = false;
        On(field, WM_CHAR, [&](WPARAM, LPARAM) {
            if (!std::exchange(held, true)) {
                busy.Set();
                typed.Wait();
            }
        });
        MessageLoop loop;
        while (GetWindowText(field).size() < std::string_view(kTyped).size())
            if (const auto message = loop.Next()) {
                TranslateMessage(*message);
                DispatchMessage(*message);
            }
        std::fprintf(stderr, "typed \"%s\"\n", GetWindowText(field).c_str());
        return GetWindowText(field) == kTyped ? 0 : 1;
    });
    desktop.AwaitActive("Keys", Desktop::Match::Whole);
    desktop.Type("x");
    busy.Wait();
    desktop.Type("ab");
    desktop.Press({"dead_acute", "e", "c"});
    typed.Set();
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
