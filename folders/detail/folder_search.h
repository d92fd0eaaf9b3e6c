// Finding data folders on the drives of the search mask. A search leaves the current folder alone.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kn::folders {

// From company name to the folder's path with its drive.
using FoundFolders = std::multimap<std::string, std::string>;

FoundFolders FindListedFolders(const std::vector<std::string>& directories);
FoundFolders FindAllFolders();

// Lets the user choose the search mask, when there is a choice. The number of drives, or -1 on cancel.
short SearchDrives(short screen_file, bool titled);
// For a system without a folder list: the user has the drives searched, or types directories.
FoundFolders NoFolderList(short screen_file, short task);

} // namespace kn::folders
