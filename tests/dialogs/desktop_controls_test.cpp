// The library's edit control under a user's hands on a real X server: accented letters and a held spin arrow.

#include "base/formatters.h"
#include "dialogs/controls.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/text.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/support/photograph.h"
#include "tests/windows/fixture.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

namespace kn::test {
namespace {

// A dialog of the library's edit controls, each in its place, made active with the first field focused.
class FieldsDialog {
public:
    struct Field {
        knFormatter* formatter;
        RECT place;
    };
    FieldsDialog(const char* title, RECT rect, std::initializer_list<Field> fields)
    {
        window.Create({.text = title, .style = kPopup, .rect = rect});
        UINT id = 100;
        for (const Field& field : fields) {
            auto& control = *fields_.emplace_back(std::make_unique<knEditCtrl>(field.formatter));
            control.Create(WS_BORDER | WS_VISIBLE | WS_TABSTOP, field.place, &window, id);
            id += 100;
        }
        SetActiveWindow(window.m_hWnd);
        SetFocus(fields_.front()->m_hWnd);
    }
    knEditCtrl& operator[](std::size_t place) { return *fields_[place]; }

    CWnd window;

private:
    std::vector<std::unique_ptr<knEditCtrl>> fields_;
};

// Hands the program's messages on until `done` says so; false where the loop ends first.
bool DispatchUntil(const std::function<bool()>& done)
{
    MessageLoop loop;
    while (!done()) {
        const auto message = loop.Next();
        if (!message)
            return false;
        TranslateMessage(*message);
        DispatchMessage(*message);
    }
    return true;
}

TEST(ControlsOnARealDesktop, TakeAccentedLettersAndStepWhileTheArrowIsHeld)
{
    const Desktop desktop;
    // A keyboard that has the letter: otherwise xdotool maps it onto a spare key for a moment, and a program
    // may read that key before the map.
    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    Child program([] {
        Application application;
        FieldsDialog dialog(
            "Controls", {100, 100, 500, 300},
            {{new knAlphaFormatter(20), {10, 10, 200, 34}}, {new knFullDateFormatter, {10, 60, 200, 84}}});
        knEditCtrl& name = dialog[0];
        knEditCtrl& date = dialog[1];
        SetWindowText(date.m_hWnd, "03/15/2026");
        // Ends when the held arrow has stepped the date three times.
        std::set<std::string> dates;
        if (!DispatchUntil([&] {
                dates.insert(GetWindowText(date.m_hWnd));
                return dates.size() == 4;
            }))
            return 2;
        Photograph(dialog.window.m_hWnd, "controls_typed_and_spun");
        EXPECT_EQ(GetWindowText(name.m_hWnd), "M\xFCller");
        EXPECT_EQ(GetWindowText(date.m_hWnd), "6/15/2026") << "a month up at each step";
        return testing::Test::HasFailure() ? 1 : 0;
    });
    const std::string window = desktop.AwaitActive("Controls");
    desktop.Type("Müller");
    // The spin arrows fill the field's last 16 pixels; the upper one steps up.
    desktop.Xdotool({"mousemove", "--sync", "--window", window, "192", "64"});
    desktop.Xdotool({"mousedown", "1"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
    desktop.Xdotool({"mouseup", "1"});
}

// A field of capitals takes the user's letters in capitals, typed in small letters, accented ones too, or
// pasted: in a control that the program made and in one that took over a dialog's item and was given its
// formatter later. The window put them in as they came, and a code was taken in small letters.
TEST(ControlsOnARealDesktop, AFieldOfCapitalsTakesTypedAndPastedLettersInCapitals)
{
    const Desktop desktop;
    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    Child program([] {
        Application application;
        const auto capitals = [] { return new knAlphaFormatter(20, 0, knAlphaFormatter::kUpperCase); };
        FieldsDialog dialog("Codes", {100, 100, 500, 300}, {{capitals(), {10, 10, 200, 34}}});
        knEditCtrl item;
        item.Attach(Add(dialog.window.m_hWnd, WC_EDIT, "", WS_BORDER | WS_TABSTOP, 300, {10, 60, 200, 84}));
        item.SetFormatter(capitals());
        SetClipboardText("zo1zo2");
        if (!DispatchUntil([&] { return EndsWithNoCase(GetWindowText(item.m_hWnd), "end"); }))
            return 2;
        EXPECT_EQ(GetWindowText(dialog[0].m_hWnd), "ABM\xDCLLERZO1ZO2");
        EXPECT_EQ(GetWindowText(item.m_hWnd), "ZO1ZO2M\xDCLLEREND");
        return testing::Test::HasFailure() ? 1 : 0;
    });
    const std::string window = desktop.AwaitActive("Codes");
    desktop.Type("abmüller");
    desktop.Press({"ctrl+v"});
    desktop.Click(window, 100, 70);
    desktop.Press({"ctrl+v"});
    desktop.Type("müllerend");
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

// A number wider than its right-aligned field shows its last digits while it is typed, and its first at Home.
TEST(ControlsOnARealDesktop, ARightAlignedFieldKeepsTheTypedEndInView)
{
    const Desktop desktop;
    Child program([] {
        Application application;
        FieldsDialog dialog("Amount", {100, 100, 400, 200}, {{new knNumFormatter(12, 0), {10, 10, 90, 34}}});
        knEditCtrl& amount = dialog[0];
        const std::string typed = "123,456,789,012";
        bool atTheEnd = false;
        if (!DispatchUntil([&] {
                const EditSelection caret = Edit_GetSel(amount.m_hWnd);
                if (!atTheEnd && GetWindowText(amount.m_hWnd) == typed && caret.start == int(typed.size())) {
                    atTheEnd = true;
                    Photograph(dialog.window.m_hWnd, "controls_right_aligned_typed");
                } else if (atTheEnd && caret.end == 0) {
                    Photograph(dialog.window.m_hWnd, "controls_right_aligned_home");
                    return true;
                }
                return false;
            }))
            return 2;
        EXPECT_EQ(GetWindowText(amount.m_hWnd), "123,456,789,012");
        return testing::Test::HasFailure() ? 1 : 0;
    });
    desktop.AwaitActive("Amount");
    desktop.Type("123456789012");
    desktop.Press({"Home"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

// A click into an empty amount leaves the caret before its ".00": a parenthesis, which the field drops, must
// not send the digits after it behind the point.
TEST(ControlsOnARealDesktop, DigitsTypedAfterADroppedCharacterStayBeforeThePoint)
{
    const Desktop desktop;
    Child program([] {
        Application application;
        FieldsDialog dialog("Amount", {100, 100, 400, 200},
                            {{new knAlphaFormatter(10), {10, 50, 200, 74}},
                             {new knNumFormatter(6, 2, knNumFormatter::kAllDecimals), {10, 10, 200, 34}}});
        knEditCtrl& end = dialog[0];
        knEditCtrl& amount = dialog[1];
        if (!DispatchUntil([&] { return GetWindowText(end.m_hWnd) == "end"; }))
            return 2;
        EXPECT_EQ(GetWindowText(amount.m_hWnd), "12.50");
        return testing::Test::HasFailure() ? 1 : 0;
    });
    const std::string window = desktop.AwaitActive("Amount");
    desktop.Click(window, 100, 20);
    desktop.Type("(12.5");
    desktop.Click(window, 100, 60);
    desktop.Type("end");
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

struct Keypad {
    const char* layout;
    const char* decimalKey; // the symbol that the layout gives the numeric pad's decimal key
    const char* textTyped;  // with that key between a 1 and a 5
};

class KeypadOnARealDesktop : public testing::TestWithParam<Keypad> {};

// A bookkeeper on a German, Swedish or Norwegian keyboard types amounts on the numeric pad, whose decimal key
// gives a comma there: in an amount it is the point, and twelve and a half is never taken as 1,250. In a text
// the key types what the layout puts on it.
TEST_P(KeypadOnARealDesktop, TheDecimalKeyIsAnAmountsPointOnAnyLayout)
{
    const Keypad& keypad = GetParam();
    const Desktop desktop;
    ASSERT_EQ(std::system((std::string("setxkbmap -layout ") + keypad.layout).c_str()), 0);
    Child program([&] {
        Application application;
        FieldsDialog dialog("Amount", {100, 100, 400, 200},
                            {{new knNumFormatter(6, 2, knNumFormatter::kAllDecimals), {10, 10, 200, 34}},
                             {new knAlphaFormatter(10), {10, 50, 200, 74}}});
        knEditCtrl& amount = dialog[0];
        knEditCtrl& text = dialog[1];
        if (!DispatchUntil([&] { return GetWindowText(text.m_hWnd).ends_with("end"); }))
            return 2;
        EXPECT_EQ(GetWindowText(amount.m_hWnd), "12.50");
        EXPECT_EQ(GetWindowText(text.m_hWnd), std::string(keypad.textTyped) + "end");
        return testing::Test::HasFailure() ? 1 : 0;
    });
    const std::string window = desktop.AwaitActive("Amount");
    desktop.Click(window, 100, 20);
    desktop.Press({"KP_1", "KP_2", keypad.decimalKey, "KP_5", "KP_0"});
    desktop.Click(window, 100, 60);
    desktop.Press({"KP_1", keypad.decimalKey, "KP_5"});
    desktop.Type("end");
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeypadOnARealDesktop,
    testing::Values(Keypad{"de", "KP_Separator", "1,5"}, Keypad{"se", "KP_Separator", "1,5"},
                    Keypad{"no", "KP_Separator", "1,5"}, Keypad{"us", "KP_Decimal", "1.5"}),
    [](const testing::TestParamInfo<Keypad>& info) { return std::string(info.param.layout); });

} // namespace
} // namespace kn::test
