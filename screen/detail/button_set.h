// The push buttons of one window, and the bar on which a group of windows shows them.
#pragma once

#include "platform/gui/windows.h"

#include <string>
#include <vector>

namespace kn::screen {

struct Window;

struct Button {
    short id = 0; // 0: the slot is free
    std::string text;
    short row = 0; // the half cell of a body button's centre
    short column = 0;
    short height = 0; // in half cells
    short width = 0;
    bool validates = false;
    bool disabled = false;
    bool isDefault = false;
    HWND control = nullptr; // of a body button

    bool OnBar() const { return row == 0 && column == 0; }
    // In upper case; 0 when it has none.
    char HotKey() const;
};

class ButtonSet {
public:
    explicit ButtonSet(Window& window) : window_(window) {}

    const std::vector<Button>& All() const { return buttons_; }
    const Button* Find(short id) const;

    // One that has the id is replaced, but keeps its states.
    void Put(Button button);
    void Remove(short id);
    // Of a button that must exist.
    template <class Value>
    void Set(short id, Value Button::*member, const Value& value)
    {
        if (Button& button = Checked(id); button.*member != value) {
            button.*member = value;
            Show(button);
        }
    }

    void PlaceControls();

    bool barChanged = false;

private:
    Button& Checked(short id);
    void Show(Button& button);

    Window& window_;
    std::vector<Button> buttons_;
};

struct ButtonBar {
    // Shows the buttons of one member of the owner's group.
    void LayOut(const Window& owner, const ButtonSet& buttons);

    HWND hwnd = nullptr;
    std::vector<HWND> controls;
};

HWND CreateButtonControl(HWND parent);
void ShowButtonOn(HWND control, const Button& button, std::string_view label, const RECT& place);
short ButtonIdOf(HWND control);
// Without the "~".
int LabelWidth(std::string label);
// The least that a button of a window with tall rows is given, in pixels.
int UsualButtonWidth();

} // namespace kn::screen
