// The catalogues' rule for a thing named on two lines, as an older install script may have left them.
#pragma once

#include "platform/sys/text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kn::folders {

// Each thing once, its codes compared without regard to case. Of its lines, the one kept is the one that a
// read by that code finds: the first whose code is spelled as such a read asks for it (`spelled`), where the
// lines of one code come in the catalogue's order, as a sort by code leaves them. Where no line is spelled
// so, and a read finds none, the first is kept.
// Kept twice, a thing would be offered, gone through or stored twice, the line that the user left alone
// undoing what was chosen in the other.
template <class Entry, class Code, class Spelled>
std::vector<Entry> OncePerCode(const std::vector<Entry>& entries, Code code, Spelled spelled)
{
    const auto asRead = [&](const Entry& entry) { return spelled(code(entry)) == code(entry); };
    std::vector<Entry> once;
    for (const Entry& entry : entries) {
        const auto same = std::ranges::find_if(
            once, [&](const Entry& kept) { return EqualNoCase(code(kept), code(entry)); });
        if (same == once.end())
            once.push_back(entry);
        else if (!asRead(*same) && asRead(entry))
            *same = entry;
    }
    return once;
}

} // namespace kn::folders
