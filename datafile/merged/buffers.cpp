// The fields and notes of a merged set: what is put goes to every member, what is got comes from the current
// one.
#include "datafile/internal/file_block.h"
#include "datafile/merged/detail/set.h"

using namespace kn;
using namespace kn::datafile;

namespace {

// Marks the member stale before the call, so a reset that fails still leaves the mark. Unlike
// PutField, this happens for lower record types too. The position is looked up once, and each
// member is then called with its own number for that record type.
short ResetRecord(short number, short recordType, short (*reset)(short, short))
{
    return WithPosition(number, recordType, [&](MergedSet& set, int position) {
        return set.InAll([&](Member& member) {
            member.stale = true;
            return reset(member.file, member.types[position].number);
        });
    });
}

// The field number alone decides the place. The record type is just checked for being known, and 0
// skips that check.
short WithOwnedPlace(short number, short recordType, short field, auto work)
{
    return WithPlace(number, field, [&](MergedSet& set, FieldPlace place) -> short {
        return recordType == 0 || set.layout.PositionOf(recordType) ? work(set, place)
                                                                    : +Status::BadRecordType;
    });
}

// A failure in one member does not keep the others from being called, and the first failure
// becomes the answer.
short InEveryFile(short number, short (*call)(short))
{
    return WithSet(
        number, [&](MergedSet& set) { return set.InAll([&](Member& member) { return call(member.file); }); });
}

} // namespace

// For a field that the member lacks, the value is cleared and shortForm is left unwritten.
short kn::datafile::GetField(const Member& member, FieldPlace place, x_value_def* value, short* shortForm)
{
    if (const short field = member.Field(place))
        return knio_get_field(member.file, 0, field, value, shortForm);
    *value = {};
    // A caller that reads text instead of alpha must find an empty string here, not a null
    // pointer.
    value->text = value->alpha;
    return Status::Ok;
}

// A change to the top record type makes the buffer differ from the record that the member stands
// on, so the member becomes stale, even if it lacks the field. The missing field still answers Ok,
// which lets a put to all members succeed when their record types differ in length.
short kn::datafile::PutField(Member& member, FieldPlace place, const x_value_def* value)
{
    member.stale |= place.position == kTopPosition;
    const short field = member.Field(place);
    return field != 0 ? knio_put_field(member.file, 0, field, value) : short{Status::Ok};
}

// Goes by place because the two members may number the same field differently. If the source lacks
// the field, the target's is overwritten with an empty value.
short kn::datafile::CopyField(const Member& from, Member& to, FieldPlace place)
{
    x_value_def value{};
    const short status = GetField(from, place, &value);
    return status != Status::Ok ? status : PutField(to, place, &value);
}

short kniom_clr_record(short set, short record_type)
{
    return ResetRecord(set, record_type, knio_clr_record);
}

short kniom_init_record(short set, short record_type)
{
    return ResetRecord(set, record_type, knio_init_record);
}

short kniom_get_field(short set, short record_type, short field, x_value_def* value, short* short_form)
{
    return WithOwnedPlace(set, record_type, field, [&](MergedSet& merged, FieldPlace place) {
        return GetField(merged.Current(), place, value, short_form);
    });
}

short kniom_put_field(short set, short record_type, short field, const x_value_def* value)
{
    return WithOwnedPlace(set, record_type, field, [&](MergedSet& merged, FieldPlace place) {
        return merged.InAll([&](Member& member) { return PutField(member, place, value); });
    });
}

void kniom_put_key_values(short set, short record_type, std::string_view key)
{
    const auto put = [&](MergedSet& merged, int position) {
        knio_file_block* block = nullptr;
        short status = knio_get_file(set, 0, 0, &block);
        // The primary key's fields are the leading ones of the record type. Each is taken from the
        // text once, by the current member's field, and the value then goes to all members. The
        // first failure ends the loop and reaches the critical error check below.
        for (const FieldPlace place : merged.layout.KeyFields(kPrimaryKey, position)) {
            if (status != Status::Ok)
                break;
            x_value_def value{};
            knio_key_text_to_value(block, key, merged.Current().Field(place), &value);
            status = merged.InAll([&](Member& member) { return PutField(member, place, &value); });
        }
        return status;
    };
    xio_check_critical_error(set, WithPosition(set, record_type, put));
}

short kniom_rd_notes(short set, short record_type, short lock)
{
    return WithPosition(set, record_type, [&](MergedSet& merged, int position) {
        return knio_rd_notes(merged.Current().file, merged.Current().types[position].number, lock);
    });
}

short kniom_find_notes(short set, short record_type)
{
    return WithPosition(set, record_type, [&](MergedSet& merged, int position) {
        return knio_find_notes(merged.Current().file, merged.Current().types[position].number);
    });
}

// Reads from whichever member is current now. A read that makes another member current between
// kniom_rd_notes and this call turns it to that member's notes.
short kniom_get_notes(short set, short width, char* line)
{
    return WithSet(set,
                   [&](MergedSet& merged) { return knio_get_notes(merged.Current().file, width, line); });
}

short kniom_notes_buffer(short set, const char** text)
{
    return WithSet(set, [&](MergedSet& merged) { return knio_notes_buffer(merged.Current().file, text); });
}

// Goes to all members, not just the current one, because notes may have been read while another
// member was current.
short kniom_free_notes(short set)
{
    return InEveryFile(set, knio_free_notes);
}

short kniom_reset_notes(short set)
{
    return InEveryFile(set, knio_reset_notes);
}
