// The Post and Interface Settings window of the running application.
#pragma once

// Asked when one of an interface's two boxes is switched on; 0 refuses.
using xc_interface_change_fun = short (*)(const char* target, short activate, short create_entries);
// 0 leaves the interface out.
using xc_interface_offer_fun = short (*)(const char* target);

// Returns once the window is open. Either function may be null. With kn::kControlFileNotOpen the window
// opens and writes the control file itself; a caller's handle is the caller's to write and close.
void xc_interface_setup(xc_interface_change_fun change, short control_file, xc_interface_offer_fun offer);
