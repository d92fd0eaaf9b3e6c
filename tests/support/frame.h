// The application's frame for a test with windows.
#pragma once

#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"

#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace kn::test {

// Shows the application's frame at the top left of the screen, with the screen layer's main window in it.
inline CMDIFrameWnd* OpenFrame(Application& application, int width = 1000, int height = 760)
{
    auto* frame = new CMDIFrameWnd;
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    MoveWindow(frame->m_hWnd, {0, 0, width, height});
    ShowWindow(frame->m_hWnd, SW_SHOW);
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    return frame;
}

// One picture of a program's window, named `name`.png: in the program, Start has a thread wait for the test's
// Take, then choose the window and take it on the windows' thread.
struct WindowCamera : Camera {
    void Start(std::function<HWND()> window, const std::string& name) const
    {
        if (!folder)
            return;
        std::thread([this, window = std::move(window), path = std::string(folder) + "/" + name + ".png"] {
            shoot.Wait();
            PostCall([this, window, path] {
                gui::TestDriver::SaveScreenshot(window(), path);
                shot.Set();
            });
        }).detach();
    }
};

} // namespace kn::test
