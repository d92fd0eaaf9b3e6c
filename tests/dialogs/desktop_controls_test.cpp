// The library's edit control under a user's hands on a real X server: accented letters and a held spin arrow.

#include "base/formatters.h"
#include "dialogs/controls.h"
#include "platform/gui/windows.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/support/photograph.h"
#include "tests/windows/fixture.h"

#include <cstdlib>
#include <set>

namespace kn::test {
namespace {

TEST(ControlsOnARealDesktop, TakeAccentedLettersAndStepWhileTheArrowIsHeld)
{
    const Desktop desktop;
    // A keyboard that has the letter: otherwise xdotool maps it onto a spare key for a moment, and a program
    // may read that key before the map.
    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    Child program([] {
        Application application;
        CWnd dialog;
        dialog.Create({.text = "Controls", .style = kPopup, .rect = {100, 100, 500, 300}});
        knEditCtrl name(new knAlphaFormatter(20));
        knEditCtrl date(new knFullDateFormatter);
        name.Create(WS_BORDER | WS_VISIBLE | WS_TABSTOP, {10, 10, 200, 34}, &dialog, 100);
        date.Create(WS_BORDER | WS_VISIBLE | WS_TABSTOP, {10, 60, 200, 84}, &dialog, 200);
        SetWindowText(date.m_hWnd, "03/15/2026");
        SetActiveWindow(dialog.m_hWnd);
        SetFocus(name.m_hWnd);
        // Ends when the held arrow has stepped the date three times.
        std::set<std::string> dates{GetWindowText(date.m_hWnd)};
        MessageLoop loop;
        while (dates.size() < 4)
            if (const auto message = loop.Next()) {
                TranslateMessage(*message);
                DispatchMessage(*message);
                dates.insert(GetWindowText(date.m_hWnd));
            }
        Photograph(dialog.m_hWnd, "controls_typed_and_spun");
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

// A number wider than its right-aligned field shows its last digits while it is typed, and its first at Home.
TEST(ControlsOnARealDesktop, ARightAlignedFieldKeepsTheTypedEndInView)
{
    const Desktop desktop;
    Child program([] {
        Application application;
        CWnd dialog;
        dialog.Create({.text = "Amount", .style = kPopup, .rect = {100, 100, 400, 200}});
        knEditCtrl amount(new knNumFormatter(12, 0));
        amount.Create(WS_BORDER | WS_VISIBLE | WS_TABSTOP, {10, 10, 90, 34}, &dialog, 100);
        SetActiveWindow(dialog.m_hWnd);
        SetFocus(amount.m_hWnd);
        const std::string typed = "123,456,789,012";
        bool atTheEnd = false;
        MessageLoop loop;
        while (true) {
            const auto message = loop.Next();
            if (!message)
                return 2;
            TranslateMessage(*message);
            DispatchMessage(*message);
            const EditSelection caret = Edit_GetSel(amount.m_hWnd);
            if (!atTheEnd && GetWindowText(amount.m_hWnd) == typed && caret.start == int(typed.size())) {
                atTheEnd = true;
                Photograph(dialog.m_hWnd, "controls_right_aligned_typed");
            } else if (atTheEnd && caret.end == 0) {
                Photograph(dialog.m_hWnd, "controls_right_aligned_home");
                break;
            }
        }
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
        CWnd dialog;
        dialog.Create({.text = "Amount", .style = kPopup, .rect = {100, 100, 400, 200}});
        knEditCtrl amount(new knNumFormatter(6, 2, knNumFormatter::kAllDecimals));
        knEditCtrl end(new knAlphaFormatter(10));
        amount.Create(WS_BORDER | WS_VISIBLE | WS_TABSTOP, {10, 10, 200, 34}, &dialog, 100);
        end.Create(WS_BORDER | WS_VISIBLE | WS_TABSTOP, {10, 50, 200, 74}, &dialog, 200);
        SetActiveWindow(dialog.m_hWnd);
        SetFocus(end.m_hWnd);
        MessageLoop loop;
        while (GetWindowText(end.m_hWnd) != "end")
            if (const auto message = loop.Next()) {
                TranslateMessage(*message);
                DispatchMessage(*message);
            }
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

} // namespace
} // namespace kn::test
