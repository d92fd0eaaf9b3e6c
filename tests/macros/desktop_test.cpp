// The Macros window on a desktop of its own, driven by the keyboard through the X server as a user would.

#include "appframe/frame.h"
#include "composition/macros.h"
#include "folders/security.h"
#include "platform/gui/windows.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/frame/fixture.h"
#include "tests/macros/fixture.h"
#include "tests/support/desktop.h"
#include "tests/support/photograph.h"

namespace kn::test {
namespace {

// The window runs in a program of its own until it is closed; it photographs each window that the user
// brings forward.
int RunMacrosWindow()
{
    Application application;
    OprFile().Create();
    (new knAppFrame(700, 500))->LoadFrame(kMenuId);
    ShowWindow(application.m_pMainWnd->m_hWnd, SW_SHOW);
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    auto* task = new knMacrosTask;
    task->Start();
    std::string photographed;
    SetIdleCall([&] {
        const HWND active = GetActiveWindow();
        const std::string title = active ? GetWindowText(active) : "";
        if (!title.empty() && title != photographed) {
            photographed = title;
            Photograph(active, "desktop_" + title.substr(0, title.find(' ')));
        }
        if (task->Status() != knTask::Running)
            PostQuitMessage();
    });
    while (const std::optional<MSG> message = GetMessage()) {
        TranslateMessage(*message);
        DispatchMessage(*message);
    }
    SetIdleCall({});
    const bool ended = task->Status() == knTask::Idle;
    _xw_close_all_windows();
    DestroyWindow(application.m_pMainWnd->m_hWnd);
    return ended ? 0 : 1;
}

TEST(MacrosOnADesktop, TheKeysOfTheWindowAndItsStepPanelReachThem)
{
    InstallSystem();
    const Desktop desktop;
    Child program(RunMacrosWindow);
    // The window is a document of the frame, and so is its step panel, which leaves the frame's menus to
    // the user.
    desktop.AwaitActive("Example");
    desktop.Press({"alt+a", "Escape"});
    desktop.AwaitActive("Example");
    desktop.Press({"Escape"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
