// The passes that prepare a working macro before it runs, in this order. Each answers false when the
// user cancelled or a step function refused; what it wrote so far stays in the working file.
#pragma once

struct xm_window_def;

namespace kn::composition::macros {

// Checks every data file with the user, once for all the steps that share it.
bool PrepareDataFiles(xm_window_def& macro);
// Asks for each report date that is given when the macro runs, once for the steps that share it.
bool PrepareDates(xm_window_def& macro);
// Asks for the print files that are named when the macro runs.
bool PreparePrinters(xm_window_def& macro);
bool CallStepFunctions(xm_window_def& macro);

} // namespace kn::composition::macros
