// "&" marks the letter that reaches a label, a button or a menu; "&&" is the sign itself.
#pragma once

#include "platform/sys/text.h"

namespace kn::gui {

inline bool HasMnemonic(std::string_view label, char letter)
{
    for (size_t at = label.find('&'); at != label.npos && at + 1 < label.size(); at = label.find('&', at + 2))
        if (label[at + 1] != '&')
            return ToUpper(label[at + 1]) == ToUpper(letter);
    return false;
}

inline std::string WithoutMnemonic(std::string_view label)
{
    std::string plain;
    for (size_t at = 0; at < label.size(); ++at) {
        if (label[at] == '&' && at + 1 < label.size())
            ++at;
        plain += label[at];
    }
    return plain;
}

} // namespace kn::gui
