// A printer context is a stand-in for a job whose printer is not open: a job record with the same printer,
// page and font, that serves only to measure. There is one for each job, and number 0 for the preferred
// printer. A job's context is guarded by that job's lock; each thread has a number 0 of its own.
#pragma once

struct xp_job_def;

// Made on first use; a null job means number 0. Null when the printer cannot be opened.
xp_job_def* xp_printer_context(xp_job_def* job);
short xp_has_printer_context(short job);
void xp_discard_printer_context(short job);

namespace kn::print {

// The job itself when its printer is open, else its context.
xp_job_def* JobWithDevice(xp_job_def& job);

} // namespace kn::print
