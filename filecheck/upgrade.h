// Bringing a data file to the application's current dictionary.
#pragma once

namespace kn {

struct UpgradeMode {
    enum : short { Silent = 0, AskForBackup = 1 };
};

} // namespace kn

// A kn::Status: 0 when the file is upgraded, or was current already.
short x_upgrade_file(short task, const char* path, short mode);
