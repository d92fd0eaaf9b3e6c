// The geometry of a job's page, and moving down it. For the printing subsystem itself.
#pragma once

#include "print/jobs/job.h"

// Within the margins and the printer's reach.
uint16_t xp_print_area_width(const xp_job_def& job);
uint16_t xp_print_area_height(const xp_job_def& job);

// Whether the job is printing and the current page was asked for. Passing the last one ends the job.
short xp_page_in_range(xp_job_def& job);
short xp_last_page_of_range(const xp_job_def& job);

namespace kn::print {

// Of the size that the report asks for, or else letter size, and printable to its edges.
Sheet OwnSheet(const xp_job_def& job);
// Each at least as wide as its unprintable strip.
Margins EffectiveMargins(const Margins& margins, const Sheet& paper);
// The job's paper, or its printer context's while the job does not know its own.
void LearnPaper(xp_job_def& job);
uint16_t PrintableWidth(xp_job_def& job);

// The position below which nothing is printed.
int BottomLimit(const xp_job_def& job);
// From the top of the printable area.
int DistanceFromTop(const xp_job_def& job, int y);
// Of a line in the default font.
int LineHeight(xp_job_def& job);

void SetStartingPositions(xp_job_def& job);
// To the top left corner within the margins.
void ResetPositions(xp_job_def& job);
// The lines of the page and of its margins.
void ComputePageGeometry(xp_job_def& job);

// Onto the next page when this one has no room, and back to the left margin.
void MoveDown(xp_job_def& job, int distance);
// The same, telling the destination.
void SkipDown(xp_job_def& job, int distance);

// Moves down by the line's height and prints it there. False when it could not be printed.
bool PrintLine(xp_job_def& job, const xp_print_line& line);
int HeightOf(const xp_print_line& line, const xp_job_def& job);

} // namespace kn::print
