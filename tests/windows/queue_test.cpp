/*
 * Drives the message queue with input that is typed ahead, and checks where it arrives when loops
 * end, nest or lose their window. The handlers run inside the loops under test and often end them
 * or pump messages themselves. Timers, threads and message boxes are used as further sources of
 * events, and the notes record the order in which things happened.
 */
#include "platform/sys/text.h"
#include "tests/windows/fixture.h"

#include <sys/resource.h>
#include <thread>

using Queue = WindowTest;

TEST_F(Queue, TypeAheadReachesTheRightControlAcrossTheEndOfEachLoop)
{
    const HWND window = Plain("Entry");
    const std::array fields = {Add(window, WC_EDIT), Add(window, WC_EDIT), Add(window, WC_EDIT)};
    // Everything is typed before the first loop runs. Each Tab ends one loop, and the letters
    // after it must wait for the next field to get the focus.
    user.Type("one{Tab}two{Tab}three{Tab}left");
    for (const HWND field : fields) {
        MessageLoop loop;
        On(field, WM_KEYDOWN, [&](WPARAM key, LPARAM) {
            if (key != VK_TAB)
                return;
            // Ending a loop twice must not end the next one as well. The messages drained
            // afterwards must not include letters typed after the Tab: the focus is still on this
            // field, so "two" would land behind "one".
            loop.End();
            loop.End();
            while (const auto message = PeekMessage())
                DispatchMessage(*message);
        });
        SetFocus(field);
        loop.Run();
    }
    EXPECT_EQ(GetWindowText(fields[0]) + "|" + GetWindowText(fields[1]) + "|" + GetWindowText(fields[2]),
              "one|two|three");
    // Types nothing and only lets the rest of the queue arrive, at the field that still has the
    // focus.
    Do("");
    EXPECT_EQ(GetWindowText(fields[2]), "threeleft");
}

TEST_F(Queue, NestedLoopsWithATimerAndABoxEachEndOnTheirOwnEvent)
{
    const HWND window = Plain("Outer");
    const HWND field = Add(window, WC_EDIT);
    SetFocus(field);
    MessageLoop outer;
    // F5 reaches the field in the outer loop and opens the popup. F6 then reaches the popup in the
    // inner loop and opens the box, so that three loops are running when the timer ticks.
    On(field, WM_KEYDOWN, [&](WPARAM, LPARAM) {
        const HWND popup = Plain("Inner", kPopup, window);
        MessageLoop inner;
        On(popup, WM_KEYDOWN, [&](WPARAM key, LPARAM) {
            if (key == VK_ESCAPE)
                return inner.End();
            // Set before the box opens, so that it ticks while the box is waiting.
            SetTimer(window, 1, 1);
            notes.push_back(MessageBox("Sure?", "Box", MB_YESNO) == IDNO ? "no" : "yes");
            EXPECT_EQ(GetFocus(), popup);
            user.Type("{Esc}");
        });
        inner.Run();
        notes.push_back("inner ended");
        DestroyWindow(popup);
    });
    On(window, WM_TIMER, [&](WPARAM id, LPARAM) {
        KillTimer(window, static_cast<UINT>(id));
        EXPECT_FALSE(IsWindowEnabled(window));
        // Ends the outermost loop and posts a quit while the box and the inner loop are still
        // running. Both must go on until their own events: n for the box, then Escape for the
        // inner loop.
        outer.End();
        PostQuitMessage();
        user.Then([&] { user.Type("n"); });
    });
    user.Type("{F5}{F6}");
    outer.Run();
    EXPECT_THAT(notes, ElementsAre("no", "inner ended"));
    EXPECT_EQ(GetFocus(), field);
    EXPECT_TRUE(IsWindowEnabled(window));
    // The quit posted during the box must still be in the queue, as it is what ends this loop.
    while (GetMessage()) {
    }
}

TEST_F(Queue, KeysBecomeMessagesWithTheirOwnModifiers)
{
    const HWND window = Plain("Keys");
    const std::map<UINT, const char*> names = {
        {WM_KEYDOWN, "down"}, {WM_CHAR, "char"}, {WM_SYSKEYDOWN, "sysdown"}, {WM_SYSCHAR, "syschar"}};
    // Answering the four key messages keeps them from the default handling; all others pass on to
    // it.
    Intercept(window, [&](UINT message, WPARAM key, LPARAM) -> std::optional<LRESULT> {
        if (!names.contains(message))
            return {};
        notes.push_back(kn::Format("%s %d%s%s", names.at(message), int(key), GetKeyState().shift ? "S" : "",
                                   GetKeyState().control ? "C" : ""));
        return 0;
    });
    // Ctrl+c gives the key 67 and the control character 3. Delete has a key but no character, and
    // the byte E9 arrives as character 233. Ctrl, Shift and Alt are noted only as modifiers,
    // without messages of their own.
    Do("{Ctrl+c}{Shift+Tab}{Alt+s}{Delete}\xE9");
    EXPECT_THAT(notes, ElementsAre("down 67C", "char 3C", "down 9S", "char 9S", "sysdown 83", "syschar 115",
                                   "down 46", "down 186", "char 233"));
}

TEST_F(Queue, AWindowDestroyedInItsButtonsHandlerHearsNoMore)
{
    const HWND window = Plain("Doomed");
    const HWND button = Add(window, WC_BUTTON, "Close");
    bool gone = false;
    int late = 0;
    for (const HWND each : {window, button})
        Intercept(each, [&](UINT message, WPARAM, LPARAM) {
            // Counts messages heard after the destruction. The flag is set only once DestroyWindow
            // has returned, so those sent during it are not counted.
            late += gone;
            if (message == WM_COMMAND) {
                // Leaves a posted message and a running timer behind for a window that is about to
                // go; Settle then gives them the chance to arrive.
                PostMessage(window, WM_USER);
                SetTimer(window, 1, 1);
                DestroyWindow(window);
                gone = true;
                user.Settle();
            }
            return std::nullopt;
        });
    // The first click already destroys the window, which leaves the second click and the letter
    // without a target.
    user.DoubleClick(button);
    user.Type("x");
    // No handler calls End: the loop is given the window and must return once that is destroyed.
    MessageLoop(window).Run();
    user.Settle();
    EXPECT_TRUE(gone);
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(IsWindow(button) || GetFocus() || GetCapture() || GetActiveWindow());
}

TEST_F(Queue, AnIdleLoopSleepsUntilAnotherThreadPosts)
{
    const HWND window = Plain("Idle");
    // Gets the work of creating the window out of the way before anything is measured.
    user.Settle();
    MessageLoop loop;
    On(window, WM_USER, [&](WPARAM, LPARAM) { loop.End(); });
    const std::jthread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        PostMessage(window, WM_USER);
    });
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_THREAD, &before);
    const std::clock_t start = std::clock();
    loop.Run();
    getrusage(RUSAGE_THREAD, &after);
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC / 20) << "it spins";
    // Counts how often the thread gave up the processor of its own accord. Waking every 10
    // milliseconds would make about 50 switches in the half second, far above the limit.
    EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 15) << "it polls";
}

TEST_F(Queue, AThreadTimerTicksWithoutAWindowUntilItKillsItself)
{
    MessageLoop loop;
    int ticks = 0;
    // The callback reads the timer's number by reference, which works because ticks arrive only in
    // the loop, after the number has been assigned.
    const UINT timer = SetThreadTimer(1, [&] {
        if (++ticks < 3)
            return;
        KillTimer(nullptr, timer);
        // Runs the loop 10 milliseconds longer, time enough for a 1 millisecond timer to tick
        // again if it were still alive.
        SetThreadTimer(10, [&] { loop.End(); });
    });
    loop.Run();
    EXPECT_EQ(ticks, 3);
}

TEST_F(Queue, MessageBoxesAnswerToTheirKeys)
{
    struct Case {
        UINT style;
        const char* keys;
        int answer;
    };
    // Escape does nothing where there is neither Cancel nor a lone OK, so Enter still finds Yes.
    // Left from the first button wraps round to the last, Cancel, which the space then presses.
    for (const auto [style, keys, answer] : {Case{MB_OK, "{Esc}", IDOK},
                                             {MB_YESNO, "{Esc}{Enter}", IDYES},
                                             {MB_YESNO | MB_DEFBUTTON2, "{Enter}", IDNO},
                                             {MB_YESNOCANCEL, "{Left} ", IDCANCEL},
                                             {MB_RETRYCANCEL, "{Alt+r}", IDRETRY},
                                             {MB_OKCANCEL, "{Esc}", IDCANCEL}}) {
        user.Type(keys);
        EXPECT_EQ(MessageBox("<b>One\rTwo", "Box", style), answer) << keys;
    }
    user.AnswerBox(IDNO);
    EXPECT_EQ(MessageBox("Scripted", "Box", MB_YESNO), IDNO);
    EXPECT_EQ(user.Boxes().back().text, "Scripted");
    EXPECT_THAT(GetChildWindows(nullptr), IsEmpty());
}

// Does without the fixture, whose driver could answer the box. The result is No although Yes is
// the box's default button.
TEST(Unattended, ABoxWithoutADisplayGivesTheCautiousAnswer)
{
    setenv("QT_QPA_PLATFORM", "offscreen", true);
    EXPECT_EQ(MessageBox("Delete everything?", "Box", MB_YESNO), IDNO);
}
