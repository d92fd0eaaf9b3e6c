// What the pages of a report of columns are made of.
#pragma once

#include "print/jobs.h"

namespace kn::print {

int CountOf(const RepeatedLines& lines);
// The footing lines and the gap above them.
int RoomForFootings(const xp_job_def& job);
void ClearCurrentLine(xp_job_def& job);

// Company, application, titles, date and page, on two lines.
void BuildStandardHeadings(xp_job_def& job);
// The lines with the system's date and time and with the open files, as far as the job wants them.
std::vector<xp_print_line> SystemHeadings(xp_job_def& job);

// Prints the footings, and leaves the page open.
void FinishPage(xp_job_def& job);

} // namespace kn::print
