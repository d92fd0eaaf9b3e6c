// The library's edit control under a user's hands on a real X server: accented letters and a held spin arrow.

#include "base/formatters/alpha_formatters.h"
#include "base/formatters/date_formatters.h"
#include "dialogs/controls.h"
#include "platform/gui/windows/queue.h"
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
    EXPECT_EQ(program.Wait(), 0);
    desktop.Xdotool({"mouseup", "1"});
}

} // namespace
} // namespace kn::test
