// The preview and Printer Setup on a real desktop, driven by the keys of a real user.

#include "folders/control.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/text.h"
#include "print/jobs.h"
#include "print/report.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace kn::test {
namespace {

using namespace kn::print;

xp_setup_def Ledger(short kind)
{
    return {.title = "Ledger",
            .page_length = 11000,
            .page_width = 8500,
            .top_margin = 500,
            .bottom_margin = 500,
            .left_margin = 250,
            .right_margin = 250,
            .report_margins = 1,
            .options = PrintOption::Given | PrintOption::OwnPageSize,
            .kind = kind};
}

// Saves the preview each time that its title changes, where KN_SCREENSHOTS names a folder.
void PhotographEachPage(short job)
{
    SetIdleCall([job, last = std::string(), shot = 0]() mutable {
        const char* folder = std::getenv("KN_SCREENSHOTS");
        if (!folder || !xp_job_exists(job))
            return;
        const short frame = LockedJob(job)->preview.window;
        if (frame == 0 || !IsWindowVisible(_xw_get_hwnd(frame)))
            return;
        char title[256], subtitle[256];
        xw_get_title(frame, title, subtitle);
        if (subtitle == last)
            return;
        last = subtitle;
        gui::TestDriver::SaveScreenshot(_xw_get_hwnd(frame),
                                        Format("%s/desktop-preview-%d.png", folder, ++shot));
    });
}

// Twenty pages on the worker, shown until the user closes the preview. The report's own popup is active, so
// that the preview is one too, with a title of its own.
int PreviewTwentyPages()
{
    Application application;
    OpenFrame(application);
    xw_wind_def own{.rows = 4, .columns = 30, .border = 1, .caption = 1, .popup = 1, .title = "Report"};
    xw_open_window(&own);
    xw_refresh();
    static int ends = 0;
    xp_setup_def setup = Ledger(Destination::Preview);
    xp_init_printer(&setup);
    const short job = xp_open_printer(&setup);
    xp_start_preview_job(
        job,
        [](intptr_t) {
            ++ends;
            if (::MessageLoop* loop = ::MessageLoop::Current())
                loop->End();
        },
        0, 0);
    xp_start_preview_thread(job, [job] {
        for (int page = 1; page <= 20 && xp_status(job) == JobStatus::Ok; ++page) {
            xp_field_def field{.column = 1};
            x_value_def value{};
            CopyText(value.alpha, Format("This is page %d", page));
            xp_put_field(job, &field, &value);
            xp_wr_line(job, 1, false, false);
            xpf_ptr_new_page(job);
        }
        xp_cls_printer(job);
    });
    PhotographEachPage(job);
    ::MessageLoop().Run();
    return ends == 1 && !xp_job_exists(job) ? 0 : 10 + ends;
}

// Printer Setup: two copies of pages 2 to 3.
int SetUpThePrinter()
{
    Application application;
    OpenFrame(application);
    xp_setup_def setup = Ledger(Destination::Printer);
    const short job = xp_init_printer(&setup);
    const short chosen = xp_select_printer(job, 0);
    const LockedJob set(job);
    if (!chosen)
        return 2;
    if (set->from_page == 2 && set->to_page == 3 && set->copies == 2)
        return 0;
    std::fprintf(stderr, "pages %d to %d, %d copies\n", set->from_page, set->to_page, set->copies);
    return 3;
}

// What is wrong with the place of the window's controls: one that comes within 4 pixels of the top or the
// left of the window's inside, or leaves it, or overlaps another that is not a group box around it. The
// button bar lies along the edge by right. Empty when nothing is wrong.
std::string ControlsCrowded(HWND window)
{
    const POINT origin = ClientToScreen(window, {0, 0});
    const RECT inside = GetClientRect(window).Offset(origin.x, origin.y);
    std::vector<std::pair<std::string, RECT>> places;
    std::vector<bool> groups;
    for (const HWND control : GetChildWindows(window)) {
        if (!IsWindowVisible(control) || GetClassName(control) == "knbutton")
            continue;
        places.emplace_back(GetClassName(control) + " \"" + GetWindowText(control) + "\"",
                            GetWindowRect(control));
        groups.push_back((GetWindowStyle(control) & BS_TYPEMASK) == BS_GROUPBOX);
    }
    std::string wrong;
    for (size_t i = 0; i < places.size(); ++i) {
        const auto& [name, place] = places[i];
        if (place.top < inside.top + 4 || place.left < inside.left + 4 || place.right > inside.right ||
            place.bottom > inside.bottom)
            wrong += name + " at the edge; ";
        for (size_t j = i + 1; j < places.size(); ++j) {
            const RECT& other = places[j].second;
            if (!groups[i] && !groups[j] && place.left < other.right && other.left < place.right &&
                place.top < other.bottom && other.top < place.bottom)
                wrong += name + " over " + places[j].first + "; ";
        }
    }
    return wrong;
}

// Printer Setup, which tells once what is wrong with the place of its controls, and each time its printer
// list opens or closes; answers 1 after OK.
int SetUpThePrinterTellingOfItsList(const ProgramLines& told)
{
    Application application;
    OpenFrame(application);
    xp_setup_def setup = Ledger(Destination::Printer);
    const short job = xp_init_printer(&setup);
    bool open = false, placed = false;
    SetIdleCall([job, &told, &open, &placed] {
        const short window = LockedJob(job)->setup_window;
        if (window && !placed && IsWindowVisible(_xw_get_hwnd(window))) {
            placed = true;
            told.Tell("crowded: " + ControlsCrowded(_xw_get_hwnd(window)));
        }
        const HWND printers = window ? GetDlgItem(_xw_get_hwnd(window), 100) : nullptr; // field 1
        if (printers && ComboBox_GetDroppedState(printers) != open)
            told.Tell((open = !open) ? "open" : "closed");
    });
    return xp_select_printer(job, 0);
}

class OnTheDesktop : public testing::Test {
protected:
    OnTheDesktop()
    {
        InstallSystem();
        xc_control_def company{.name = "Acme Tools"};
        xc_put_control_def(&company);
    }

    const Desktop desktop;
};

TEST_F(OnTheDesktop, ThePreviewPagesZoomsAndClosesByTheKeys)
{
    Child program(PreviewTwentyPages);
    desktop.AwaitActive("Ledger - 1 of 20");
    desktop.Press({"Next"});
    desktop.AwaitActive("Ledger - 2 of 20");
    desktop.Press({"ctrl+End"});
    desktop.AwaitActive("Ledger - 20 of 20");
    desktop.Press({"alt+i", "Prior"});
    desktop.Press({"ctrl+Home"});
    desktop.AwaitActive("Ledger - 1 of 20");
    desktop.Press({"alt+c"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

TEST_F(OnTheDesktop, PrinterSetupTakesCopiesAndPages)
{
    Child program(SetUpThePrinter);
    desktop.AwaitActive("Printer Setup - Ledger");
    desktop.Press({"Tab", "Delete", "BackSpace"});
    desktop.Type("2");
    desktop.Press({"Tab", "Down", "Tab"});
    desktop.Type("2");
    desktop.Press({"Tab"});
    desktop.Type("3");
    desktop.Press({"alt+o"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

// Nothing touches the title bar, the edges or another control; Esc on the open list closes the list alone,
// and the window stays for OK.
TEST_F(OnTheDesktop, PrinterSetupHasRoomAndEscOnItsOpenListClosesOnlyTheList)
{
    const ProgramLines told;
    Child program([&] { return SetUpThePrinterTellingOfItsList(told); });
    desktop.AwaitActive("Printer Setup - Ledger");
    EXPECT_EQ(told.Hear(), "crowded: ");
    desktop.Press({"alt+Down"});
    ASSERT_EQ(told.Hear(), "open");
    desktop.Press({"Escape"});
    ASSERT_EQ(told.Hear(std::chrono::seconds(30)), "closed") << "the window went with the list";
    desktop.AwaitActive("Printer Setup - Ledger");
    desktop.Press({"alt+o"});
    EXPECT_EQ(desktop.AwaitEnd(program), 1);
}

} // namespace
} // namespace kn::test
