// The Printer Setup window, and the confirmation of a page that the printer's does not match.

#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/sys/paths.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "tests/print/fixture.h"
#include "tests/support/photograph.h"

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Drives two windows of the print code as a user would and checks what they leave in the job
// record. A test first queues its keystrokes and clicks with user.Then, then makes the call that
// shows the window, xp_select_printer or xp_check_printable_area; the queued steps run while that
// call waits. Queued after the call, they would come too late to answer it. The call returns 1 for
// OK and 0 for Cancel, and the tests then read the job through LockedJob. The fixtures share
// nothing between tests but what OnScreen sets up.
struct Field {
    // These are the window's own field numbers, passed as they are to the xw_ calls, so the order
    // matters: counting on from 1, Range is 4, From 5, To 6 and PrinterFonts 7.
    enum : short { Printer = 1, Font, Copies, Range, From, To, PrinterFonts, PrintToFile };
};

// Makes a job for each test without opening it for printing, and closes it when the test ends.
class PrinterSetupWindow : public OnScreen {
protected:
    PrinterSetupWindow()
    {
        CreateFolders(R"(C:\Out)");
        // A file name typed without a folder lands here, which is why the print file test expects
        // its file in C:\Out.
        SetCurrentDirectory(R"(C:\Out)");
        xp_setup_def setup = SetupFor(Destination::Printer, "");
        job = xp_init_printer(&setup);
    }
    ~PrinterSetupWindow() override { xp_cls_printer(job); }

    xp_job_def& Job() const { return *LockedJob(job); }
    // Read afresh on each use, because the job holds a window number just while the window is up
    // and 0 after it closes. Call it from inside a queued step, not before the window is shown.
    short Window() const { return Job().setup_window; }
    void Into(short field) const { xw_set_active_field(Window(), field); }
    void Click(const char* button) { user.Click(gui::TestDriver::Find(button)); }

    short job = 0;
};

// No button of the window lies over another control, as Properties once lay over the printer list.
void ExpectButtonsClear(HWND window)
{
    std::vector<HWND> controls = GetChildWindows(window);
    // Hidden controls cover nothing that a user can see, so their rectangles must not count as
    // overlaps.
    std::erase_if(controls, [](HWND control) { return !IsWindowVisible(control); });
    for (const HWND button : controls) {
        // Restricts the check to buttons whose caption ends in three dots, such as "Properties..."
        // and "Select File..."; OK and Cancel are compared just as the other control.
        if (!GetWindowText(button).ends_with("..."))
            continue;
        const RECT one = GetWindowRect(button);
        for (const HWND other : controls) {
            const RECT two = GetWindowRect(other);
            // Two rectangles overlap when they do so both across and down. The comparisons are
            // strict, so controls that merely touch pass: a right edge at 100 beside a left edge
            // at 100 is no overlap.
            EXPECT_FALSE(other != button && one.left < two.right && two.left < one.right &&
                         one.top < two.bottom && two.top < one.bottom)
                << GetWindowText(button) << " lies over " << GetWindowText(other);
        }
    }
}

TEST_F(PrinterSetupWindow, TakesPagesAndCopiesAndRefusesARangeThatRunsBackward)
{
    user.Then([&] {
        Photograph(_xw_get_hwnd(Window()), "printer-setup");
        ExpectButtonsClear(_xw_get_hwnd(Window()));
        EXPECT_EQ(xw_get_field(Window(), Field::Range, nullptr), 1);
        Into(Field::Copies);
        // Puts the cursor behind the number already there, so that the two Backspaces have
        // something to delete and the copies come out as 3 rather than as 3 added to old digits.
        xw_move_entry_cursor(Window(), Field::Copies, 5);
        user.Type("{Backspace}{Backspace}3");
    });
    user.Then([&] {
        Into(Field::From);
        user.Type("5{Tab}4");
    });
    user.Then([&] {
        // Range was 1 when the window opened; nothing here sets it to 2 but the typing in From.
        EXPECT_EQ(xw_get_field(Window(), Field::Range, nullptr), 2) << "typing a page chooses Pages";
        Click("OK");
    });
    user.Then([&] {
        // The refused OK leaves the window open with 5 and 4 still in the fields, so the next keys
        // can correct them: Backspace and 2 make From 2, Tab moves on, Backspace and 3 make To 3.
        EXPECT_THAT(Messages(),
                    ElementsAre("The \"To\" value must be greater or equal to the \"From\" value."));
        Into(Field::From);
        user.Type("{Backspace}2{Tab}{Backspace}3");
    });
    user.Then([&] { Click("OK"); });
    ASSERT_EQ(xp_select_printer(job, 0), 1);
    EXPECT_EQ(Job().from_page, 2);
    EXPECT_EQ(Job().to_page, 3);
    EXPECT_EQ(Job().copies, 3);
    EXPECT_EQ(Job().kind, Destination::Printer);
    EXPECT_EQ(Job().setup_window, 0);
}

// With "All" the keys pass the pages by, both ways; "Pages" asks for both ends.
TEST_F(PrinterSetupWindow, AllPassesThePagesByAndPagesWantAnEndPage)
{
    user.Then([&] {
        Into(Field::Range);
        user.Type("{Tab}");
    });
    user.Then([&] {
        // Tab went from field 4 straight to 7, past From and To; Shift+Tab must make the same jump
        // back.
        EXPECT_EQ(xw_active_field(Window()), Field::PrinterFonts);
        user.Type("{Shift+Tab}");
    });
    user.Then([&] {
        EXPECT_EQ(xw_active_field(Window()), Field::Range);
        // Setting the active field directly reaches From even under "All", where Tab would not.
        // The 5 then has no end page beside it, and OK is refused.
        Into(Field::From);
        user.Type("5");
    });
    user.Then([&] { Click("OK"); });
    user.Then([&] {
        EXPECT_THAT(Messages(),
                    ElementsAre("The \"To\" value must be greater or equal to the \"From\" value."));
        EXPECT_EQ(xw_active_field(Window()), Field::To);
        // The refusal keeps the window up, so without this click xp_select_printer would have no
        // answer to return with.
        Click("Cancel");
    });
    EXPECT_EQ(xp_select_printer(job, 0), 0);
    EXPECT_EQ(Job().from_page, 0);
}

// A report that wants fixed pitch is offered a fixed-pitch font in place of its proportional one.
TEST_F(PrinterSetupWindow, AFixedPitchReportStartsFromAFixedPitchFont)
{
    xp_font_spec proportional{};
    CopyText(proportional.face, "Helvetica");
    proportional.height = 10;
    // The proportional font is made the job's default before fixed pitch is demanded, and the user
    // then just presses OK, so a fixed-pitch result can only come from the window's own choice.
    xp_take_default_font(Job(), proportional);
    Job().fixed_pitch_only = true;
    user.Then([&] { Click("OK"); });
    ASSERT_EQ(xp_select_printer(job, 0), 1);
    xp_font_spec chosen{};
    ASSERT_TRUE(xpf_font_get_spec(xp_job_default_font(Job()), &chosen));
    EXPECT_TRUE(chosen.kind & FontKind::FixedPitch) << chosen.face;
}

// What the printer's properties were given is shown again the next time, and goes to the job.
TEST_F(PrinterSetupWindow, PropertiesKeepWhatTheyWereGivenBefore)
{
    user.Then([&] { Click("Properties..."); });
    user.Then([&] { user.Type("{Alt+l}{Enter}"); });
    // The second visit changes nothing and confirms. Landscape survives it only if the dialog
    // starts from the settings of the first visit instead of the printer's defaults.
    user.Then([&] { Click("Properties..."); });
    user.Then([&] { user.Type("{Enter}"); });
    user.Then([&] { Click("OK"); });
    ASSERT_EQ(xp_select_printer(job, 0), 1);
    ASSERT_TRUE(Job().printer.mode);
    EXPECT_EQ(Job().printer.mode->dmOrientation, DMORIENT_LANDSCAPE);
}

// A printer that printed a draft in its own fonts prints in its full quality again once they are turned off.
TEST_F(PrinterSetupWindow, PrinterFontsTurnedOffLeaveTheDraftQuality)
{
    // This test needs a job opened with printer fonts, so it makes a second one beside the
    // fixture's. Window() and Job() would reach the wrong job here, hence the direct use of
    // LockedJob(drafted).
    xp_setup_def setup = SetupFor(Destination::Printer, "", PrintOption::PrinterFonts);
    const short drafted = xp_init_printer(&setup);
    ASSERT_EQ(xp_open_printer(&setup), drafted);
    ASSERT_EQ(LockedJob(drafted)->printer.mode->dmPrintQuality, DMRES_DRAFT);
    user.Then([&] {
        xw_set_active_field(LockedJob(drafted)->setup_window, Field::PrinterFonts);
        user.Type("{Space}");
    });
    user.Then([&] { Click("OK"); });
    ASSERT_EQ(xp_select_printer(drafted, 0), 1);
    ASSERT_FALSE(LockedJob(drafted)->printer_fonts);
    // The setup still carries PrintOption::PrinterFonts, yet opening the job again must follow
    // what the user chose in the window and not ask for draft quality.
    EXPECT_EQ(xp_open_printer(&setup), drafted);
    EXPECT_NE(LockedJob(drafted)->printer.mode->dmPrintQuality, DMRES_DRAFT);
    // The fixture's destructor closes its own job, not this one.
    xp_cls_printer(drafted);
}

TEST_F(PrinterSetupWindow, CancelLeavesTheJobAsItWas)
{
    user.Then([&] {
        Into(Field::From);
        user.Type("7");
    });
    user.Then([&] { Click("Cancel"); });
    EXPECT_EQ(xp_select_printer(job, 0), 0);
    // The 7 stood in the window's field alone; page numbers reach the job on OK, so the 0 is
    // untouched.
    EXPECT_EQ(Job().from_page, 0);
}

TEST_F(PrinterSetupWindow, PrintsToAFileNamedThroughTheDialog)
{
    user.Then([&] {
        // The button stays disabled until Print to File is ticked, which the Space below does.
        EXPECT_EQ(IsWindowEnabled(gui::TestDriver::Find("Select File...")), FALSE);
        Into(Field::PrintToFile);
        user.Type("{Space}");
    });
    user.Then([&] { Click("Select File..."); });
    user.Then([&] {
        const HWND dialog = gui::TestDriver::Find("Print File Selection - Ledger");
        ASSERT_NE(dialog, nullptr);
        // Neither folder nor extension is given; the job's file name must come back with both, as
        // C:\Out\Ledger.PRN.
        SetWindowText(GetDlgItem(dialog, kFileNameEdit), "Ledger");
        user.Click(GetDlgItem(dialog, IDOK));
    });
    user.Then([&] { Click("OK"); });
    ASSERT_EQ(xp_select_printer(job, 0), 1);
    EXPECT_EQ(Job().kind, Destination::PrintFile);
    EXPECT_EQ(Job().file_name, R"(C:\Out\Ledger.PRN)");
}

TEST_F(PrinterSetupWindow, APrinterForcedByTheReportIsKept)
{
    // The bits are set before the window is shown. The two Space presses then try to change the
    // destination and turn printer fonts off, and neither may reach the job.
    Job().printer_setup = PrinterSetupBit::PrinterForced | PrinterSetupBit::PrinterFontsFixed;
    Job().printer_fonts = true;
    user.Then([&] {
        Into(Field::PrintToFile);
        user.Type("{Space}");
    });
    user.Then([&] {
        Into(Field::PrinterFonts);
        user.Type("{Space}");
    });
    user.Then([&] { Click("OK"); });
    ASSERT_EQ(xp_select_printer(job, 0), 1);
    EXPECT_EQ(Job().kind, Destination::Printer);
    EXPECT_TRUE(Job().printer_fonts);
}

class PrintableArea : public OnScreen {
protected:
    // The cells of the active window.
    static std::string Shown()
    {
        xw_wind_def definition{};
        const short window = xw_active_window();
        xw_get_window_def(window, &definition);
        std::string text;
        for (short row = 1; row <= definition.rows; ++row) {
            // Rows and columns count from 1. The extra zero byte ends the text even when a row
            // fills all its columns, since c_str() below reads up to the first zero.
            std::string line(definition.columns + 1, '\0');
            xw_get_alpha(window, row, 1, definition.columns, line.data());
            text += line.c_str() + std::string("\n");
        }
        return text;
    }
};

TEST_F(PrintableArea, ALandscapeJobOnAPortraitPageIsConfirmedOrClosed)
{
    xp_setup_def setup = SetupFor(Destination::Printer, "", PrintOption::Landscape);
    // Length and width are exchanged to match the Landscape option, which gives the "11.00 by 8.50
    // inches" looked for below.
    std::swap(setup.page_length, setup.page_width);
    const short job = xp_init_printer(&setup);
    ASSERT_EQ(xp_open_printer(&setup), job);
    xp_job_def& opened = *LockedJob(job);
    // Sizes are in thousandths of an inch: a portrait sheet of 8.5 by 11 is put in by hand, so the
    // mismatch does not depend on the printer at hand.
    opened.paper = {.width = 8500, .height = 11000};

    for (const char* answer : {"OK", "Cancel"}) {
        user.Then([&] {
            const HWND box = gui::TestDriver::Find("Printer Setup Confirmation - Ledger");
            ASSERT_NE(box, nullptr);
            Photograph(box, "printable-area");
            const std::string shown = Shown();
            EXPECT_THAT(shown, HasSubstr("the orientations do not match."));
            EXPECT_THAT(shown, HasSubstr("portrait"));
            EXPECT_THAT(shown, HasSubstr("landscape"));
            EXPECT_THAT(shown, HasSubstr("11.00 by 8.50 inches"));
            user.Click(gui::TestDriver::Find(answer));
        });
        // The same open job is asked about twice, so a Cancel or OK must not settle later checks.
        // The string_view makes this a comparison of text, not of pointers.
        EXPECT_EQ(xp_check_printable_area(opened), answer == std::string_view("OK")) << answer;
    }
    xp_cls_printer(job);
}

// The warning tells which way the job misses the printer's page; Enter gives the default, OK.
TEST_F(PrintableArea, AJobOfAnotherLengthIsToldWhichWayItMisses)
{
    // Both lengths are measured against the 11000 set as paper below: 6000 leaves room over, 15000
    // is too tall.
    const struct {
        int length;
        const char* warning;
    } cases[] = {
        {6000, "Notice that the printer's print area exceeds the print area needed by this print job."},
        {15000, "Notice that the printer may not be able to handle a job this tall."},
    };
    for (const auto& [length, warning] : cases) {
        xp_setup_def setup = SetupFor(Destination::Printer, "");
        setup.page_length = static_cast<short>(length);
        const short job = Open(setup);
        ASSERT_NE(job, 0);
        xp_job_def& opened = *LockedJob(job);
        opened.paper = {.width = 8500, .height = 11000};
        user.Then([&] {
            const HWND box = gui::TestDriver::Find("Printer Setup Confirmation - Ledger");
            ASSERT_NE(box, nullptr);
            Photograph(box, Format("printable-area-%d", length));
            std::string shown = Shown();
            // The window breaks the warning over several rows and pads them with blanks. Turning
            // line breaks into blanks and each run of blanks into one lets the sentence be found
            // wherever it was broken.
            std::ranges::replace(shown, '\n', ' ');
            shown.erase(
                std::unique(shown.begin(), shown.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                shown.end());
            EXPECT_THAT(shown, HasSubstr(warning));
            user.Type("{Enter}");
        });
        EXPECT_EQ(xp_check_printable_area(opened), 1) << length;
        xp_cls_printer(job);
    }
}

// No step is queued, so nobody would answer a confirmation here; the 1 must come back without one.
TEST_F(PrintableArea, AJobThatFitsIsNotAskedAbout)
{
    const short job = Open(SetupFor(Destination::Printer, ""));
    ASSERT_NE(job, 0);
    EXPECT_EQ(xp_check_printable_area(*LockedJob(job)), 1);
    xp_cls_printer(job);
}

} // namespace
} // namespace kn::test
