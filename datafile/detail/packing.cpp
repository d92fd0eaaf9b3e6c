// Most of a record is the zeros behind its texts. Its packed form is runs of
//     a length, that many bytes, a count of zeros
// and ends with the record's last byte that is not zero. The stored length tells which form a record has:
// a packed one is shorter than the record.
#include "datafile/internal/file_block.h"
#include "platform/sys/internal/short_copy.h"

#include <cstring>

using namespace kn;

namespace {

constexpr size_t kLongestRun = 255;
constexpr size_t kFewestZeros = 4; // fewer are not worth ending a run for

size_t ZerosAt(ByteView bytes, size_t position)
{
    const ByteView rest = bytes.subspan(position, std::min(kLongestRun, bytes.size() - position));
    return std::ranges::find_if(rest, [](uint8_t byte) { return byte != 0; }) - rest.begin();
}

size_t LiteralsAt(ByteView bytes, size_t position)
{
    const size_t most = std::min(kLongestRun, bytes.size() - position);
    size_t count = 0;
    while (count < most) {
        const size_t zeros = bytes[position + count] == 0 ? ZerosAt(bytes, position + count) : 0;
        if (zeros >= kFewestZeros)
            break;
        count += std::max<size_t>(zeros, 1);
    }
    return std::min(count, most);
}

} // namespace

ByteView knio_pack_record(ByteView record, std::span<uint8_t> room)
{
    ByteView used = record;
    while (!used.empty() && used.back() == 0)
        used = used.first(used.size() - 1);

    size_t size = 0;
    for (size_t position = 0; position < used.size();) {
        const size_t literals = LiteralsAt(used, position);
        if (size + 1 + literals >= record.size())
            return record;
        room[size++] = static_cast<uint8_t>(literals);
        std::copy_n(&used[position], literals, &room[size]);
        size += literals;
        position += literals;
        if (position < used.size()) {
            const size_t zeros = ZerosAt(used, position);
            room[size] = static_cast<uint8_t>(zeros >= kFewestZeros ? zeros : 0);
            position += room[size++];
        }
    }
    return room.first(size);
}

short knio_expand_record(ByteView stored, std::span<uint8_t> record)
{
    if (stored.size() >= record.size()) {
        if (!record.empty()) // an empty one may have no place at all
            std::memcpy(record.data(), stored.data(), record.size());
        return Status::Ok;
    }
    std::memset(record.data(), 0, record.size());
    const uint8_t* from = stored.data();
    const uint8_t* const end = from + stored.size();
    uint8_t* to = record.data();
    size_t room = record.size();
    while (from != end) {
        const size_t literals = *from++;
        if (literals > static_cast<size_t>(end - from) || literals > room)
            return Status::Corrupt;
        CopyShort(to, from, literals);
        from += literals;
        const size_t run = literals + (from != end ? *from++ : 0);
        if (run > room)
            return Status::Corrupt;
        to += run;
        room -= run;
    }
    return Status::Ok;
}
