// A user for tests. Keys and clicks enter the queue where those of a display do, and take the same road.
//
//     TestDriver user;
//     user.Type("Smith{Tab}12.50{Enter}");
//     user.Then([&] { EXPECT_EQ(GetFocus(), total); user.Click(ok); });
//     RunTheDialog();
#pragma once

#include "platform/gui/windows.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kn::gui {

struct ShownBox {
    std::string text;
    std::string caption;
    UINT style;
};

// One at a time. Made before the first window, it keeps the test off the display. A program that waits
// for half a minute with no step left is ended with a list of its windows, so that no test hangs.
class TestDriver {
public:
    TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;
    ~TestDriver();

    // These queue at once. In braces: Tab, Enter, Esc, Space, Backspace, Delete, Insert, Home, End, PgUp,
    // PgDn, Left, Right, Up, Down, Alt, Menu, F1 to F12 or one character, after any of "Ctrl+", "Shift+"
    // and "Alt+"; or "U+" and the hexadecimal code of a letter, as a keyboard of the host types it. An open
    // menu takes them as it takes a user's.
    void Type(std::string_view keys);
    // At a point of the client area, by default its middle. Whatever lies there by then is hit.
    void Click(HWND window, std::optional<POINT> point = {}, KeyState keys = {});
    void DoubleClick(HWND window, std::optional<POINT> point = {});
    void RightClick(HWND window, std::optional<POINT> point = {});
    void MoveMouse(HWND window, POINT point);
    void Drag(HWND window, POINT from, POINT to);
    // Positive is downward.
    void TurnWheel(HWND window, int notches);
    void ClickCloseBox(HWND window);
    // As by dragging its border.
    void Resize(HWND window, SIZE clientSize);

    // Runs a step when the program has next used up its input and waits: one step a wait, in order.
    void Then(std::function<void()> step);
    // Pumps until the input is used up, the steps are done and the windows are painted.
    void Settle();

    // The next message box gets this answer (IDOK, IDYES, ...) and takes no keys. Without one it is a window
    // like any other.
    void AnswerBox(int answer);
    // Likewise every box with only an OK button, from now on.
    void AcknowledgeBoxes();
    const std::vector<ShownBox>& Boxes() const { return boxes_; }
    // The texts of the boxes shown so far, in order.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const ShownBox& box : boxes_)
            texts.push_back(box.text);
        return texts;
    }
    int Beeps() const { return beeps_; }

    // The first visible window with that text, "&" aside: anywhere, or inside the given one.
    static HWND Find(std::string_view text, HWND inside = nullptr);
    // The items of the open menu without "&": "-" for a separator, a disabled one in brackets.
    static std::vector<std::string> OpenMenu();
    // The colour that a point of the client area shows.
    static COLORREF Pixel(HWND window, POINT point);
    // The window and all in it, as a PNG file of the host.
    static bool SaveScreenshot(HWND window, const std::string& hostPath);

private:
    friend struct DriverHooks;

    std::deque<std::function<void()>> steps_;
    std::deque<int> answers_;
    bool acknowledges_ = false;
    std::vector<ShownBox> boxes_;
    int beeps_ = 0;
};

} // namespace kn::gui
