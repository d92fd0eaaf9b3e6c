// Keys typed on a real desktop while the program is busy.

#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/windows.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kn::test {
namespace {

// What the first "x" opens before the program gets to the keys typed after it.
enum class Opens {
    Nothing,
    // A message box, which the keys typed ahead reach first.
    MessageBox,
    // A second window with a field, which Escape closes.
    SecondWindow,
    // The dialog that saves a file, whose name the field hears as "{name}".
    SaveDialog,
};

struct Busy {
    const char* what;
    // Pressed one by one, then typed as text, after a first "x" has kept the program busy.
    std::vector<std::string> keys;
    std::string text;
    // What the field hears: its characters, "{F5}" for that key, "{U+...}" for a letter the code page lacks,
    // "{click}" for a click on it.
    std::string heard;
    Opens opens = Opens::Nothing;
    // A click on the field after the keys, before the text.
    bool click = false;
};

const std::string kMany(150, 'a');
// Inside the field, which the fixture puts at the top left of the window.
constexpr POINT kOnTheField{50, 20};

class KeysOnTheDesktop : public testing::TestWithParam<Busy> {};

// A letter composed with a dead key keeps its place among the keys typed before and after it, however many
// keys the program finds waiting once it gets to them, and whatever the key before it opens or closes; and so
// does a composed letter that the code page lacks, which the field hears in its turn to refuse it.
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
                if (busy.opens == Opens::MessageBox)
                    MessageBox("Go on", "Box");
                if (busy.opens == Opens::SaveDialog) {
                    OPENFILENAME request;
                    request.onFileOk = [&](HWND, int, std::vector<std::string>& names) {
                        heard += "{" + names.front().substr(names.front().rfind('\\') + 1) + "}";
                        return true;
                    };
                    GetSaveFileName(request);
                }
                if (busy.opens == Opens::SecondWindow) {
                    const HWND other = Plain("Second");
                    const HWND otherField = Add(other, WC_EDIT, "", WS_BORDER);
                    SetActiveWindow(other);
                    SetFocus(otherField);
                    On(otherField, WM_KEYDOWN, [other](WPARAM key, LPARAM) {
                        if (key == VK_ESCAPE)
                            DestroyWindow(other);
                    });
                }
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
        On(field, WM_LBUTTONDOWN, [&](WPARAM, LPARAM) { heard += "{click}"; });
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
    const std::string window = desktop.AwaitActive("Keys", Desktop::Match::Whole);
    desktop.Type("x");
    held.Wait();
    desktop.Press(busy.keys);
    if (busy.click)
        desktop.Click(window, kOnTheField.x, kOnTheField.y);
    if (!busy.text.empty())
        desktop.Type(busy.text);
    desktop.Press({"Return"});
    typed.Set();
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, KeysOnTheDesktop,
    testing::Values(
        Busy{"BetweenOtherKeys",
             {"a", "b", "Tab", "F5", "dead_acute", "e", "c"},
             "",
             "xab\t{F5}\xE9"
             "c"},
        // Hundreds of key events, read in one go.
        Busy{"BeforeManyKeys", {"dead_acute", "e"}, kMany, "x\xE9" + kMany},
        Busy{"OutsideTheCodePage", {"a", "dead_acute", "c", "b"}, "", "xa{U+0107}b"},
        // A dead key before a key that it does not compose with is dropped, two make the accent.
        Busy{"DeadKeysThatDoNotCompose",
             {"a", "dead_acute", "x", "dead_acute", "Escape", "dead_acute", "dead_acute", "b"},
             "",
             "xax\x1B\xB4"
             "b"},
        Busy{"AfterAMessageBox",
             {"Return", "dead_acute", "e", "b"},
             "",
             "x\xE9"
             "b",
             Opens::MessageBox},
        Busy{"AfterAClosedWindow",
             {"a", "Escape", "dead_acute", "e", "b"},
             "",
             "x\xE9"
             "b",
             Opens::SecondWindow},
        Busy{"InTheFileDialog",
             {"a", "dead_acute", "e", "b", "Return", "c"},
             "",
             "{a\xE9"
             "b}xc",
             Opens::SaveDialog},
        Busy{"BeforeAClick", {"a", "dead_acute", "e"}, "b", "xa\xE9{click}b", Opens::Nothing, true}),
    [](const testing::TestParamInfo<Busy>& info) { return info.param.what; });

} // namespace
} // namespace kn::test
