// To look at what a test shows, name a folder in KN_SCREENSHOTS.
#pragma once

#include "platform/gui/windows/detail/test_driver.h"

#include <cstdlib>

namespace kn::test {

inline void Photograph(HWND window, const std::string& name)
{
    if (const char* const folder = std::getenv("KN_SCREENSHOTS"))
        gui::TestDriver::SaveScreenshot(window, folder + ("/" + name) + ".png");
}

} // namespace kn::test
