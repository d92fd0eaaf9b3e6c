// Work files beside a data file: names of eight digits without extension in the data file's own folder, so
// that a fix, an upgrade or a rebuild never needs room on another drive and never meets a data file's name.
#pragma once

#include <string>
#include <string_view>

namespace kn::datafile {

inline constexpr long kLastWorkNumber = 99999999;

// The first name from `number` on that does not exist yet, with `number` left at it; empty when none is free.
// Nothing is created: a creator makes the file create-new and, when another got there first, tries again
// from the next number.
std::string FreeWorkName(std::string_view beside, long& number);

} // namespace kn::datafile
