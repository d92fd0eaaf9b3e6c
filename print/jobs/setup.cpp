// Taking a caller's set-up, and the preferences, into a job.

#include "print/jobs.h"

#include "base/internal/hooks.h"
#include "base/preferences.h"
#include "print/fonts.h"
#include "print/messages.h"
#include "print/report.h"
#include "print/report/detail/pages.h"

using namespace kn;
using namespace kn::print;

namespace {

// Moves the bits 0x1000 to 0x8000 down to those of SetupWindowFlag: 0x5000 becomes 0x5,
// NoPrinterFonts with NoProperties.
constexpr int kSetupWindowShift = 12;

void TakeOptions(xp_job_def& job, const xp_setup_def& setup)
{
    // The choice is for the whole word: without Given, the other bits of the set-up are ignored
    // and the preferences decide.
    const uint32_t options = setup.options & PrintOption::Given ? setup.options : xp_get_preferences(0);
    job.headings.system_date = options & PrintOption::HeaderDate;
    job.headings.system_time = options & PrintOption::HeaderTime;
    // The set-up's own switches can take the files line and the cover page away, but cannot add
    // them.
    job.headings.files = (options & PrintOption::HeaderFiles) && !setup.no_files_line;
    job.cover_page = (options & PrintOption::CoverPage) && !setup.no_cover_page;
    job.printer_fonts = (options & PrintOption::PrinterFonts) && !job.Records();
    job.fixed_pitch_only = options & PrintOption::FixedPitchOnly;
    job.options = options & PrintOption::JobFlags;
    job.setup_window_flags =
        static_cast<short>((options & PrintOption::SetupWindowFlags) >> kSetupWindowShift);
}

// Keeps each margin between 0 and the paper's size in its direction: on paper 11000 high, a top
// margin of 12000 becomes 11000 and -50 becomes 0. While the size is not known the limit is 30000,
// which still fits a short.
Margins PreferredMargins(const Sheet& paper)
{
    static constexpr int kLargestMargin = 30000;
    const auto margin = [](const char* key, int across) {
        return static_cast<short>(std::clamp(PreferenceNumber(PrefStore::General, "General", key), 0,
                                             across > 0 ? across : kLargestMargin));
    };
    return {margin("Top Margin", paper.height), margin("Bottom Margin", paper.height),
            margin("Left Margin", paper.width), margin("Right Margin", paper.width)};
}

void TakePage(xp_job_def& job, const xp_setup_def& setup)
{
    job.headings.none = setup.no_headings;
    job.headings.no_page_number = setup.no_page_number;
    job.headings.no_blank_line = setup.no_blank_line;
    // Without a date the application name is brought back first; the next statement can still
    // remove it when the set-up asks for that too.
    if (setup.no_date) {
        job.headings.no_date = true;
        job.headings.no_application_name = false;
    }
    job.headings.no_application_name |= setup.no_application_name != 0;
    job.printer_setup = static_cast<uint8_t>(setup.printer_setup);
    job.copies = setup.copies;
    if (setup.report_margins) {
        job.page_length = setup.page_length;
        job.page_width = setup.page_width;
        job.margins = {setup.top_margin, setup.bottom_margin, setup.left_margin, setup.right_margin};
    } else {
        // The page length and width stay as the job has them.
        job.margins = PreferredMargins(job.paper);
    }
}

void TakeTitles(xp_job_def& job, const xp_setup_def& setup)
{
    // An empty title takes the task's name, cut to 30 characters like a title in the set-up. With
    // no task either, or with an empty subtitle, the job keeps the text it had.
    if (setup.title[0] != '\0')
        job.title = TextOf(setup.title);
    else if (job.task != 0)
        job.title = base::TaskName(job.task).substr(0, kTitleSize - 1);
    if (setup.subtitle[0] != '\0')
        job.subtitle = TextOf(setup.subtitle);
}

} // namespace

// The current line, scaling, page number and titles are renewed on each call. Options, page and
// fonts follow only with full; the page state, headings and footings are cleared unless keep_page
// is set.
void xp_apply_setup(xp_job_def& job, const xp_setup_def& setup, bool full, bool keep_page)
{
    job.scaling = {};
    job.widest_columns = std::max(job.widest_columns, job.columns);
    job.headings.lines.reset();
    ClearCurrentLine(job);
    if (full) {
        TakeOptions(job, setup);
        job.no_preview = setup.no_preview;
        // Month 0 stands for no date, and the job's date remains.
        if (setup.date.month != 0)
            job.date = setup.date;
        // Otherwise the page is the macro step's.
        if (!Unattended() || job.opened_directly)
            TakePage(job, setup);
        // Text needs no font, and so no printer.
        if (!job.ToText())
            PrepareFonts(job);
    }
    job.page_number = 0;
    if (!keep_page) {
        job.page_state = PageState::NoDocument;
        std::ranges::fill(job.lines.headings, std::nullopt);
        std::ranges::fill(job.lines.footings, std::nullopt);
        job.continued_marks = kAllContinued;
    }
    TakeTitles(job, setup);
}
