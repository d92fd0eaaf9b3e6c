// The application's frame for a test with windows.
#pragma once

#include "platform/gui/classes.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"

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

} // namespace kn::test
