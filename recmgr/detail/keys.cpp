/*
 * Measures, compares and byte-swaps keys by their type. KeyRules picks the comparison for one
 * index, and a compound key is taken apart into segments that go through the same comparison by
 * type. KeyLength is what moves from one segment to the next, so it and CompareAs must agree on
 * where a key ends. The remaining functions check the tables in which a caller describes keys.
 */
#include "recmgr/detail/keys.h"

#include "recmgr/detail/results.h"
#include "recmgr/internal/collation.h"

namespace kn::recmgr {
namespace {

constexpr int kMaxDescriptors = 243;
constexpr size_t kSixBytes = 6;

bool IsText(int type)
{
    return type == kTextKey || type == kCaselessKey;
}

bool IsCounted(int type)
{
    return type == kCountedKey || type == kCompoundKey || (type >= kFirstCustomKey && type <= kLastKeyType);
}

// 0 for a type that is no number.
size_t NumberWidth(int type)
{
    switch (type) {
    case kInt16Key:
    case kUnsigned16Key: return sizeof(int16_t);
    case kInt32Key:
    case kLongKey:
    case kFloatKey: return sizeof(int32_t);
    case kDoubleKey: return sizeof(double);
    default: return 0;
    }
}

std::string_view TextIn(ByteView key)
{
    const char* text = AsText(key).data();
    return {text, strnlen(text, key.size())};
}

std::string_view CountedBytes(ByteView key)
{
    // The first byte holds the count. A count larger than the view is cut to what the view holds.
    return key.empty() ? std::string_view{} : AsText(key).substr(1, key[0]);
}

// What follows the first segment of a compound key.
template <class Byte>
std::span<Byte> AfterSegment(int type, std::span<Byte> segments)
{
    // KeyLength may exceed the view, as for a text without its zero; the rest is then empty.
    return segments.subspan(std::min(KeyLength(type, segments), segments.size()));
}

// What is not a number is less than everything, on either side.
template <class T>
int CompareNumbers(ByteView a, ByteView b, bool swapped)
{
    const T left = Ordered(ByteReader(a).Read<T>(), swapped);
    const T right = Ordered(ByteReader(b).Read<T>(), swapped);
    return left > right ? 1 : left == right ? 0 : -1;
}

int CompareCaseless(std::string_view a, std::string_view b)
{
    const auto fold = [](char c) { return static_cast<uint8_t>(AsciiLower(c)); };
    const auto [left, right] = std::ranges::mismatch(a, b, {}, fold, fold);
    // The end of a text counts as zero, so "ab" comes before "ABC" and equals "AB".
    return (left == a.end() ? 0 : fold(*left)) - (right == b.end() ? 0 : fold(*right));
}

void ReverseNumber(int type, std::span<uint8_t> key)
{
    // A type that is no number has width 0, so nothing is reversed.
    std::ranges::reverse(key.first(std::min(NumberWidth(type), key.size())));
}

} // namespace

size_t KeyLength(int type, ByteView key)
{
    // The closing zero counts: "abc" has length 4. Without a zero in the view, the result is one
    // more than the view's size.
    if (IsText(type))
        return TextIn(key).size() + 1;
    if (IsCounted(type))
        return key.empty() ? 1 : key[0] + 1;
    return type == kSixByteKey ? kSixBytes : NumberWidth(type);
}

bool KeyRules::HasTextKeys() const
{
    return IsText(type_);
}

ByteView KeyRules::CallersKey(const void* key) const
{
    // Eight zero bytes are enough for every type: a text or counted key ends after the first, and
    // the widest number takes all eight.
    static constexpr uint8_t kZero[sizeof(double)]{};
    const auto* bytes = key ? static_cast<const uint8_t*>(key) : kZero;
    // A key ends where its own bytes say; kKeyRoom only stops the search for the end of a text.
    return {bytes, std::min<size_t>(Length({bytes, kKeyRoom}), kKeyRoom)};
}

int KeyRules::CompareOther(ByteView a, ByteView b) const
{
    return type_ == kCompoundKey && descriptors_ ? CompareSegments(a, b) : CompareAs(type_, a, b);
}

int KeyRules::CompareAs(int type, ByteView a, ByteView b) const
{
    switch (type) {
    case kTextKey:
        if (NamesLocale(cb_))
            return Collate(TextIn(a), TextIn(b));
        return CompareBytewise(a, b);
    case kCaselessKey: return CompareCaseless(TextIn(a), TextIn(b));
    case kInt32Key:
    case kLongKey: return CompareNumbers<int32_t>(a, b, Swapped());
    case kInt16Key: return CompareNumbers<int16_t>(a, b, Swapped());
    case kUnsigned16Key: return CompareNumbers<uint16_t>(a, b, Swapped());
    case kFloatKey: return CompareNumbers<float>(a, b, Swapped());
    case kDoubleKey: return CompareNumbers<double>(a, b, Swapped());
    case kSixByteKey: return AsText(a).substr(0, kSixBytes).compare(AsText(b).substr(0, kSixBytes));
    }
    if (IsCounted(type))
        return CountedBytes(a).compare(CountedBytes(b));
    // A comparison has no way to return an error, so it is left in the control block and the keys
    // pass as equal. The caller has to look there before relying on the order.
    cb_.pending_error = kUndefinedKeyType;
    return 0;
}

// A key that is a prefix of the other is equal to it.
int KeyRules::CompareSegments(ByteView a, ByteView b) const
{
    a = AsBytes(CountedBytes(a));
    b = AsBytes(CountedBytes(b));
    for (auto* segment = descriptors_; segment->type != kEndOfDescriptors && !a.empty() && !b.empty();
         ++segment) {
        // A descending segment turns the order round: a negative order gives -1 when ascending and
        // 1 when descending.
        if (const int order = CompareAs(segment->type, a, b))
            return (order < 0) == (segment->descending != 0) ? 1 : -1;
        a = AfterSegment(segment->type, a);
        b = AfterSegment(segment->type, b);
    }
    return 0;
}

void KeyRules::Reverse(std::span<uint8_t> key) const
{
    if (type_ != kCompoundKey || !descriptors_)
        return ReverseNumber(type_, key);
    // Steps over the count byte, which has no byte order; the key must hold at least that byte.
    key = key.subspan(1);
    for (auto* segment = descriptors_; segment->type != kEndOfDescriptors && !key.empty(); ++segment) {
        ReverseNumber(segment->type, key);
        // Reversing a number does not change its length, and texts and counts are left as they
        // were, so the next segment is still found.
        key = AfterSegment(segment->type, key);
    }
}

int CheckKeySpec(const ixf_key_spec& spec)
{
    if (spec.index > kLastUserIndex)
        return kBadIndexNumber;
    return spec.type > kLastKeyType ? kBadKeyType : kOk;
}

bool HasValidDescriptors(const ixf_key_spec& spec)
{
    if (!spec.descriptors)
        return spec.type != kCompoundKey;
    int count = 0;
    // Stops at the first type that is no key type, which must then be the end mark. An empty list
    // is refused.
    while (count < kMaxDescriptors && spec.descriptors[count].type <= kLastKeyType)
        ++count;
    return count > 0 && spec.descriptors[count].type == kEndOfDescriptors;
}

std::span<const ixf_key_spec> RowsOf(const ixf_key_spec* table)
{
    size_t count = 0;
    // A table without an end row is read for kLastIndex rows at most, and a null table has none.
    while (table && count < kLastIndex && table[count].index != 0)
        ++count;
    return {table, count};
}

} // namespace kn::recmgr
