#include "recmgr/detail/long_pass.h"

#include <algorithm>

namespace kn::recmgr {

bool EntrySequence::Admits(ixf_control_block& cb, Entry entry) const
{
    if (!KeyLengthOf(cb, entry))
        return false;
    if (!last_)
        return entry.Segment() == 0;
    const Entry last = last_->View();
    SortKey sameRecord = SortKeyOf(last);
    sameRecord.segment = entry.Segment();
    const int order = CompareEntry(KeyRules(cb, last.Index()), entry, sameRecord);
    return last.EndsRecord() ? order > 0 && entry.Segment() == 0
                             : order == 0 && entry.Segment() == last.Segment() + 1;
}

bool EntrySequence::SameRecord(ixf_control_block& cb, const OwnedEntry& one, Entry other)
{
    SortKey name = SortKeyOf(one.View());
    name.segment = other.Segment();
    return KeyLengthOf(cb, other) && CompareEntry(KeyRules(cb, name.index), other, name) == 0;
}

int Order(ixf_control_block& cb, Entry a, Entry b)
{
    return CompareEntry(KeyRules(cb, a.Index()), a, SortKeyOf(b));
}

bool SameRecord(ixf_control_block& cb, Entry a, Entry b)
{
    if (a.Index() != b.Index() || a.Number() != b.Number())
        return false;
    const std::optional<size_t> one = KeyLengthOf(cb, a);
    const std::optional<size_t> other = KeyLengthOf(cb, b);
    return one && other && *one == *other && std::ranges::equal(a.Body().first(*one), b.Body().first(*other));
}

std::vector<ixf_key_spec> KeyTypesOf(const ixf_header& header)
{
    std::vector<ixf_key_spec> table;
    for (uint8_t index = 1; index <= kLastUserIndex; ++index)
        table.push_back({index, static_cast<uint8_t>(header.key_types[index] & kKeyTypeMask)});
    table.push_back({});
    return table;
}

} // namespace kn::recmgr
