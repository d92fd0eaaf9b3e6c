// An application with a frame, the test panels and a user.
#pragma once

#include "base/preferences.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/photograph.h"

#include <gmock/gmock.h>

namespace kn::test {

// What a message function was told.
struct Told {
    short window, message, a1, a2, a3, a4, a5;
};

class Session {
public:
    Session();
    ~Session();

    // The window's messages are noted in `told`, and answered by `answer`.
    short Display(const char* panel);
    short Open(xw_wind_def definition);
    // The numbers of those among them that the window was told, in order.
    std::vector<short> Heard(short window, std::initializer_list<short> among) const;

    void ClickCell(short window, short row, short column);
    std::string StatusText() const;
    // Types "\u0141\xF3d\u017A" into what is being read: its first and last letters, which the code page
    // lacks, are each refused with a beep and "Invalid character" in the status line. Then `then` is typed.
    void TypeLettersTheCodePageLacks(std::string then);

    gui::TestDriver user;
    Application application;
    // Deleted with its window, which a test may end (the install upgrade ends the program).
    CMDIFrameWnd* frame;
    HWND frameWindow = nullptr;
    short panels = 0;
    std::vector<Told> told;
    std::function<short(const Told&)> answer = [](const Told&) { return 1; };
};

class Screens : public testing::Test, public Session {};

// Installs the system, with the test panels as "TS.scr".
void InstallPanels();
POINT MiddleOfCell(short window, short row, short column);
x_value_def ValueOf(short window, short field);
std::string TextOfField(short window, short field);
void PutText(short window, short field, std::string_view text);

} // namespace kn::test
