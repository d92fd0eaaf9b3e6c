// Where data folders are looked for: the directories of the installation ("kn.dir") on the drives that this
// workstation searches ("kn.drv"). docs/company-folders.md has both files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
