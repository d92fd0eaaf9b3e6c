// What a job asks of the dialogs of printing, the cover page, the macros and the print hub.
#pragma once

#include "print/jobs/printer.h"
#include "screen/window.h"

#include <string>
#include <vector>

struct xp_job_def;

namespace kn::print {

struct ChooseMode {
    enum : short {
        Save = 1, // the kind follows the type of file chosen
        Open = 2,
        OpenSeveral = 3,
        OpenAnyKind = 4, // the kind follows the type of file chosen
    };
};

// A window of a job's own dialog, over the job's task, on the colour of buttons.
xw_wind_def JobWindow(const xp_job_def& job, short rows, short columns, short help_id, const char* title);

} // namespace kn::print

struct xp_choose_info {
    char file_name[kn::print::kFileNameSize]{};
    short kind = 0;
    short mode = kn::print::ChooseMode::Save;
    const char* title = nullptr;    // null: "Print File Selection"
    std::vector<std::string> names; // of OpenSeveral
};

// 1 when a file was chosen.
short xp_choose_file(xp_choose_info* choice);
inline void xp_choose_file_cleanup(xp_choose_info* choice)
{
    choice->names.clear();
}

// The Printer Setup window; 1 after OK.
short xp_printer_setup(xp_job_def& job, const char* title);
// 1 to go on printing.
short xp_check_printable_area(xp_job_def& job);

void xp_cover_page(xp_job_def& job, short mark_page_setup);

// The job's settings, to and from the current macro step.
void xp_record_printer(xp_job_def& job);
// The printer's device mode alone, for the job recorded at that position of the step.
void xp_record_device_mode(xp_job_def& job, short position);
void xp_replay_printer(xp_job_def& job, xp_setup_def* setup);

// Opens the job's preview window, or repaints it.
void xp_preview_show(xp_job_def& job);
// After a preview: the hub is ready for the next printout, or its run ends.
void xh_restore_after_preview(short hub_window);
void xh_end_hub(short hub_window);
// For the preview's Print: records the run's settings and selection in the background step. 0 when the
// printout cannot go to the background, which the user has been told.
short xh_record_background_step(short hub_window, xp_setup_def* setup);
// What the Printer Setup window offers first.
short xh_hub_default_kind(short hub_window);
