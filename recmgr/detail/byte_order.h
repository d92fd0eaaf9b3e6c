// A file keeps its numbers in the byte order that its creator chose.
#pragma once

#include "platform/sys/text.h"
#include "recmgr/internal/control_block.h"

#include <array>

namespace kn::recmgr {

// Whether the file's order is not the machine's.
inline bool IsSwapped(const ixf_header& header)
{
    return header.byte_order[0] != 1;
}

// Gives false for an unknown type.
inline bool SetByteOrder(ixf_header& header, int type)
{
    const bool big = type == kMostSignificantFirst;
    std::ranges::copy(std::array<uint8_t, 4>{!big, 0, 0, big}, header.byte_order);
    return type >= kLeastSignificantFirst && type <= kMachineOrder;
}

// Converts in either direction.
template <class T>
T Ordered(T value, bool swapped)
{
    if (!swapped) [[likely]]
        return value;
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof value>>(value);
    std::ranges::reverse(bytes);
    return std::bit_cast<T>(bytes);
}

} // namespace kn::recmgr
