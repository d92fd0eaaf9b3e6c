// The progress window of an upgrade or a key update in the foreground: the file, a status line, a bar with
// its percentage, and Cancel. The work runs on the primary thread, so the window cannot redraw by itself:
// the worker posts an update request and handles the queue until the window has caught up, and the
// window hands the operator's stop back through the cancel byte of its data block.
#pragma once

#include "filecheck/upgrade.h"
#include "platform/gui/windows.h"
#include "recmgr/internal/control_block.h"

#include <cstdint>
#include <string_view>

// The window's user data, owned by whoever shows the window and alive as long as it is.
struct knStatusWindowData {
    short percent = 0;   // what the bar shows now
    int32_t lastUpdate;  // the millisecond clock at the last update drawn; -1 for none
    uint8_t pending = 0; // set by the worker before it posts; cleared once the bar has caught up
    uint8_t cancel = 0;  // 1 once the operator stopped the run in this window
    char path[256] = {};
    char statusLine[101] = {};
    uint8_t upgrading = 1; // 0 for a key update: its title, verb and stop question
    HWND bar = nullptr;

    knStatusWindowData();
};

// Set once the operator stops any progress window, and never cleared.
extern uint8_t knStatusWindowCancelled;
// The options panel opened for the install upgrade, 0 when there is none: the progress window then also
// shows its status line on row 1.
extern short knInstallUpgradeWindow;

namespace kn::check {

struct StatusMessage {
    // a1 the target percent; a2 1 when the status line changed; a3 1 when the bar starts again from 0;
    // a4 1 when the path changed.
    enum : short { Update = 1001 };
};

inline constexpr short kStatusCancelButton = 11;

// The progress window, shown for the life of the object. It is the process's open progress window until
// it closes; the passes and the upgrade's steps find it through Current().
class StatusWindow {
public:
    // Shows "Starting" before it returns. `command` is the running task's command id (0 for none).
    StatusWindow(knStatusWindowData& data, short command);
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;
    ~StatusWindow();

    static StatusWindow* Current();

    short Number() const { return window_; }
    knStatusWindowData& Data() { return data_; }
    bool Cancelled() const { return data_.cancel != 0; }

    // Posts the update request, and again after each handling of the queue, while it is pending and the
    // run is not cancelled.
    void Refresh(short percent, bool newLine = false, bool restart = false, bool newPath = false);
    // A new status line (cut to what the window holds), shown with the bar going on or starting again.
    void Show(std::string_view line, short percent, bool restart);

private:
    knStatusWindowData& data_;
    short file_ = 0;
    short window_ = 0;
    StatusWindow* previous_ = nullptr;
};

} // namespace kn::check
