// Everything that depends on a key's type. Inside the record manager keys are in the file's byte order.
// A view of a key may go on beyond the key's end; nothing is read beyond the view's.
#pragma once

#include "recmgr/detail/byte_order.h"

namespace kn::recmgr {

inline constexpr int kKeyTypeMask = 0x1F;
// The `pending_error` of a comparison by a type that does not exist.
inline constexpr int kUndefinedKeyType = 1;

// More than the view's size for a key that overruns it.
size_t KeyLength(int type, ByteView key);

// The rules for the keys of one index of one file.
class KeyRules {
public:
    KeyRules(ixf_control_block& cb, int index)
        : cb_(cb), descriptors_(cb.descriptors[index]), type_(cb.key_types[index] & kKeyTypeMask)
    {}

    bool Swapped() const { return IsSwapped(cb_); }
    // Compound keys have no order until the opener has described them.
    bool CanCompare() const { return type_ != kCompoundKey || descriptors_; }

    size_t Length(ByteView key) const { return KeyLength(type_, key); }
    // Whether the keys are texts, each ended by a zero.
    bool HasTextKeys() const;
    // A caller's key, cut to kKeyRoom; none is the type's zero.
    ByteView CallersKey(const void* key) const;
    int Compare(ByteView a, ByteView b) const;
    // Turns a whole key from one byte order into the other.
    void Reverse(std::span<uint8_t> key) const;

private:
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
