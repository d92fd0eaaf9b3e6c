// What the screen shows of windows that lie over another window of the program, read from the screen itself:
// a picture that Qt takes of a window sees what it painted, not whether that reached the screen.

#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/dialog_keys.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

#include <chrono>
#include <thread>

namespace kn::test {
namespace {

using namespace std::chrono_literals;

// Buttons, a check box and their letters give many more; a window that never reached the screen shows one.
constexpr int kPaintedColours = 8;

int ShowDialogAndBoxOverTheirOwner()
{
    const HWND owner = Plain("Owner", kPopup, nullptr, {20, 20, 1260, 880});
    const HWND dialog = Plain("Customer List", kPopup & ~WS_VISIBLE, owner, {480, 360, 800, 540});
    Add(dialog, WC_BUTTON, "Print in the &background", BS_AUTOCHECKBOX | WS_TABSTOP, 0, {16, 30, 250, 50});
    Add(dialog, WC_BUTTON, "&Print", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, {30, 100, 120, 126});
    Add(dialog, WC_BUTTON, "Cancel", WS_TABSTOP, IDCANCEL, {130, 100, 220, 126});
    MessageLoop loop;
    On(dialog, WM_COMMAND, [&](WPARAM id, LPARAM) {
        if (id == IDOK || id == IDCANCEL)
            loop.End();
    });
    RunDialog(dialog, loop);
    DestroyWindow(dialog);
    return MessageBox("The customer list is printed.", "Printed", MB_OK) == IDOK ? 0 : 1;
}

// Waits for the window's painting to reach the screen, as long as the desktop's other waits.
int AwaitColours(const Desktop& desktop, const std::string& window)
{
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    int colours = desktop.ColoursOnScreen(window);
    while (colours < kPaintedColours && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(20ms);
        colours = desktop.ColoursOnScreen(window);
    }
    return colours;
}

TEST(PaintingOnTheDesktop, ReachesTheScreenOverAnotherWindow)
{
    const Desktop desktop;
    Child program(ShowDialogAndBoxOverTheirOwner);
    const std::string dialog = desktop.AwaitActive("Customer List", Desktop::Match::Whole);
    EXPECT_GE(AwaitColours(desktop, dialog), kPaintedColours);
    ShootActiveWindow("painting-dialog");
    desktop.Press({"Return"});
    const std::string box = desktop.AwaitActive("Printed", Desktop::Match::Whole);
    EXPECT_GE(AwaitColours(desktop, box), kPaintedColours);
    desktop.Press({"Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
