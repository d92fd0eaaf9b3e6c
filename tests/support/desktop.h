// A real desktop for a test: an X server of its own with a window manager, and xdotool as the user.
#pragma once

#include "tests/support/child.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace kn::test {

// Points DISPLAY at the new server, for this process and its children. Make it before any window, and let
// a program with windows run in a Child, since Qt does not survive the end of its server.
class Desktop {
public:
    Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    ~Desktop();

    // Waits until the active window's title contains the text, and answers that window's id.
    std::string AwaitActive(const std::string& title) const;
    void Type(const std::string& text) const;
    // By their X names, such as "Return" or "alt+f".
    void Press(const std::vector<std::string>& keys) const;
    // At a point inside the window, as its program counts.
    void Click(const std::string& window, int x, int y) const;
    // Answers what it prints. All of these throw when they fail.
    std::string Xdotool(std::vector<std::string> arguments) const;

private:
    std::optional<Child> server_;
    std::optional<Child> windowManager_;
};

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
    // Waits for the next line.
    std::string Hear() const;

private:
    int ends_[2]{-1, -1};
};

} // namespace kn::test
