// The data folders: where they are looked for, choosing the one to work in, making one, and the commands for
// them that every application offers.
//
// In this order: where data folders are looked for; choosing a data folder; a new data folder; the commands
// for data folders.
#pragma once

#include "appframe/task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// --- Where data folders are looked for ---------------------------------------------------------------------
// Where data folders are looked for: the directories of the installation ("kn.dir") on the drives that this
// workstation searches ("kn.drv"). docs/company-folders.md has both files.

namespace kn {

// Bit 0 is A:.
using DriveMask = uint32_t;

// 0 for anything but a letter.
DriveMask DriveBit(char letter);
// Of the drive that a path begins with, else 0.
DriveMask DriveBitOf(std::string_view path);
std::string_view WithoutDrive(std::string_view path);

// Paths from the root of a drive; nothing when there is no list yet.
std::optional<std::vector<std::string>> ListedFolders();

inline constexpr short kDriveA = 1;
inline constexpr short kDriveC = 3;

} // namespace kn

// This workstation's drives to search; 0 until it is loaded.
extern kn::DriveMask search_drive_mask;

// Leaves out the drives, from that one on, that do not exist. A new workstation gets all from C:.
void x_load_drive_record(short first_drive);
void x_save_drive_record();
// Saves the mask for those drives only: one that is away for now stays as it was.
void x_save_drive_choice(kn::DriveMask offered);
// The bits are widened with their sign.
void x_add_drive(short drives);

short x_num_folders();
void x_add_current_folder();
// After a failure the old list stays.
void x_rewrite_folder_list(const std::vector<std::string>& folders);

// --- Choosing a data folder --------------------------------------------------------------------------------
// Choosing the data folder to work in, from those that a search of the drives finds.

// 1 when a data folder was chosen or created, and is the current one. At start-up the task is 0, and the
// screen file is not used.
short x_select_folder(short task, short screen_file);

// --- A new data folder -------------------------------------------------------------------------------------
// The New Data Folder window.

// 1 when a folder was created, which is then the current one. The task is 0 at start-up.
short x_new_folder(short screen_file, short task);

// --- The commands for data folders -------------------------------------------------------------------------
// The commands for data folders that every application offers. None can start while another task runs.

class knFolderTask : public knTask {
public:
    bool IsEnabled() const override;

protected:
    enum CommandId : unsigned short { kNew = 1100, kOpen = 1110, kSettings = 1130, kLocations = 1140 };

    knFolderTask(const CString& name, CommandId id) : knTask(name, Flag::AllowSecurity | Flag::Common, id) {}

    // The whole run of a task whose window changes the control file, which is held meanwhile.
    void EditControlFile(void (*edit)(short task, short controlFile));
};

class knNewFolderTask : public knFolderTask {
public:
    knNewFolderTask() : knFolderTask("New Data Folder", kNew) {}
    void Start() override;
};

class knOpenFolderTask : public knFolderTask {
public:
    knOpenFolderTask() : knFolderTask("Open Data Folder", kOpen) {}
    void Start() override;
};

class knFolderSettingsTask : public knFolderTask {
public:
    knFolderSettingsTask() : knFolderTask("General Folder Settings", kSettings) {}
    void Start() override;
};

class knFileLocationsTask : public knFolderTask {
public:
    knFileLocationsTask() : knFolderTask("File Locations", kLocations) {}
    void Start() override;
};
