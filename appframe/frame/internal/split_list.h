// The form in which preferences hold lists.
#pragma once

#include "platform/sys/text.h"

#include <vector>

// Items are set off by commas and blanks; one that holds either stands in double quotes. An empty item ends
// the list.
std::vector<CString> kn_split_list(std::string_view text);

namespace kn {

// The user's preference of that key for this application. Empty when it is missing or longer than that.
std::vector<CString> PreferenceList(const char* key, short longest);

} // namespace kn
