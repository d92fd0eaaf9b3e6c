// A company with no printer, no preferences and no display, and a ledger to print.
#pragma once

#include "folders/control.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "print/jobs.h"
#include "print/report.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/frame.h"
#include "tests/support/pdf.h"

#include <gmock/gmock.h>

namespace kn::test {

using namespace kn::print;

inline constexpr char kPdf[] = R"(C:\report.pdf)";
inline constexpr char kText[] = R"(C:\report.txt)";
inline constexpr char kRecorded[] = R"(C:\report.prn)";

// Base of the print tests, which take it under aliases such as Fields or Fonts so that each group
// has its own suite name. The usual path is SetupFor, Open, some output and xp_cls_printer;
// PrintLedger does the last two together. The helpers are static and work on a job number, so a
// test can have several jobs.
class Printing : public testing::Test {
protected:
    Printing()
    {
        // The members user and application already exist when this body runs. The company record
        // goes into the system that is installed first.
        InstallSystem();
        xc_control_def company{.name = "Acme Tools"};
        xc_put_control_def(&company);
        user.AcknowledgeBoxes();
    }

    // Letter paper, with margins of half an inch above and below and a quarter at the sides.
    static xp_setup_def SetupFor(short kind, const char* file, uint32_t options = 0)
    {
        // Lengths are in thousandths of an inch. The margins leave 10000 of the height and 8000 of
        // the width to print on.
        xp_setup_def setup{.title = "Ledger",
                           .date = {3, 14, 2001},
                           .page_length = 11000,
                           .page_width = 8500,
                           .top_margin = 500,
                           .bottom_margin = 500,
                           .left_margin = 250,
                           .right_margin = 250,
                           .report_margins = 1,
                           .options = PrintOption::Given | PrintOption::OwnPageSize | options,
                           .kind = kind};
        CopyText(setup.file_name, file);
        return setup;
    }

    // Takes the setup by value, since both calls work on it through a pointer. A test that must
    // change the job between the two calls makes them itself.
    static short Open(xp_setup_def setup)
    {
        xp_init_printer(&setup);
        return xp_open_printer(&setup);
    }
    static short Open(short kind, const char* file) { return Open(SetupFor(kind, file)); }

    static void PutText(short job, short column, std::string_view text, short flags = 0)
    {
        xp_field_def field{.column = column, .print_flags = flags};
        x_value_def value{};
        CopyText(value.alpha, text);
        xp_put_field(job, &field, &value);
    }

    // The amount is given in cents and the two decimals place the point: 1001 prints as 10.01.
    static void PutAmount(short job, short column, double cents, bool checkProtect = false)
    {
        xp_field_def field{.type = FieldType::Numeric,
                           .column = column,
                           .width = 10,
                           .decimals = 2,
                           .commas = 1,
                           .asterisk_fill = checkProtect};
        x_value_def value{.num = cents};
        xp_put_field(job, &field, &value);
    }

    // A page holds some 55 entries. Stops when the job does.
    static void WriteLedger(short job, int entries)
    {
        // The fields put before each xp_set_line make up that heading, footing or continued line,
        // so the order of these calls matters.
        PutText(job, 1, "Entry", PrintFlag::Bold);
        PutText(job, 45, "Amount", PrintFlag::Underline);
        xp_set_line(job, LineSet::Headings, 1);
        PutText(job, 1, "Unaudited");
        xp_set_line(job, LineSet::Footings, 1);
        PutText(job, 1, "Cash");
        xp_set_line(job, LineSet::Continued, 1);
        for (int entry = 1; entry <= entries; ++entry) {
            PutText(job, 1, Format("e%d", entry));
            // The single byte E9 is an accented e in Windows code page 1252, which brings a
            // character outside ASCII into each entry.
            PutText(job, 11, "Caf\xE9");
            PutAmount(job, 41, entry * 1001, entry % 2 == 0);
            if (xp_wr_line(job, 1, true, false) != JobStatus::Ok)
                return;
        }
    }

    // Prints the ledger, a box, a line and a bordered total, then closes the job, so the number is
    // of no use afterwards. It returns void because ASSERT_NE needs that. A failed assertion
    // leaves only this function, and the calling test goes on.
    static void PrintLedger(short job, int entries = 120)
    {
        ASSERT_NE(job, 0);
        WriteLedger(job, entries);
        const xp_rectangle box{5500, 7000, 7500, 9000};
        xpf_ptr_draw_box(job, &box, Colour::LightGrey, 3, 1);
        xpf_ptr_draw_line(job, &box, 2);

        xp_print_line line;
        xp_field_desc total{{.font = xpf_font_modify(xpf_font_default(job), FontStyle::Italic, 0),
                             .format = FieldFormat::Right,
                             .position = 4000,
                             .width = 1000,
                             .text_colour = Colour::Red,
                             .border = Border::ThinTop | Border::DoubleBottom},
                            "Total"};
        xpf_pl_insert_field(&line, &total);
        xpf_ptr_line_print(job, &line);
        // The total was printed directly and not through xp_wr_line, so the job's line count is
        // moved on by hand. The lock lasts only for this statement and is released before the job
        // is closed.
        ++LockedJob(job)->line;
        xp_cls_printer(job);
    }

    // Prints a recorded file again as a new job. The columns of the recording must be in the setup
    // before the job opens. A file that cannot be opened or replayed prints nothing and reports
    // nothing, so the caller has to check the output; the file is closed in either case.
    static void Replay(const char* name, xp_setup_def setup)
    {
        xp_print_file_def file;
        if (xp_open_print_file(&file, name, PrintFileMode::Read) && xp_print_file_replayable(&file)) {
            setup.columns = file.header->columns;
            const short job = Open(setup);
            xpf_replay_print_file(job, &file);
            xp_cls_printer(job);
        }
        xp_close_print_file(&file);
    }

    // Every word with its place.
    static std::vector<std::string> Layout(const PdfPage& page)
    {
        // Rounding to a tenth of a point hides tiny differences when two layouts are compared.
        std::vector<std::string> words;
        for (const PdfWord& word : page.words)
            words.push_back(
                Format("%s %.1f %.1f %.1f", word.text.c_str(), word.left, word.right, word.bottom));
        return words;
    }

    std::vector<std::string> Messages()
    {
        // Pending work is settled first, so that a box still on its way is counted.
        user.Settle();
        return user.BoxTexts();
    }

    // Declared before application, so it is built earlier and destroyed later.
    gui::TestDriver user;
    Application application;
};

// The same, with the application's frame and a window of the program's on top.
class OnScreen : public Printing {
protected:
    OnScreen()
    {
        // The base constructor has already installed the system, which must come before the frame
        // and window.
        OpenFrame(application);
        xw_wind_def own{.rows = 4, .columns = 30, .border = 1, .caption = 1, .popup = 1, .title = "Report"};
        window = xw_open_window(&own);
        xw_refresh();
    }
    // Runs before the members of Printing are destroyed, so application still has its main window.
    // The program's windows are closed before the frame under them goes.
    ~OnScreen() override
    {
        _xw_close_all_windows();
        DestroyWindow(application.m_pMainWnd->m_hWnd);
    }

    short window = 0;
};

} // namespace kn::test
