// What the printing layer tells the user, from whichever thread is printing.
#pragma once

// Answers a kn::Answer. In the background and while a macro runs the text is logged; a worker thread hands
// it to the primary thread and does not wait. Both answer 0.
short xp_show_message(short window, short kind, const char* text);

namespace kn::print {

// In the background, or while a macro runs.
bool Unattended();

void Warn(const char* text);
void WarnOfUnusableFont();
void ReportPrinterFailure();
// The calling thread's last file error.
void ReportFileFailure();

} // namespace kn::print
