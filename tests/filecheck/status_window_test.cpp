/*
 * Drives the progress window of an upgrade through the messages it gets in use and reads back its
 * rows, title and bar. The window works on a knStatusWindowData that the test owns: messages and
 * progress calls move its percent, pending news waits there until it is drawn, and a cancel is
 * flagged there for the running work to find. A throttle drops updates that come too close
 * together, so tests reset lastUpdate when an update has to be drawn.
 */
#include "datafile/status.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/upgrade.h"
#include "platform/gui/windows.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/text.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

using check::StatusMessage;
using check::StatusWindow;

class ProgressWindow : public Screens {
protected:
    // Row 2 holds the file line, row 3 the status text and row 5 the percentage. The trailing
    // blanks of the cell are cut off, so tests compare the visible text alone.
    static std::string Row(short window, short row)
    {
        char text[106] = {};
        xw_get_alpha(window, row, 3, 104, text);
        return std::string(TrimRight(text, " "));
    }

    // An update that the throttle lets through.
    static void Update(short window, knStatusWindowData& data, short percent, short newLine = 0,
                       short restart = 0, short newPath = 0)
    {
        // Without this an update within 5 milliseconds of the last would draw nothing and only be
        // marked as pending.
        data.lastUpdate = -1;
        xw_send_message(window, StatusMessage::Update, percent, newLine, restart, newPath);
    }
};

TEST_F(ProgressWindow, ShowsTheFileAndCatchesUpThreePointsAtATime)
{
    // The window keeps a pointer to this data, as xw_get_data shows, so the data is declared first
    // and destroyed last.
    knStatusWindowData data;
    CopyText(data.path, R"(C:\ACME\BOOKS.TSK)");
    StatusWindow window(data, 0);
    const short number = window.Number();
    ASSERT_EQ(xw_get_data(number), &data);
    EXPECT_EQ(Row(number, 2), "Upgrading BOOKS.TSK");
    EXPECT_EQ(Row(number, 3), "Starting");
    EXPECT_EQ(Row(number, 5), "0% Complete");
    char title[100], subtitle[100];
    xw_get_title(number, title, subtitle);
    EXPECT_STREQ(title, "Upgrading File");
    ASSERT_NE(data.bar, nullptr);

    std::vector<short> seen;
    // One update moves the bar by three points at most. From 0 it takes 33 updates to reach 99 and
    // one more for the last point, 34 in all; pending stays set until the target is reached.
    do {
        Update(number, data, 100);
        seen.push_back(data.percent);
        EXPECT_EQ(data.pending != 0, data.percent < 100) << data.percent;
    } while (data.pending);
    ASSERT_EQ(seen.size(), 34u);
    EXPECT_EQ(seen[0], 3);
    EXPECT_EQ(seen[32], 99);
    EXPECT_EQ(seen[33], 100);
    EXPECT_EQ(Progress_GetPos(data.bar), 100);
    EXPECT_EQ(Row(number, 5), "100% Complete");

    Update(number, data, 2, 0, 1);
    EXPECT_EQ(data.percent, 1) << "a restart from 0, by one below a distance of three";
    Update(number, data, 2);
    EXPECT_EQ(std::tuple(data.percent, data.pending), std::tuple(2, 0));

    window.Show("Customer records (1 of 3)...", 50, true);
    EXPECT_EQ(Row(number, 3), "Customer records (1 of 3)...");
    EXPECT_EQ(data.percent, 50) << "the worker posts until the bar has caught up";

    CopyText(data.path, R"(C:\ACME\RATES.TSK)");
    Update(number, data, 50);
    EXPECT_EQ(Row(number, 2), "Upgrading BOOKS.TSK") << "the file line waits to be told";
    Update(number, data, 50, 0, 0, 1);
    EXPECT_EQ(Row(number, 2), "Upgrading RATES.TSK");
    Photograph(_xw_get_hwnd(number), "progress_window");
}

TEST_F(ProgressWindow, AnUpdateTooSoonDrawsNothingButKeepsItsNewsPending)
{
    knStatusWindowData data;
    StatusWindow window(data, 0);
    CopyText(data.statusLine, "Examining file...");
    // The throttle's 5 milliseconds can pass on a loaded machine before the message arrives: try again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        data.pending = 0;
        const uint64_t before = GetTickCount64();
        // Cut to 31 bits, the tick count cannot turn negative when narrowed, and so is not
        // mistaken for the -1 that gets past the throttle.
        data.lastUpdate = static_cast<int32_t>(before & 0x7FFFFFFF);
        xw_send_message(window.Number(), StatusMessage::Update, 50, 1, 0);
        if (GetTickCount64() - before >= 5)
            continue;
        EXPECT_EQ(data.percent, 0);
        EXPECT_EQ(data.pending, 1);
        EXPECT_EQ(Row(window.Number(), 3), "Starting");
        return;
    }
    FAIL() << "the clock never stood still long enough";
}

TEST_F(ProgressWindow, FileLineIsCutToFiftyWithItsVerb)
{
    const std::string name = std::string(41, 'A') + ".TSK";
    // The verb counts towards the fifty characters: "Upgrading " takes 10 and leaves 40 for the
    // name, "Updating " takes 9 and leaves 41.
    for (auto [upgrading, shown] :
         {std::pair{1, "Upgrading " + name.substr(0, 40)}, std::pair{0, "Updating " + name.substr(0, 41)}}) {
        knStatusWindowData data;
        CopyText(data.path, R"(C:\DATA\)" + name);
        // Set before the window is made, because the window's title and first file line already
        // depend on it.
        data.upgrading = static_cast<uint8_t>(upgrading);
        StatusWindow window(data, 0);
        EXPECT_EQ(Row(window.Number(), 2), shown);
        char title[100], subtitle[100];
        xw_get_title(window.Number(), title, subtitle);
        EXPECT_STREQ(title, upgrading ? "Upgrading File" : "Updating Keys");
        // The next file's shorter line leaves nothing of the long one.
        CopyText(data.path, R"(C:\DATA\RATES.TSK)");
        Update(window.Number(), data, 0, 0, 0, 1);
        EXPECT_EQ(Row(window.Number(), 2), std::string(upgrading ? "Upgrading" : "Updating") + " RATES.TSK");
    }
}

TEST_F(ProgressWindow, CancelAndTheCloseQuestionStopTheRun)
{
    knStatusWindowCancelled = 0;
    {
        knStatusWindowData data;
        StatusWindow window(data, 0);
        // Queued before the close message is sent, since that call does not return until the
        // question has been answered.
        user.Then([&] {
            Photograph(GetActiveWindow(), "progress_close_question");
            user.Type("{Enter}"); // No is the default
        });
        xw_send_message(window.Number(), InputEvent::Close);
        EXPECT_EQ(std::tuple(data.cancel, knStatusWindowCancelled), std::tuple(0, 0)) << "No goes on";
        xw_send_message(window.Number(), InputEvent::Button, 0, 0, 1);
        EXPECT_EQ(data.cancel, 0) << "another button";

        user.Click(gui::TestDriver::Find("Cancel", _xw_get_hwnd(window.Number())));
        user.Settle();
        EXPECT_EQ(std::tuple(data.cancel, knStatusWindowCancelled), std::tuple(1, 1));
        EXPECT_EQ(Row(window.Number(), 3), "Canceling...");
        Photograph(_xw_get_hwnd(window.Number()), "progress_cancelled");
        // Refresh otherwise waits for the bar to catch up with its target, so after a cancel it
        // has to return early.
        window.Refresh(100);
        EXPECT_LT(data.percent, 100) << "a cancelled run is not waited for";
    }
    knStatusWindowData data;
    data.upgrading = 0;
    StatusWindow window(data, 0);
    EXPECT_EQ(data.cancel, 0) << "a new window starts afresh";
    user.AnswerBox(IDYES);
    xw_send_message(window.Number(), InputEvent::Close);
    EXPECT_EQ(user.BoxTexts().back(), "OK to stop update?");
    EXPECT_EQ(data.cancel, 1);
    EXPECT_EQ(knStatusWindowCancelled, 1);
}

TEST_F(ProgressWindow, LibraryProgressShowsItsTextAndTellsOfACancel)
{
    knStatusWindowData data;
    StatusWindow window(data, 0);
    EXPECT_EQ(knUpgradeProgress("Converting rates", "Rates", 0, window.Number()), Status::Ok);
    EXPECT_EQ(Row(window.Number(), 3), "Converting rates");
    EXPECT_EQ(knUpgradeProgress("Converting rates", "Rates", 100, window.Number()), Status::Ok);
    EXPECT_GT(data.percent, 0);
    EXPECT_EQ(knUpgradeProgress("Converting rates", "Rates", 50, 0), Status::Ok)
        << "no window, nothing to stop";
    // The cancel is set in the window's data alone; the next progress call finds it there and
    // reports it as its status, which is how a library at work learns that it should stop.
    data.cancel = 1;
    EXPECT_EQ(knUpgradeProgress("Converting rates", "Rates", 60, window.Number()), Status::Cancelled);
}

TEST_F(ProgressWindow, PassProgressMovesTheBarAndStopsThePassOnCancel)
{
    knStatusWindowData data;
    StatusWindow window(data, 0);
    PutFile(R"(C:\big.bin)", std::string(100 * 1024, 'x'));
    HANDLE file = CreateFile(R"(C:\big.bin)", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ixf_control_block cb{};
    cb.handle = file;
    data.lastUpdate = -1; // the pass posts once, and a post within the throttle's time draws nothing
    knStatusWindowPassProgress(&cb, 40, 0);
    EXPECT_EQ(data.percent, 40);
    EXPECT_EQ(cb.stop_code, 0);
    data.lastUpdate = -1;
    knStatusWindowPassProgress(&cb, 100, 0);
    EXPECT_EQ(data.percent, 40) << "only what lies between 0 and 100 is shown";
    // The pass learns of the cancel through its control block: the call changes stop_code from 0
    // to -501.
    data.cancel = 1;
    knStatusWindowPassProgress(&cb, 60, 0);
    EXPECT_EQ(cb.stop_code, -501);
    CloseHandle(file);
}

} // namespace
} // namespace kn::test
