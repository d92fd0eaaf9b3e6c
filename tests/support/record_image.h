// What a test reads straight from a record file's bytes.
#pragma once

#include "recmgr/file_format.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kn::test {

// The offsets of the leaves that hold entries, past the header block: a node keeps its level at byte 12 and
// its count of entries at byte 14.
inline std::vector<size_t> LeavesOf(std::string_view image)
{
    constexpr size_t kBlock = recmgr::kBlockSize;
    std::vector<size_t> leaves;
    for (size_t block = kBlock; block + kBlock <= image.size(); block += kBlock) {
        int16_t level = -1;
        int16_t count = 0;
        std::memcpy(&level, image.data() + block + 12, sizeof level);
        std::memcpy(&count, image.data() + block + 14, sizeof count);
        if (level == 0 && count > 0)
            leaves.push_back(block);
    }
    return leaves;
}

} // namespace kn::test
