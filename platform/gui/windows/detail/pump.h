// The meeting of the message queue with Qt's event loop.
//
// Qt's handlers only take notes: input is queued, and what a signal has to tell is deferred. So window
// procedures, which may pump or destroy anything, never run beneath a Qt call, except to paint and to
// prepare a menu.
#pragma once

#include "platform/gui/windows.h"

namespace kn::gui {

// Runs at the next fetch, before any message.
void Defer(std::function<void()> call);

// Lets Qt paint and collect input, without waiting.
void ProcessQtEvents();

// Marks a call into Qt during which a window procedure may run: no widget is deleted meanwhile.
class InsideQt {
public:
    InsideQt() { ++depth_; }
    InsideQt(const InsideQt&) = delete;
    InsideQt& operator=(const InsideQt&) = delete;
    ~InsideQt() { --depth_; }

    static bool Now() { return depth_ > 0; }

private:
    static inline int depth_ = 0;
};

void KillTimersOf(HWND window);

} // namespace kn::gui
