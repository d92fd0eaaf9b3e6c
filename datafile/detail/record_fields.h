// The field gets of a scan: several fields of every record read, mostly of the record's own type, and
// mostly texts and numbers. Such a field is found and read with the checks alone, without a call.
#pragma once

#include "datafile/detail/file_table.h"
#include "datafile/detail/values.h"
#include "platform/sys/internal/short_copy.h"

namespace kn::datafile {

struct RecordField {
    knio_file_block* block = nullptr;
    const knio_fld_entry* field = nullptr;
    uint8_t* record = nullptr;
};

// Empty for any other field, and for every mistake: those are left to the general lookup.
inline RecordField FindRecordField(short file, short owner, short number)
{
    knio_file_block* block = file >= 1 && file <= kMaxOpenFiles ? Slot(file).get() : nullptr;
    if (!block || block->path.empty() || !block->HasField(number))
        return {};
    const knio_fld_entry& field = block->Field(number);
    const short type = owner != 0 ? owner : field.owner;
    if (field.owner_kind != OwnerKind::Record || !block->HasRecordType(type))
        return {};
    Bytes& buffer = block->recordBuffers[type];
    if (field.offset + field.storage > std::ssize(buffer))
        return {};
    return {block, &field, buffer.data()};
}

// Whether the field was a short text or a floating-point number of a record, read into `value`, with its
// short form and the file's status set as the general get sets them.
inline bool GetPlainRecordField(short file, short owner, short number, x_value_def& value, short& shortForm)
{
    const auto [block, field, record] = FindRecordField(file, owner, number);
    if (!block)
        return false;
    const uint8_t* place = record + field->offset;
    if ((field->type == FieldType::Alpha || field->type == FieldType::Phone) && !field->long_text) {
        CopyShort(reinterpret_cast<uint8_t*>(value.alpha), place, field->storage);
        value.alpha[field->storage] = '\0';
        shortForm = field->type == FieldType::Alpha ? value.alpha[0] : short{0};
    } else if (field->type == FieldType::Numeric && field->storage == sizeof(double)) {
        value.num = Load<double>(place);
        shortForm = 0;
    } else {
        return false;
    }
    block->status = Status::Ok;
    return true;
}

} // namespace kn::datafile
