// Every type of data file that the catalogue "kn.nam" lists, for the windows and checks that offer or go
// through them all.
#pragma once

#include "folders/catalogue.h"

#include <vector>

namespace kn {

// Sorted by id, as xa_get_kn_nam sorts them; however many there are.
std::vector<x_kn_nam_info> FileTypes();

} // namespace kn
