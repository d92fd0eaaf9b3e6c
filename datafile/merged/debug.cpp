// A merged set's state as text, for whoever hunts a fault in a report.
#include "datafile/merged/detail/set.h"
#include "platform/sys/text.h"

using namespace kn;
using namespace kn::datafile;

namespace {

// Gives an empty text when the definition cannot be had. Numbers are cut to two significant
// digits, so 1234 shows as 1.2e+03.
std::string ValueText(const Member& member, FieldPlace place)
{
    xio_fld_def field{};
    x_value_def value{};
    if (knio_get_fld_def(member.file, member.Field(place), &field, kBrief) != Status::Ok)
        return {};
    GetField(member, place, &value);
    switch (field.type) {
    case FieldType::Alpha: return Format("%s    ", field.long_text ? value.text : value.alpha);
    case FieldType::YesNo: return value.yes_no ? "TRUE" : "FALSE ";
    case FieldType::Date: return Format("%d/%d/%d    ", value.date.month, value.date.day, value.date.year);
    case FieldType::Time:
        return Format("%d:%d:%d    ", value.time.hour, value.time.minute, value.time.second);
    default: return Format("%.2g    ", value.num);
    }
}

// Delivered, stale and location describe reading of the top record type, so for a lower one the
// line ends after the values. "Used" is also TRUE for a member that has run out, and "Dirty" means
// that the values shown need not be those of the record it stands on.
std::string MemberLine(const Member& member, int position, std::span<const FieldPlace> fields)
{
    std::string line;
    for (const FieldPlace place : fields)
        line += ValueText(member, place);
    if (position != kTopPosition)
        return line + "\n";
    const auto flag = [](bool set) { return set ? "TRUE    " : "FALSE     "; };
    const char* location = member.location == Status::AtStart ? "AT_START"
                           : member.location == Status::AtEnd ? "AT_END  "
                                                              : "IO_VALID";
    return line + Format("\n            Used: %sDirty: %sLocation: %s \n", flag(member.delivered),
                         flag(member.stale), location);
}

} // namespace

void kniom_merge_debug(short set, short record_type, short key, std::string& text, short mode)
{
    // Looks the set up directly instead of through WithSet, which would overwrite the last status
    // that is printed below.
    MergedSet* merged = FindSet(set);
    if (!merged || (mode != MergeDebug::AllMembers && mode != MergeDebug::CurrentMember))
        return;
    const auto position = merged->layout.PositionOf(record_type);
    // The bound is the first member's own key list, not KeyCount, which is the largest among the
    // members. KeyFields indexes the first member's list, so a key that just another member has
    // must stop here.
    if (!position || key < kPrimaryKey || key >= std::ssize(merged->layout.First().keys))
        return;
    std::vector<FieldPlace> fields = merged->layout.KeyFields(key, *position);
    // Adds the field that follows the primary key, to help tell records apart. With two key fields
    // at offsets 0 and 1, the size is 2 and so is the added offset.
    if (key == kPrimaryKey)
        fields.push_back({*position, static_cast<int>(fields.size())});

    text += Format("Current File: %d      Individual File #: %d", merged->current, merged->Current().file);
    if (mode == MergeDebug::AllMembers)
        text += Format("      Status: %d", merged->status);
    text += Format("\nRecord Type: %d      Key Num: %d", record_type, key);
    if (mode == MergeDebug::AllMembers) {
        text += "\n\nCurrent Records: \n    ";
        for (const Member& member : merged->members)
            text += "\n" + MemberLine(member, *position, fields);
    } else {
        text += "\nCurrent Record: \n   " + MemberLine(merged->Current(), *position, fields);
    }
    text += "-------------------------------------------------\n\n";
}
