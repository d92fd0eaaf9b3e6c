// The small path functions of the upgrade and the key update that applications are not given: how a file
// name is shown, and the listing of a pattern. The others (the old-files folder that replaced files go to,
// free work names, the file-name part of a path) are in filecheck/upgrade.h.
#pragma once

#include "filecheck/upgrade.h"

#include <string>
#include <string_view>
#include <vector>

namespace kn::check {

// Lower case with a capital first letter, as file names are shown in the reports.
std::string CapitalFirst(std::string_view text);

// The names of the files that match, all read before any is replaced or deleted: a process has one listing.
std::vector<std::string> Listed(const std::string& pattern);

} // namespace kn::check
