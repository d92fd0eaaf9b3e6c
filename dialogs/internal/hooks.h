// What opening a task's data files asks of the file check above the dialogs: a file of an older dictionary
// is upgraded to the application's before it opens. The file check sets it as its library is loaded
// (filecheck/dialogs_hooks.cpp). Until then an upgrade ends the program with a fatal message
// (dialogs/hooks.cpp).
#pragma once

namespace kn::dialogs {

struct FileCheckHooks {
    // x_upgrade_file (filecheck/upgrade.h), asking first for a backup or silently.
    short (*upgradeFile)(short task, const char* path, bool askForBackup) = nullptr;
};

extern FileCheckHooks fileCheckHooks;

} // namespace kn::dialogs
