// Everything that depends on a key's type. Inside the record manager keys are in the file's byte order.
// A view of a key may go on beyond the key's end; nothing is read beyond the view's.
#pragma once

#include "recmgr/detail/byte_order.h"

#include <bit>
#include <cstring>

namespace kn::recmgr {

inline constexpr int kKeyTypeMask = 0x1F;
// The `pending_error` of a comparison by a type that does not exist.
inline constexpr int kUndefinedKeyType = 1;

// More than the view's size for a key that overruns it.
size_t KeyLength(int type, ByteView key);

// Whether the file's texts are collated by the locale that its application data names.
inline bool NamesLocale(const ixf_header& header)
{
    return header.app_len != 0 && Load<uint16_t>(header.app_data) != 0;
}

// Texts in the order of their bytes, up to the first zero, over no more than the shorter view: what a find
// compares most, so it is inline, and it passes over equal words that hold no zero eight bytes at a time.
inline int CompareBytewise(ByteView a, ByteView b)
{
    constexpr uint64_t kLowBits = 0x0101010101010101;
    constexpr uint64_t kHighBits = 0x8080808080808080;
    const size_t length = std::min(a.size(), b.size());
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= length; at += sizeof(uint64_t)) {
        const uint64_t word = Load<uint64_t>(a.data() + at);
        const uint64_t other = Load<uint64_t>(b.data() + at);
        const bool holdsZero = ((word - kLowBits) & ~word & kHighBits) != 0;
        if (word == other && holdsZero)
            return 0;
        if (word != other) {
            if (holdsZero)
                break;
            // Without a zero before it, the first byte that differs decides: the lowest in memory.
            const uint64_t differ = word ^ other;
            const int bits = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                        : std::countl_zero(differ);
            const size_t first = at + static_cast<size_t>(bits / 8);
            return a[first] < b[first] ? -1 : 1;
        }
    }
    for (; at < length; ++at) {
        if (a[at] != b[at])
            return a[at] < b[at] ? -1 : 1;
        if (a[at] == 0)
            return 0;
    }
    return 0;
}

// The rules for the keys of one index of one file.
class KeyRules {
public:
    KeyRules(ixf_control_block& cb, int index)
        : cb_(cb), descriptors_(cb.descriptors[index]), type_(cb.key_types[index] & kKeyTypeMask)
    {}

    bool Swapped() const { return IsSwapped(cb_); }
    // Compound keys have no order until the opener has described them.
    bool CanCompare() const { return type_ != kCompoundKey || descriptors_; }

    // The texts of most files are measured here, without a call.
    size_t Length(ByteView key) const
    {
        return type_ == kTextKey ? strnlen(AsText(key).data(), key.size()) + 1 : KeyLength(type_, key);
    }
    // Whether the keys are texts, each ended by a zero.
    bool HasTextKeys() const;
    // A caller's key, cut to kKeyRoom; none is the type's zero.
    ByteView CallersKey(const void* key) const;
    int Compare(ByteView a, ByteView b) const
    {
        return ComparesBytes() ? CompareBytewise(a, b) : CompareOther(a, b);
    }
    // Whether keys are texts in the order of their bytes, as most are.
    bool ComparesBytes() const { return type_ == kTextKey && !NamesLocale(cb_); }
    // Turns a whole key from one byte order into the other.
    void Reverse(std::span<uint8_t> key) const;

private:
    int CompareOther(ByteView a, ByteView b) const;
    int CompareAs(int type, ByteView a, ByteView b) const;
    int CompareSegments(ByteView a, ByteView b) const;

    ixf_control_block& cb_;
    const ixf_key_descriptor* descriptors_;
    int type_;
};

// Checks one row of a key-type table.
int CheckKeySpec(const ixf_key_spec& spec);
bool HasValidDescriptors(const ixf_key_spec& spec);
// The rows before the one that ends the table.
std::span<const ixf_key_spec> RowsOf(const ixf_key_spec* table);

} // namespace kn::recmgr
