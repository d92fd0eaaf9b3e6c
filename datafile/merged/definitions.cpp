// A merged set's definitions are those of its first member, under the set's numbers.
#include "datafile/merged/detail/set.h"
#include "platform/sys/text.h"

using namespace kn;
using namespace kn::datafile;

namespace {

constexpr std::string_view kMore = "...";

// "first,second", with "..." in place of those that do not fit.
class NameList {
public:
    // Starts from what the field already holds, which is the first member's name.
    explicit NameList(std::span<char> field) : field_(field), text_(TextOf(field)) {}

    void Add(std::string_view name)
    {
        // Once the dots stand, even a short name that would fit is dropped, so the dots remain the
        // end of the list.
        if (full_)
            return;
        // Room for the dots and the terminator is kept after each name that is added. In a field
        // of 20 with 10 characters used, a name of 5 fits: with its comma the text is 16 long, and
        // 4 are left. A name of 6 gives 16 >= 16, so the dots are written instead.
        full_ = text_.size() + name.size() >= field_.size() - 1 - kMore.size();
        text_ += full_ ? std::string(kMore) : "," + std::string(name);
        CopyText(field_, text_);
    }

private:
    std::span<char> field_;
    std::string text_;
    bool full_ = false;
};

short Describe(const MergedSet& set, xio_file_def& definition)
{
    if (const short status = knio_get_def(set.layout.First().file, &definition))
        return status;
    definition.headers = 0;
    definition.keys = set.layout.KeyCount();
    // The place one past the last position is allowed, since NumberOf sums just the positions
    // before it. With 5 and 3 fields, it gives 9, and the total is 8.
    definition.fields = static_cast<short>(set.layout.NumberOf({set.layout.Positions(), 0}) - 1);

    NameList descriptions(definition.description);
    NameList paths(definition.path);
    // The first member is skipped because its names are already in the definition.
    for (const Member& member : std::span(set.members).subspan(1)) {
        xio_file_def other;
        if (const short status = knio_get_def(member.file, &other))
            return status;
        descriptions.Add(other.description);
        paths.Add(other.path);
    }
    return Status::Ok;
}

short DescribeKey(const MergedSet& set, short key, xio_key_def& definition, short full)
{
    const MergedLayout& layout = set.layout;
    // The primary key is refused here. KeyNotMerged, below, is for a key that exists but that some
    // member lacks or sections differently; WithSet does not keep it as the set's last status.
    if (key == kPrimaryKey || !layout.HasKey(key))
        return Status::BadKeyNumber;
    if (!layout.AllCanUse(key))
        return Status::KeyNotMerged;
    // Runs backwards so that the first member is read last and its definition is what remains. The
    // inactive mark is carried along: if just the second of three members has it, the first
    // member's definition ends up inactive too.
    for (auto member = set.members.rbegin(); member != set.members.rend(); ++member) {
        // The definition is the caller's and holds nothing meaningful before the first read, so
        // its mark is not looked at in the first round.
        const bool inactive = member != set.members.rbegin() && definition.inactive;
        if (const short status = knio_get_key_def(member->file, member->keys[key].number, &definition, full))
            return status;
        definition.inactive = definition.inactive || inactive;
    }
    // The key fields come back in the first member's numbers and are replaced by the set's.
    std::ranges::transform(layout.KeyFields(key), definition.key_fields,
                           [&](FieldPlace place) { return layout.NumberOf(place); });
    return Status::Ok;
}

// Leaves 0 when the record type has no such field.
short FindField(const MergedLayout& layout, int position, const char* name, short* field)
{
    const MemberLayout& first = layout.First();
    const short status = knio_num(first.file, OwnerKind::Record, first.types[position].number, name, field);
    // The number found is the first member's and is renumbered for the set. An offset at or past
    // FieldCount has to be dropped: with a count of 5, offset 5 would get number 6, which is the
    // next record type's first field.
    const auto place = first.PlaceOf(*field);
    *field = place && place->offset < layout.FieldCount(position) ? layout.NumberOf(*place) : short{0};
    return status;
}

} // namespace

short kniom_get_def(short set, xio_file_def* definition, short)
{
    return WithSet(set, [&](MergedSet& merged) { return Describe(merged, *definition); });
}

short kniom_get_rec_def(short set, short record_type, xio_rec_def* definition, short full)
{
    return WithPosition(set, record_type, [&](MergedSet& merged, int position) {
        const MemberLayout& first = merged.layout.First();
        const short status = knio_get_rec_def(first.file, first.types[position].number, definition, full);
        // The field range must agree with the set's numbering, which differs from the file's as
        // soon as unmerged record types lie between the merged ones. The count is capped so that
        // the range does not run into the next record type.
        definition->first_field = merged.layout.NumberOf({position, 0});
        definition->field_count =
            std::min(definition->field_count, static_cast<short>(merged.layout.FieldCount(position)));
        return status;
    });
}

short kniom_get_key_def(short set, short key, xio_key_def* definition, short full)
{
    return WithSet(set, [&](MergedSet& merged) { return DescribeKey(merged, key, *definition, full); });
}

short kniom_get_fld_def(short set, short field, xio_fld_def* definition, short full)
{
    return WithPlace(set, field, [&](MergedSet& merged, FieldPlace place) {
        const MemberLayout& first = merged.layout.First();
        return knio_get_fld_def(first.file, first.Field(place), definition, full);
    });
}

short kniom_get_item_alpha(short set, short field, short item, char* code, char* description)
{
    return WithPlace(set, field, [&](MergedSet& merged, FieldPlace place) {
        const MemberLayout& first = merged.layout.First();
        return knio_get_item_alpha(first.file, first.Field(place), item, code, description);
    });
}

// The field is set to 0 first, so it holds 0 even when the set or the record type is refused, and
// the search below relies on it to see whether something was found.
short kniom_num(short set, short owner_kind, short owner, const char* name, short* field)
{
    *field = 0;
    if (owner_kind == OwnerKind::Record)
        return WithPosition(set, owner, [&](MergedSet& merged, int position) {
            return FindField(merged.layout, position, name, field);
        });
    // Without a record type, the merged ones are searched from the top one down, and the first hit
    // or failure ends the search. A name that occurs in two of them therefore gives the upper
    // one's field. Headers are refused, in keeping with the 0 headers that kniom_get_def reports.
    return WithSet(set, [&](MergedSet& merged) {
        short status = owner_kind == OwnerKind::Header ? Status::BadHeaderNumber : Status::Ok;
        for (int position = 0; position < merged.layout.Positions() && !status && !*field; ++position)
            status = FindField(merged.layout, position, name, field);
        return status;
    });
}

// The answer belongs to the member that is current now, and must be asked for again once another
// may have become current.
short kniom_member_field_num(short set, short field)
{
    short number = 0;
    xio_check_critical_error(set, WithPlace(set, field, [&](MergedSet& merged, FieldPlace place) {
                                 number = merged.Current().Field(place);
                                 return Status::Ok;
                             }));
    return number;
}

// Holds for the current member, like the field number above. A record type of the first member
// that is not merged gives the number of the top one.
short kniom_member_record_type(short set, short record_type)
{
    short number = 0;
    xio_check_critical_error(set, WithPosition(set, record_type, [&](MergedSet& merged, int position) {
                                 number = merged.Current().types[position].number;
                                 return Status::Ok;
                             }));
    return number;
}

// Takes a number of the current member, not one of the set. If its record type starts at field 20,
// field 23 has offset 3 and gives 4.
short kniom_field_position(short set, short member_field)
{
    std::optional<FieldPlace> place;
    xio_check_critical_error(set, WithSet(set, [&](MergedSet& merged) {
                                 place = merged.Current().PlaceOf(member_field);
                                 return place ? Status::Ok : Status::BadFieldNumber;
                             }));
    return static_cast<short>(place ? place->offset + 1 : 0);
}
