// The small path functions of the upgrade and the key update: the old-files folder that replaced files go
// to, free work names, and the file-name part of a path.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Moves a file that an upgrade replaced into the folder "oldfiles" beside it, which is made when missing.
// Nothing is ever overwritten: a name that is taken there gets a number after it (2 to 98). A path too long
// for the folder is renamed in its own folder with "bac" in place of its last three characters. False when
// the file stayed where it was.
bool knUpgradeBackupFile(std::string_view path);
// The folder text in `buffer` (which ends with "\") followed by the first free name of eight digits. The
// name is only free when it is looked at: a creator makes it create-new and tries again on a clash.
void knUpgradeTempName(std::span<char> buffer);
short knFileExists(std::string_view path);
// The part after the last ":" or "\".
std::string knPathFileName(std::string_view path);

namespace kn::check {

// Lower case with a capital first letter, as file names are shown in the reports.
std::string CapitalFirst(std::string_view text);

// The names of the files that match, all read before any is replaced or deleted: a process has one listing.
std::vector<std::string> Listed(const std::string& pattern);

} // namespace kn::check
