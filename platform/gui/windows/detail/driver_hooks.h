// Where the layer meets the test driver. Without one, none of these does anything.
#pragma once

#include "platform/gui/windows/detail/test_driver.h"

namespace kn::gui {

struct DriverHooks {
    static bool IsDriven();
    // The program is about to wait. True when a step ran.
    static bool RunStep();
    static std::optional<int> AnswerFor(const ShownBox& box);
    static void CountBeep();
};

} // namespace kn::gui
