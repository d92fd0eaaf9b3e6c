// Which window is active when the window manager tells of an activation after the program has chosen another
// window, or cannot activate the window the program chose.

#include "platform/gui/windows.h"
#include "tests/support/desktop.h"
#include "tests/windows/fixture.h"

#include <thread>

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

// The windows that keys can reach, as the program's exit code names them.
enum Reached { kNone, kAlpha, kBeta };

// Alpha and Beta, and a note over them once `showNote` is set, which a key closes. Tells when Beta is
// minimised, and ends with the window the keys reached after the note.
int CloseANoteOverAMinimisedWindow(const Event& showNote, const ProgramLines& lines)
{
    const HWND alpha = Plain("Alpha", kPopup, nullptr, {20, 100, 600, 400});
    const HWND beta = Plain("Beta", kPopup, nullptr, {700, 100, 1100, 400});
    MessageLoop loop;
    int reached = kNone;
    std::thread waiter([&] {
        showNote.Wait();
        PostMessage(alpha, WM_USER, 0, 0);
    });
    On(alpha, WM_USER, [&](WPARAM, LPARAM) {
        const HWND note = Plain("Note", kPopup, nullptr, {300, 450, 700, 650});
        On(note, WM_CHAR, [note](WPARAM, LPARAM) { DestroyWindow(note); });
    });
    On(beta, WM_SIZE, [&](WPARAM state, LPARAM) {
        if (state == SIZE_MINIMIZED)
            lines.Tell("minimised");
    });
    for (const auto& [window, number] : {std::pair{alpha, kAlpha}, std::pair{beta, kBeta}})
        On(window, WM_CHAR, [&, number](WPARAM, LPARAM) {
            reached = number;
            loop.End();
        });
    while (const auto message = loop.Next()) {
        TranslateMessage(*message);
        DispatchMessage(*message);
    }
    waiter.join();
    return reached;
}

// A way for Beta to leave the screen while the note is up, done once the program will hear of it before any
// key typed afterwards.
struct Leaving {
    const char* name;
    void (*leave)(const Desktop& desktop, const std::string& beta, const ProgramLines& lines);
};

void PrintTo(const Leaving& leaving, std::ostream* out)
{
    *out << leaving.name;
}

class ActivationAfterAWindowLeaves : public testing::TestWithParam<Leaving> {};

// The window the program would take after the note has left the screen, where the window manager cannot
// activate it: the window that it activates instead is no old news, and the keys go where the user sees them
// go.
TEST_P(ActivationAfterAWindowLeaves, TheWindowActiveAfterItTakesTheKeys)
{
    const Desktop desktop;
    const Event showNote;
    const ProgramLines lines;
    Child program([&] { return CloseANoteOverAMinimisedWindow(showNote, lines); });
    const std::string beta = desktop.AwaitActive("Beta", Desktop::Match::Whole);
    showNote.Set();
    desktop.AwaitActive("Note", Desktop::Match::Whole);
    ASSERT_NO_FATAL_FAILURE(GetParam().leave(desktop, beta, lines));
    desktop.Type("q");
    desktop.AwaitActive("Alpha", Desktop::Match::Whole);
    desktop.Type("x");
    EXPECT_EQ(desktop.AwaitEnd(program), kAlpha);
}

INSTANTIATE_TEST_SUITE_P(
    OffTheScreen, ActivationAfterAWindowLeaves,
    testing::Values(Leaving{"Minimised",
                            [](const Desktop& desktop, const std::string& beta, const ProgramLines& lines) {
                                desktop.Xdotool({"windowminimize", "--sync", beta});
                                // A user takes longer to close the note than the program takes to learn
                                // of it.
                                ASSERT_EQ(lines.Hear(), "minimised");
                            }},
                    // The window manager does not activate a window on another workspace on this one.
                    Leaving{"OnAnotherWorkspace",
                            [](const Desktop& desktop, const std::string& beta, const ProgramLines&) {
                                desktop.Xdotool({"set_desktop_for_window", beta, "1"});
                                // The window manager takes the window off the screen before it tells of
                                // its new workspace, and the program hears of that before any key typed
                                // afterwards.
                                while (desktop.Xdotool({"get_desktop_for_window", beta}) != "1")
                                    std::this_thread::yield();
                            }}),
    [](const testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kn::test
