// A real desktop for a test: an X server of its own with a window manager, and xdotool as the user.
#pragma once

#include "tests/support/child.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kn::test {

// Points DISPLAY at the new server, for this process and its children. Make it before any window, and let
// a program with windows run in a Child, since Qt does not survive the end of its server.
// With KN_TEST_DISPLAY set, DISPLAY is that display instead, and no server is started.
class Desktop {
public:
    Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    ~Desktop();

    enum class Match { Within, Whole };
    // Waits until the active window's title contains the text, or is that text, and answers that window's id.
    // Each wait of the desktop gives up after a minute, which a busy machine does not come near, and then
    // pictures the active window as ShootActiveWindow does and names the picture in what it throws.
    std::string AwaitActive(const std::string& title, Match match = Match::Within) const;
    // Waits until a program on the desktop has ended, and answers its exit code. One that a window the keys
    // did not close holds open is killed, and the test told of the window that was active.
    int AwaitEnd(Child& program) const;
    // Starts `program` as a child and waits until a window whose title holds `title` is active.
    Child Launch(const std::function<int()>& program, const std::string& title) const;
    // The same for a program that is no Child: `ended` answers its exit code once it has ended, and `end`
    // kills it and waits for it.
    int AwaitEnd(const std::function<std::optional<int>()>& ended, const std::function<void()>& end) const;
    // Waits until a menu of a program is open on the screen.
    void AwaitMenu() const;
    // A letter that no key of the keyboard has is given a free key first, for as long as the layout stays.
    void Type(const std::string& text) const;
    // By their X names, such as "Return" or "alt+f".
    void Press(const std::vector<std::string>& keys) const;
    // At a point inside the window, as its program counts.
    void Click(const std::string& window, int x, int y) const;
    // At a point of the screen.
    void Click(int x, int y) const;
    // Answers the first line it prints. All of these throw when they fail.
    std::string Xdotool(std::vector<std::string> arguments) const;

    // Where the window lies on the screen and its size, as xdotool tells them.
    struct Place {
        int x = -1, y = -1, width = -1, height = -1;
    };
    Place PlaceOf(const std::string& window) const;
    // How many colours the screen shows where the window's inside lies, read from the server's screen as a
    // person sees it and not from the window: one whose painting never reached the screen shows one.
    int ColoursOnScreen(const std::string& window) const;

private:
    std::optional<Child> server_;
    std::optional<Child> windowManager_;
};

// A picture of the desktop's active window, once what was typed has been painted, in the folder that
// KN_SCREENSHOTS names; without it, nothing. One that cannot be taken is said on the error stream.
void ShootActiveWindow(const std::string& name);

// Pictures of a program on the desktop, taken when KN_SCREENSHOTS names a folder. Made before the program's
// Child: the test asks with Take, and a thread of the program waits for `shoot`, has the picture taken on
// the windows' thread and sets `shot`.
struct Camera {
    Event shoot, shot;
    const char* folder = std::getenv("KN_SCREENSHOTS");

    void Take() const
    {
        if (!folder)
            return;
        shoot.Set();
        shot.Wait();
    }
};

// A line that a program on the desktop tells the test, such as where its target lies. Made before the
// program's Child, so that both ends are there.
class ProgramLines {
public:
    ProgramLines();
    ProgramLines(const ProgramLines&) = delete;
    ProgramLines& operator=(const ProgramLines&) = delete;
    ~ProgramLines();

    void Tell(const std::string& line) const;
    // Waits for the next line, for a minute at most, and throws when none came.
    std::string Hear() const;
    // Nothing when no whole line comes in time.
    std::optional<std::string> Hear(std::chrono::milliseconds within) const;

private:
    int ends_[2]{-1, -1};
};

// The document windows of a program's frame, which the X server does not know of: the program tells of
// them, and the test waits and clicks by what it heard. Made before the program's Child.
class DocumentWindows {
public:
    // The program's side, whenever it waits: whether its frame is its active window, the title of the frame's
    // active document window, where that window's inside lies on the screen, and whether the whole window
    // lies within the frame's document area. Told again only when it changed.
    void Tell(bool frameActive, const std::string& title, int x, int y, bool fits = true);

    // Waits until the frame, by its id, is the active window, its program has it active too, and the document
    // with this title, or one that holds it, is active in it.
    void AwaitActive(const Desktop& desktop, const std::string& frame, const std::string& title,
                     Desktop::Match match = Desktop::Match::Whole);
    // At a point inside the active document, as its program counts, where it lies by the last word of the
    // program: one that has just moved or opened it may not have told it yet.
    void Click(const Desktop& desktop, int x, int y);
    // That point on the screen: "x y".
    std::string At(int x, int y);
    // Whether the active document lies within the frame's document area, by the last word of the program.
    bool Fits();

private:
    struct Heard {
        bool frameActive = false;
        std::string title;
        int x = 0, y = 0;
        bool fits = true;
    };

    // Takes in the lines told since, each whole.
    void Catch(std::chrono::milliseconds within);

    ProgramLines lines_;
    std::string told_;
    Heard heard_;
};

} // namespace kn::test
