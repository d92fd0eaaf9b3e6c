/*
 * Translates record type, field and key numbers between a merged set and its members. AddMember
 * gathers the definitions of one file at a time, and the first file added becomes the model that
 * the later ones are checked against. The lookups then go through a FieldPlace: the set turns a
 * number into a place, and a member turns that place into its own number. They need at least one
 * member, since they read the first or the last one.
 */
#include "datafile/merged/detail/layout.h"

#include "datafile/marks.h"

#include <algorithm>

namespace kn::datafile {
namespace {

short KeyFormat(short file, short field)
{
    xio_fld_def definition{};
    knio_get_fld_def(file, field, &definition, kBrief);
    return definition.key_format;
}

} // namespace

// The offset is checked against this member's own count, as its record type may be shorter than
// another member's.
short MemberLayout::Field(FieldPlace place) const
{
    const xio_rec_def& type = types[place.position].definition;
    return static_cast<short>(place.offset < type.field_count ? type.first_field + place.offset : 0);
}

// Tests the range of each merged record type, because they need not be adjacent in the file. With
// first field 40 and count 10, 40 gives offset 0, 49 gives 9, and 50 is not in it.
std::optional<FieldPlace> MemberLayout::PlaceOf(int field) const
{
    for (int position = 0; position < std::ssize(types); ++position) {
        const xio_rec_def& type = types[position].definition;
        if (const int offset = field - type.first_field; offset >= 0 && offset < type.field_count)
            return FieldPlace{position, offset};
    }
    return std::nullopt;
}

// The member is built aside and added at the end, so a failure leaves the layout as it was. The
// record types must come in the first member's order and not outnumber its own.
short MergedLayout::AddMember(short file, std::span<const short> recordTypes)
{
    xio_file_def description;
    if (const short status = knio_get_def(file, &description))
        return status;

    // The primary key's entry takes index 0, so that index k is merged key k.
    MemberLayout member{file, {}, {{kPrimaryKey, {}}}};
    for (const short number : recordTypes) {
        xio_rec_def type{};
        if (const short status = knio_get_rec_def(file, number, &type, kBrief))
            return status;
        // The size of the list so far is the position of the type being checked, so this has to
        // come before the push_back.
        if (!members_.empty() &&
            mark::Identifier(type) != mark::Identifier(First().types[member.types.size()].definition))
            return Status::NotAvailable;
        member.types.push_back({number, type});
    }
    for (short number = 1; number <= description.keys; ++number) {
        xio_key_def key{};
        if (const short status = knio_get_key_def(file, number, &key, kBrief))
            return status;
        // Keys of other record types are left out and the rest close up. If key 2 of 4 is left
        // out, keys 1, 3 and 4 become merged keys 1, 2 and 3.
        if (std::ranges::count(recordTypes, key.record_type) != 0)
            member.keys.push_back({number, key});
    }

    if (members_.empty())
        recordTypeCount_ = description.record_types;
    else
        CompareKeys(member);
    // Takes the largest count, so a key that some member lacks still exists for HasKey, while
    // AllCanUse refuses it.
    keyCount_ = std::max(keyCount_, static_cast<short>(member.keys.size() - 1));
    members_.push_back(std::move(member));
    return Status::Ok;
}

// Keys whose fields are sectioned differently have no common order.
void MergedLayout::CompareKeys(MemberLayout& member)
{
    MemberLayout& first = members_.front();
    // Keys beyond the shorter list need no comparison, as CanUse already refuses them for the
    // member that lacks them. A mismatch marks the first member's key as well.
    for (size_t key = 1; key < std::min(first.keys.size(), member.keys.size()); ++key) {
        const xio_key_def& model = first.keys[key].definition;
        for (int place = 0; place < model.key_field_count; ++place)
            if (KeyFormat(first.file, model.key_fields[place]) !=
                KeyFormat(member.file, member.keys[key].definition.key_fields[place]))
                first.keys[key].usable = member.keys[key].usable = false;
    }
}

bool MergedLayout::AllCanUse(int key) const
{
    return std::ranges::all_of(members_, [&](const MemberLayout& member) { return member.CanUse(key); });
}

std::optional<int> MergedLayout::PositionOf(int recordType) const
{
    // The range is that of the first file, whose numbers the callers use. With 6 record types, of
    // which 2 and 5 are merged, 5 gives position 1, 3 gives the top position and 7 gives nothing.
    if (recordType < 1 || recordType > recordTypeCount_)
        return std::nullopt;
    for (int position = 0; position < Positions(); ++position)
        if (First().types[position].number == recordType)
            return position;
    return kTopPosition;
}

std::optional<FieldPlace> MergedLayout::PlaceOf(int field) const
{
    // Takes off the count of each position passed. With counts 5 and 3, field 7 starts as offset 6
    // and becomes offset 1 at position 1. Field 9 runs past the end, and 0 fails at once with
    // offset -1.
    int offset = field - 1;
    for (int position = 0; offset >= 0 && position < Positions(); offset -= FieldCount(position++))
        if (offset < FieldCount(position))
            return FieldPlace{position, offset};
    return std::nullopt;
}

// The reverse of PlaceOf: with the same counts, offset 1 at position 1 gives 2 + 5 = 7.
short MergedLayout::NumberOf(FieldPlace place) const
{
    int number = place.offset + 1;
    for (int position = 0; position < place.position; ++position)
        number += FieldCount(position);
    return static_cast<short>(number);
}

std::vector<FieldPlace> MergedLayout::KeyFields(int key, int position) const
{
    std::vector<FieldPlace> places;
    if (key == kPrimaryKey) {
        for (int offset = 0; offset < First().types[position].definition.key_field_count; ++offset)
            places.push_back({position, offset});
        return places;
    }
    // An alternate key names its fields itself, so the position plays no part. Fields outside the
    // merged record types have no place and are left out.
    const xio_key_def& definition = First().keys[key].definition;
    for (const short field : std::span(definition.key_fields, definition.key_field_count))
        if (const auto place = First().PlaceOf(field))
            places.push_back(*place);
    return places;
}

} // namespace kn::datafile
