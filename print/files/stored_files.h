// Printing files that exist already, and the system log, through the common print run.
#pragma once

namespace kn {

struct StoredFileKind {
    enum : short { Printouts = 1, ReleaseNotes = 2, MacroLog = 4 };
};

} // namespace kn

// Without a path the user chooses one. The title names the printout; without one the task's name does.
void xp_print_stored_file(unsigned short task, short kind, const char* path, const char* title);
void xp_print_system_log(short task, short option);
