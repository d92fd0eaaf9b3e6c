// Which window is active when a program shows a dialog over its owner at once, as the window manager tells
// of the owner's activation only after the program has chosen the dialog.

#include "platform/gui/windows.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

namespace kn::test {
namespace {

// Each round gives the window manager another chance to tell late of an owner.
constexpr int kRounds = 8;

std::string TitleOfRound(int round)
{
    return "Round " + std::to_string(round);
}

// Ends with the round whose dialog the keys did not reach.
int ShowDialogsWithTheirOwners()
{
    for (int round = 1; round <= kRounds; ++round) {
        const HWND owner = Plain("Owner", kPopup, nullptr, {20, 20, 1260, 880});
        const HWND dialog = Plain(TitleOfRound(round), kPopup & ~WS_VISIBLE, owner, {480, 360, 800, 540});
        Add(dialog, WC_BUTTON, "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, {30, 100, 120, 126});
        MessageLoop loop;
        bool answered = false;
        On(dialog, WM_COMMAND, [&](WPARAM id, LPARAM) {
            answered = id == IDOK;
            loop.End();
        });
        RunDialog(dialog, loop);
        if (!answered || GetActiveWindow() != dialog)
            return round;
        DestroyWindow(dialog);
        DestroyWindow(owner);
    }
    return 0;
}

// The owner's late word must not take the dialog's place: the dialog stays active for the window manager
// and for the program, and its keys reach it.
TEST(ActivationOnTheDesktop, ADialogShownAtOnceOverItsOwnerStaysActive)
{
    const Desktop desktop;
    Child program(ShowDialogsWithTheirOwners);
    for (int round = 1; round <= kRounds; ++round) {
        desktop.AwaitActive(TitleOfRound(round), Desktop::Match::Whole);
        desktop.Press({"Return"});
    }
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
