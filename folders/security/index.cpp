/*
 * Converts the index and bodies of a security file to and from two maps in memory. Decode reads
 * the operators and then the groups with one reader, and gives up on the whole file at the first
 * mismatch. Encode computes where each body will lie before it writes any.
 */
#include "folders/security.h"

using namespace kn;

namespace {

constexpr size_t kNameWidth = kLongestSecurityName + 1;
constexpr size_t kEntrySize = kNameWidth + sizeof(int32_t) + sizeof(int16_t);

bool DecodeList(ByteReader& index, ByteView file, int count, SecFileIndex::List& list)
{
    if (index.Read<int16_t>() != count)
        return false;
    for (int entry = 0; entry < count; ++entry) {
        std::string name(index.FixedText(kNameWidth));
        xs_decrypt(name.data());
        const auto offset = index.Read<uint32_t>();
        const auto length = index.Read<uint16_t>();
        // A second reader, so that fetching a body does not move the place in the index.
        ByteReader bodies(file);
        const ByteView body = bodies.Seek(offset).Take(length);
        // Encode pads names to the full width, so a shorter one is refused. A length above the
        // buffer's capacity is refused here because it would be fatal later.
        if (!index.Ok() || !bodies.Ok() || name.size() != kLongestSecurityName ||
            length > SecIOBuffer::kMaxCapacity)
            return false;
        list.emplace(TrimRight(name, " "), Bytes(body.begin(), body.end()));
    }
    // A repeated name is not inserted again: three entries with two different names leave a size
    // of 2, and the list is refused.
    return index.Ok() && std::ssize(list) == count;
}

} // namespace

std::optional<SecFileIndex> SecFileIndex::Decode(ByteView file, size_t headerSize, int operatorCount,
                                                 int groupCount)
{
    SecFileIndex index;
    ByteReader reader(file);
    reader.Seek(headerSize);
    if (DecodeList(reader, file, operatorCount, index.operators) &&
        DecodeList(reader, file, groupCount, index.groups))
        return index;
    return std::nullopt;
}

void SecFileIndex::Encode(ByteWriter& file) const
{
    const size_t size = kEntrySize * (operators.size() + groups.size()) + 2 * sizeof(int16_t);
    SecIOBuffer index(size);
    // Offsets count from the start of the file. If header and index take 300 bytes, bodies of 40
    // and 30 bytes lie at 300 and 340.
    size_t offset = file.Size() + size;
    for (const List* list : {&operators, &groups}) {
        index.PutShort(static_cast<int16_t>(list->size()));
        for (const auto& [name, body] : *list) {
            index.PutText(name + CString(' ', kLongestSecurityName - name.GetLength()));
            index.PutLong(static_cast<int32_t>(offset));
            index.PutShort(static_cast<int16_t>(body.size()));
            offset += body.size();
        }
    }
    file.Put(index.Written());
    // The same order as above, or the offsets would point at the wrong bodies.
    for (const List* list : {&operators, &groups})
        for (const auto& [name, body] : *list)
            file.Put(body);
}
