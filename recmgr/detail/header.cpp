/*
 * Converts the file's header to and from the copy in the control block, in either byte order. One
 * field layout serves both Decode and Encode, so the two directions cannot drift apart. Reading
 * normally demands the signature, while the damaged-file path decodes whatever is there. A change
 * sets `header_dirty`, which stays set until WriteHeader succeeds, so a deferred or failed write
 * can be made later.
 */
#include "recmgr/detail/header.h"

#include "recmgr/detail/disk.h"

namespace kn::recmgr {
namespace {

constexpr size_t kHeaderSize = 608;
constexpr size_t kByteOrderOffset = 8;
using Image = std::array<uint8_t, kHeaderSize>;

struct Signature {
    size_t offset;
    int32_t letter;
};
// Each letter is stored as a whole 32-bit number, so the signature also proves the byte order: 'V'
// is 0x56, and read the wrong way round it would be 0x56000000.
constexpr Signature kSignature[] = {{4, 'V'},  {16, 'A'}, {20, 'L'}, {24, 'I'},
                                    {32, 'D'}, {40, 'A'}, {48, 'T'}, {56, '1'}};

// The layout, for both directions: numbers follow the file's byte order, and tables are plain bytes.
void ForEachField(ixf_header& header, auto number, auto table)
{
    number(kChangeCountOffset, header.change_count);
    table(kByteOrderOffset, std::span(header.byte_order));
    number(12, header.root0);
    number(28, header.height0);
    number(36, header.blocks_used);
    number(44, header.serial_counter);
    number(52, header.blocks_written);
    number(60, header.free_head);
    number(64, header.reserved16);
    number(68, header.app_word);
    number(72, header.app_len);
    table(92, std::span(header.app_data));
    table(192, std::span(header.key_types));
    // Element 0 is left out of these tables because tree 0 has its own root and height fields
    // above. Tree 1 therefore stands first in each, with its root at 368 + 4 = 372.
    table(256, std::span(header.index_trees).subspan(1));
    table(315, std::span(header.tree_heights).subspan(1));
    for (int tree = 1; tree <= kLastTree; ++tree)
        number(368 + tree * sizeof(int32_t), header.tree_roots[tree]);
    table(600, std::span(header.reserved600));
}

void TrimAppData(ixf_header& header)
{
    // A length out of range counts as no data. The rest of the array is zeroed, so stale bytes
    // neither stay in the copy nor reach the file.
    if (header.app_len < 0 || header.app_len > kMaxAppData)
        header.app_len = 0;
    std::fill(header.app_data + header.app_len, std::end(header.app_data), 0);
}

bool SaysSwapped(const Image& image)
{
    return image[kByteOrderOffset] != 1;
}

bool IsSigned(const Image& image)
{
    return std::ranges::all_of(kSignature, [&](const Signature& word) {
        return Ordered(Load<int32_t>(&image[word.offset]), SaysSwapped(image)) == word.letter;
    });
}

void Decode(const Image& image, ixf_header& header)
{
    // Taken from the image, as the header's own byte order is only filled in by this decoding.
    const bool swapped = SaysSwapped(image);
    ForEachField(
        header,
        [&](size_t offset, int32_t& value) { value = Ordered(Load<int32_t>(&image[offset]), swapped); },
        [&](size_t offset, auto bytes) { std::copy_n(&image[offset], bytes.size(), bytes.begin()); });
    TrimAppData(header);
}

Image Encode(ixf_header& header)
{
    // Starts as zeros, which is what bytes outside the layout, such as 76 to 91, are written as.
    Image image{};
    const auto number = [&](size_t offset, int32_t value) {
        Store<int32_t>(&image[offset], Ordered(value, IsSwapped(header)));
    };
    TrimAppData(header);
    ForEachField(header, number,
                 [&](size_t offset, auto bytes) { std::ranges::copy(bytes, &image[offset]); });
    for (const Signature& word : kSignature)
        number(word.offset, word.letter);
    return image;
}

} // namespace

int ReadHeader(ixf_control_block& cb)
{
    Image image;
    if (const int result = ReadBytes(cb, 0, image.data(), image.size()))
        return result;
    if (!IsSigned(image))
        return kBadHeader;
    Decode(image, cb);
    // In the copy this value means "read again", so a file that holds it is given 1 in memory,
    // without marking the header dirty.
    if (cb.change_count == kUnknownChangeCount)
        cb.change_count = 1;
    cb.header_dirty = false;
    return kOk;
}

int ReadDamagedHeader(ixf_control_block& cb, bool believeByteOrder)
{
    Image image;
    if (const int result = ReadBytes(cb, 0, image.data(), image.size()))
        return result;
    // Decode asks the image for its byte order, so putting the copy's bytes there makes it decode
    // in that order and leaves the copy's own setting unchanged.
    if (!believeByteOrder)
        std::ranges::copy(cb.byte_order, &image[kByteOrderOffset]);
    Decode(image, cb);
    return kOk;
}

int WriteHeader(ixf_control_block& cb)
{
    const Image image = Encode(cb);
    const int result = WriteGuarded(cb, 0, image.data(), image.size());
    cb.header_dirty = result != kOk;
    return result;
}

int WriteHeaderIfDirty(ixf_control_block& cb)
{
    return cb.header_dirty ? WriteHeader(cb) : kOk;
}

int NoteHeaderChange(ixf_control_block& cb)
{
    cb.header_dirty = true;
    return WritesHeaderAtOnce(cb) ? WriteHeader(cb) : kOk;
}

int32_t ReadChangeCount(const ixf_control_block& cb, bool& marked)
{
    uint8_t words[kUpdateWordOffset + sizeof(uint16_t)];
    marked = false;
    if (ReadBytes(cb, 0, words, sizeof words) != kOk)
        return kUnknownChangeCount;
    marked = Ordered(Load<uint16_t>(words + kUpdateWordOffset), IsSwapped(cb)) == kUpdateInProgress;
    return Ordered(Load<int32_t>(words), IsSwapped(cb));
}

// Changes the copy only; the caller has to see that the header gets written, as through
// NoteHeaderChange.
void SetTreeRoot(ixf_header& header, int tree, int32_t root, int height)
{
    if (tree == 0) {
        header.root0 = root;
        header.height0 = height;
    } else {
        header.tree_roots[tree] = root;
        header.tree_heights[tree] = static_cast<uint8_t>(height);
    }
}

} // namespace kn::recmgr
