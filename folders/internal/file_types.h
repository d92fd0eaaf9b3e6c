// Every type of data file that the catalogue "kn.nam" lists, for the windows and checks that offer or go
// through them all.
#pragma once

#include "folders/catalogue.h"

#include <string>
#include <string_view>
#include <vector>

namespace kn {

// Sorted by id, as xa_get_kn_nam sorts them; however many there are.
std::vector<x_kn_nam_info> FileTypes();

// Where the files of a type lie, ready for a name: the folder of its entry in the control file, with a
// backslash, or nothing, the current company folder, where the control file names none. And whether its
// files may be named.
std::string TypeFolder(std::string_view type, bool* mayBeNamed = nullptr);

} // namespace kn
