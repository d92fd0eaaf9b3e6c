#include "filecheck/detail/status_window.h"

#include "appframe/application.h"
#include "base/internal/hooks.h"
#include "base/path.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/rebuild.h"
#include "platform/gui/windows.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/text.h"
#include "screen/drawing.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

using namespace kn;
using kn::base::InBackground;

uint8_t knStatusWindowCancelled = 0;
short knInstallUpgradeWindow = 0;

namespace {

constexpr short kColumn = 3;
constexpr short kInstallRow = 1;
constexpr short kFileRow = 2;
constexpr short kStatusRow = 3;
constexpr short kPercentRow = 5;
constexpr short kStatusWidth = 100;
constexpr short kShortWidth = 40;
constexpr size_t kFileLineWidth = 50;
constexpr size_t kTaskTextWidth = 50;
constexpr int32_t kNoUpdate = -1;
constexpr int32_t kDrawInterval = 5; // milliseconds in which a second update draws nothing
constexpr int32_t kStoppedPass = -501;

kn::check::StatusWindow* current = nullptr;

// Wall milliseconds, kept within 32 bits; a wrap counts as the clock going back, which draws.
int32_t Clock()
{
    return static_cast<int32_t>(GetTickCount64() & 0x7FFFFFFF);
}

void Write(short window, short row, const std::string& text)
{
    xw_wr_string(window, row, kColumn, TextKind::Left, 0, 0, text.c_str());
}

void Clear(short window, short row, short width)
{
    xw_clr_part(window, row, row, kColumn, static_cast<short>(kColumn + width - 1), 0);
}

std::string FileLine(const knStatusWindowData& data)
{
    const std::string verb = data.upgrading ? "Upgrading " : "Updating ";
    std::string name = ToUpper(knPathFileName(data.path));
    name.resize(std::min(name.size(), kFileLineWidth - verb.size()));
    return verb + name;
}

void ShowPercent(short window, const knStatusWindowData& data)
{
    Clear(window, kPercentRow, kShortWidth);
    Write(window, kPercentRow, Format("%d%% Complete", data.percent));
}

void Opened(short window, knStatusWindowData& data)
{
    data.lastUpdate = Clock();
    xw_chg_title(window, data.upgrading ? "Upgrading File" : "Updating Keys", "");
    Write(window, kFileRow, FileLine(data));
    Write(window, kPercentRow, "0% Complete");
    if (const HWND panel = _xw_get_hwnd(window)) {
        const RECT client = GetClientRect(panel);
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        const int left = width * 10 / 240;
        const int top = height * 77 / 135;
        data.bar = CreateWindow({.className = WC_PROGRESS,
                                 .style = WS_CHILD | WS_VISIBLE,
                                 .rect = {left, top, left + width * 220 / 240, top + 20},
                                 .parent = panel});
    }
    if (knInstallUpgradeWindow != 0)
        Write(window, kInstallRow, data.statusLine);
}

void Update(short window, knStatusWindowData& data, short target, bool newLine, bool restart, bool newPath)
{
    const int32_t now = Clock();
    if (data.lastUpdate != kNoUpdate && now >= data.lastUpdate && now - data.lastUpdate <= kDrawInterval) {
        // Too soon to draw: what changed is delivered by the worker's next post.
        if (newLine || restart)
            data.pending = 1;
        return;
    }
    if (newLine) {
        Clear(window, kStatusRow, kStatusWidth);
        Write(window, kStatusRow, data.statusLine);
    }
    if (restart) {
        if (data.bar)
            Progress_SetPos(data.bar, 0);
        data.percent = 0;
        ShowPercent(window, data);
    }
    if (newPath) {
        // The whole of the longest line, or the end of a longer name stays beside a shorter one.
        Clear(window, kFileRow, static_cast<short>(kFileLineWidth));
        Write(window, kFileRow, FileLine(data));
    }
    if (target > data.percent) {
        data.percent = static_cast<short>(data.percent + (target - data.percent >= 3 ? 3 : 1));
        if (data.bar)
            Progress_SetPos(data.bar, data.percent);
        ShowPercent(window, data);
        data.pending = target > data.percent;
    } else {
        data.pending = 0;
    }
    data.lastUpdate = Clock();
}

void Cancel(short window, knStatusWindowData& data)
{
    Clear(window, kStatusRow, kStatusWidth);
    Write(window, kStatusRow, "Canceling...");
    knStatusWindowCancelled = 1;
    data.cancel = 1;
}

} // namespace

knStatusWindowData::knStatusWindowData() : lastUpdate(Clock()) {}

short knStatusWindowProc(short window, short message, short a1, short a2, short a3, short a4, short)
{
    auto* data = static_cast<knStatusWindowData*>(xw_get_data(window));
    if (!data)
        return 1;
    switch (message) {
    case WindowMessage::PanelShown: Opened(window, *data); break;
    case check::StatusMessage::Update: Update(window, *data, a1, a2 == 1, a3 == 1, a4 == 1); break;
    case InputEvent::Button:
        if (a3 == check::kStatusCancelButton)
            Cancel(window, *data);
        break;
    case InputEvent::Close:
        if (xw_wr_message(window, MessageKind::NoYes,
                          data->upgrading ? "OK to stop upgrade?" : "OK to stop update?") == Answer::Yes)
            Cancel(window, *data);
        break;
    default: break;
    }
    return 1;
}

namespace kn::check {

StatusWindow::StatusWindow(knStatusWindowData& data, short command) : data_(data)
{
    if (InBackground())
        return;
    file_ = xw_open_screen_file("KN");
    window_ = xw_display_panel(file_, "UTIL", "STATUS", command, knStatusWindowProc, &data_);
    previous_ = std::exchange(current, this);
    CopyText(data_.statusLine, "Starting");
    data_.pending = 1;
    Refresh(0, true);
}

StatusWindow::~StatusWindow()
{
    if (!window_)
        return;
    current = previous_;
    xw_cls_window(window_);
    xw_cls_screen_file(file_);
}

StatusWindow* StatusWindow::Current()
{
    return current;
}

void StatusWindow::Refresh(short percent, bool newLine, bool restart, bool newPath)
{
    if (!window_)
        return;
    // The window draws in the message loop: keep handing it the request until it has caught up.
    do {
        xw_post_message(window_, StatusMessage::Update, percent, newLine, restart, newPath);
        xw_dispatch_messages();
    } while (data_.pending && !data_.cancel);
}

void StatusWindow::Show(std::string_view line, short percent, bool restart)
{
    CopyText(data_.statusLine, line);
    data_.pending = 1;
    // A restart is asked for with the bar at 0 only: asked for again with each post, it would keep the bar
    // from ever reaching a target further on.
    Refresh(restart ? short{0} : percent, true, restart);
    if (restart && percent > 0) {
        data_.pending = 1;
        Refresh(percent);
    }
}

} // namespace kn::check

void knStatusWindowPassProgress(ixf_control_block* cb, int32_t count, intptr_t)
{
    check::StatusWindow* window = check::StatusWindow::Current();
    const short percent = knCkRbldProgressPercent(cb, count);
    if (!window || percent <= 0 || percent >= 100)
        return;
    window->Refresh(percent);
    if (window->Cancelled())
        knCkRbldAbortProgress(cb, kStoppedPass);
}

void knVavoVedavuTaskProgress(ixf_control_block* cb, int32_t count, const char* text)
{
    knApplication* application = KNGetApplication();
    if (application && application->CheckTerminate()) {
        knCkRbldAbortProgress(cb, kStoppedPass);
        return;
    }
    const short percent = knCkRbldProgressPercent(cb, count);
    if (percent <= 0 || percent >= 100)
        return;
    char path[MAX_PATH] = {};
    knCkRbldProgressFileName(cb, path);
    std::string line =
        Format("%s - %s", TextOrEmpty(text).data(), check::CapitalFirst(knPathFileName(path)).c_str());
    line.resize(std::min(line.size(), kTaskTextWidth));
    x_update_task(percent, line.c_str());
}

void knVavoVedavuExamineProgress(ixf_control_block* cb, int32_t count, intptr_t)
{
    knVavoVedavuTaskProgress(cb, count, "Examining file stucture");
}

void knVavoVedavuRecreateProgress(ixf_control_block* cb, int32_t count, intptr_t)
{
    knVavoVedavuTaskProgress(cb, count, "Recreating file stucture");
}

void knVavoVedavuLengthsProgress(ixf_control_block* cb, int32_t count, intptr_t)
{
    knVavoVedavuTaskProgress(cb, count, "Checking record lengths");
}
