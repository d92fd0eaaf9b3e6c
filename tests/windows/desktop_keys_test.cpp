// Keys typed on a real desktop while the program is busy.

#include "platform/gui/windows.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kn::test {
namespace {

struct Busy {
    const char* what;
    // Pressed one by one, then typed as text, after a first "x" has kept the program busy.
    std::vector<std::string> keys;
    std::string text;
    // What the field hears: its characters, "{F5}" for that key, "{U+...}" for a letter the code page lacks.
    std::string heard;
};

const std::string kMany(150, 'a');

class KeysOnTheDesktop : public testing::TestWithParam<Busy> {};

// A letter composed with a dead key keeps its place among the keys typed before and after it, however many
// keys the program finds waiting once it gets to them; and so does a composed letter that the code page
// lacks, which the field hears in its turn to refuse it.
TEST_P(KeysOnTheDesktop, ALetterComposedWithADeadKeyKeepsItsPlaceWhileTheProgramIsBusy)
{
    const Busy& busy = GetParam();
    const Desktop desktop;
    // A keyboard with the dead key, set before the program reads it.
    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    const Event held, typed;
    Child program([&] {
        const HWND window = Plain("Keys");
        const HWND field = Add(window, WC_EDIT, "", WS_BORDER);
        SetActiveWindow(window);
        SetFocus(field);
        std::string heard;
        bool done = false;
        On(field, WM_CHAR, [&](WPARAM character, LPARAM) {
            // The first letter keeps the program from its keys until the others have been typed.
            if (heard.empty()) {
                held.Set();
                typed.Wait();
            }
            if (character == '\r')
                done = true;
            else
                heard += static_cast<char>(character);
        });
        On(field, WM_KEYDOWN, [&](WPARAM key, LPARAM) {
            if (key == VK_F5)
                heard += "{F5}";
        });
        On(field, WM_UNICHAR, [&](WPARAM letter, LPARAM) {
            char name[16];
            std::snprintf(name, sizeof name, "{U+%04X}", static_cast<unsigned>(letter));
            heard += name;
        });
        MessageLoop loop;
        while (!done)
            if (const auto message = loop.Next()) {
                TranslateMessage(*message);
                DispatchMessage(*message);
            }
        std::fprintf(stderr, "heard \"%s\"\n", heard.c_str());
        return heard == busy.heard ? 0 : 1;
    });
    desktop.AwaitActive("Keys", Desktop::Match::Whole);
    desktop.Type("x");
    held.Wait();
    desktop.Press(busy.keys);
    if (!busy.text.empty())
        desktop.Type(busy.text);
    desktop.Press({"Return"});
    typed.Set();
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, KeysOnTheDesktop,
    testing::Values(Busy{"BetweenOtherKeys",
                         {"a", "b", "Tab", "F5", "dead_acute", "e", "c"},
                         "",
                         "xab\t{F5}\xE9"
                         "c"},
                    // Hundreds of key events, read in one go.
                    Busy{"BeforeManyKeys", {"dead_acute", "e"}, kMany, "x\xE9" + kMany},
                    Busy{"OutsideTheCodePage", {"a", "dead_acute", "c", "b"}, "", "xa{U+0107}b"}),
    [](const testing::TestParamInfo<Busy>& info) { return info.param.what; });

} // namespace
} // namespace kn::test
