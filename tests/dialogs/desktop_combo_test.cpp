// A combo box under real input: a right click on its open list is one on the box, and its menu gives the
// owner's help.

#include "dialogs/controls.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

namespace kn::test {
namespace {

struct Helper : Application {
    void WinHelp(DWORD context, UINT command) override
    {
        asked.emplace_back(context, command);
        if (MessageLoop* loop = MessageLoop::Current())
            loop->End();
    }
    std::vector<std::pair<DWORD, UINT>> asked;
};

// Answers help for any point, as a dialog with context help does.
struct HelpfulWindow : CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HELPHITTEST)
            return lParam == 0 ? 1 : 4711;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ComboBoxOnTheDesktop, ARightClickOnTheOpenListShowsTheBoxsMenu)
{
    const Desktop desktop;
    const ProgramLines told;
    Child program([&] {
        Helper application;
        HelpfulWindow owner;
        owner.Create({.text = "Terms", .style = kPopup | WS_CAPTION, .rect = {300, 200, 600, 400}});
        knComboBoxCtrl combo;
        if (!combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, {10, 10, 200, 34}, &owner, 200))
            return 2;
        for (const char* terms : {"Cash", "Net 30", "Net 60", "Net 90"})
            List_InsertString(combo.m_hWnd, -1, terms);
        ShowWindow(owner.m_hWnd, SW_SHOW);
        SetFocus(combo.m_hWnd);
        // The list opens below the box: the test right-clicks its second line, on the screen.
        const POINT line = ClientToScreen(combo.m_hWnd, {100, 24 + 20});
        told.Tell(std::to_string(line.x) + " " + std::to_string(line.y));
        MessageLoop loop;
        for (bool open = false; const auto message = loop.Next();) {
            if (!open && ComboBox_GetDroppedState(combo.m_hWnd))
                told.Tell("open"), open = true;
            TranslateMessage(*message);
            DispatchMessage(*message);
        }
        return application.asked == std::vector{std::pair(DWORD{4711}, UINT{HELP_CONTEXTPOPUP})} ? 0 : 1;
    });
    const std::string line = told.Hear();
    desktop.AwaitActive("Terms");
    desktop.Press({"alt+Down"});
    ASSERT_EQ(told.Hear(), "open");
    const auto space = line.find(' ');
    desktop.Xdotool({"mousemove", "--sync", line.substr(0, space), line.substr(space + 1)});
    desktop.Xdotool({"click", "3"});
    // The box's menu has only its last entry, "What's This?".
    desktop.Press({"Up", "Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
