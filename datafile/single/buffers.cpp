// The work on a file's buffers that needs no disk: fields, defaults, and moving a record to another type.
#include "datafile/detail/record_fields.h"
#include "datafile/internal/fitted_numbers.h"
#include "datafile/internal/one_line_text.h"
#include "datafile/internal/record_move.h"
#include "datafile/marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace kn;
using namespace kn::datafile;

namespace {

short FindBuffer(knio_file_block& block, short ownerKind, short owner, Bytes*& buffer)
{
    if (ownerKind == OwnerKind::Record) {
        if (!block.HasRecordType(owner))
            return Status::BadRecordType;
        buffer = &block.recordBuffers[owner];
        return Status::Ok;
    }
    if (!block.HasHeader(owner))
        return Status::BadHeaderNumber;
    buffer = &block.headerBuffers[owner];
    return buffer->empty() ? Status::HeaderNotRead : Status::Ok;
}

short WithFieldBuffer(short file, short owner, short number, auto work)
{
    return WithField(file, number, [&](knio_file_block& block) -> short {
        const knio_fld_entry& field = block.Field(number);
        const short ownerNumber = owner != 0 ? owner : field.owner;
        Bytes* buffer = nullptr;
        if (field.owner_kind == OwnerKind::Record && block.HasRecordType(ownerNumber))
            buffer = &block.recordBuffers[ownerNumber]; // most fields are a record's, found without the call
        else if (const short status = FindBuffer(block, field.owner_kind, ownerNumber, buffer))
            return status;
        if (field.offset + field.storage > std::ssize(*buffer)) // not the field's own owner
            return field.owner_kind == OwnerKind::Record ? Status::BadRecordType : Status::BadHeaderNumber;
        return work(block.control, field, buffer->data());
    });
}

short ShortForm(const knio_fld_entry& field, const x_value_def& value)
{
    switch (field.type) {
    case FieldType::Alpha: return field.long_text ? value.text[0] : value.alpha[0];
    case FieldType::YesNo: return value.yes_no;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Phone: return 0;
    default: return field.storage < 4 ? static_cast<short>(value.num) : short{0};
    }
}

// Callers tend to ask for fields in their order, so the search goes round from the one found last.
short FindField(knio_file_block& block, int first, int count, std::string_view name)
{
    const std::string wanted = ToUpper(name);
    const int start = block.lastFieldFound >= first ? block.lastFieldFound - first : 0;
    for (int step = 0; step < count; ++step) {
        const int number = first + (start + step) % count;
        if (wanted == block.Field(number).name)
            return block.lastFieldFound = static_cast<short>(number);
    }
    return 0;
}

short PutDefault(knio_file_block& block, short number, uint8_t* record)
{
    const knio_fld_entry& field = block.Field(number);
    if (field.type != FieldType::Alpha || !field.custom_list || !block.request)
        return PutInitial(block.control, field, record);
    x_value_def value{};
    value.text = value.alpha;
    block.request(FieldRequest::DefaultValue, block.file, number, reinterpret_cast<char*>(&value));
    return PutValue(block.control, field, record, value);
}

short InitRecord(knio_file_block& block, short recordType)
{
    Bytes& record = block.recordBuffers[recordType];
    std::ranges::fill(record, uint8_t{0});
    for (const int field : FieldsOf(block.RecordType(recordType)))
        if (const short status = PutDefault(block, static_cast<short>(field), record.data()))
            return status;
    return Status::Ok;
}

void Convert(const knio_fld_entry& from, const knio_fld_entry& to, x_value_def& value)
{
    if (from.type == FieldType::Numeric && to.type == FieldType::Numeric && from.decimals != to.decimals) {
        value.num = InDecimals(from.decimals, to.decimals, value.num);
    } else if (to.long_text && !from.long_text) {
        value.text = value.alpha;
    } else if (from.long_text && !to.long_text) {
        CopyText(std::span(value.alpha, kAlphaLength + 1), OnOneLine(TextOrEmpty(value.text)));
    }
}

// The source field that a move field by field fills the destination's field from, 0 for none.
short FieldOfName(knio_file_block& from, const knio_rec_entry& source, const knio_file_block& to,
                  const knio_rec_entry& target, int number)
{
    const knio_fld_entry& field = to.Field(number);
    const int place = number - target.first_field;
    const short match = FindField(from, source.first_field, source.field_count, field.name);
    if (match == 0 && mark::KeyField(field) && source.key_field_count == target.key_field_count &&
        place < source.field_count)
        return static_cast<short>(source.first_field + place);
    return match;
}

short MoveFields(knio_file_block& from, short fromType, knio_file_block& to, short toType)
{
    const knio_rec_entry& source = from.RecordType(fromType);
    const knio_rec_entry& target = to.RecordType(toType);
    Bytes record = from.recordBuffers[fromType]; // the two buffers may be one
    if (const short status = InitRecord(to, toType))
        return status;

    for (const int number : FieldsOf(target)) {
        const knio_fld_entry& field = to.Field(number);
        const int match = FieldOfName(from, source, to, target, number);
        if (match == 0)
            continue;
        x_value_def value{};
        if (const short status = GetValue(from.control, from.Field(match), record.data(), value))
            return status;
        Convert(from.Field(match), field, value);
        if (FitNumber(field.type, field.length, field.storage, value.num, Fit::Storage))
            to.fittedInMove.push_back(static_cast<short>(number));
        if (const short status = PutValue(to.control, field, to.recordBuffers[toType].data(), value))
            return status;
    }
    return Status::Ok;
}

// Whether a record type has a field of the name at another place than the one given.
bool NamedElsewhere(const knio_file_block& file, const knio_rec_entry& type, const char* name, int place)
{
    for (int other = 0; other < type.field_count; ++other)
        if (other != place &&
            std::strncmp(file.Field(type.first_field + other).name, name, sizeof knio_fld_entry::name) == 0)
            return true;
    return false;
}

// Whether the bytes of one record type read as the same values under the other: a dictionary may keep its
// data version and record length while a field's decimals or places change. A field renamed in its place
// keeps its value as it lies, unless its old or new name stands at another place of the other side.
bool SameLayout(const knio_file_block& from, const knio_rec_entry& source, const knio_file_block& to,
                const knio_rec_entry& target)
{
    if (&from == &to && &source == &target)
        return true;
    if (source.field_count != target.field_count)
        return false;
    for (int place = 0; place < source.field_count; ++place) {
        const knio_fld_entry& a = from.Field(source.first_field + place);
        const knio_fld_entry& b = to.Field(target.first_field + place);
        if (a.type != b.type || a.offset != b.offset || a.length != b.length || a.storage != b.storage ||
            a.decimals != b.decimals || a.long_text != b.long_text || a.is_signed != b.is_signed)
            return false;
        if (std::strncmp(a.name, b.name, sizeof a.name) != 0 &&
            (NamedElsewhere(to, target, a.name, place) || NamedElsewhere(from, source, b.name, place)))
            return false;
    }
    return true;
}

// Whether a move copies the record as it lies rather than field by field.
bool CopiedAsItLies(const knio_file_block& from, const knio_rec_entry& source, const knio_file_block& to,
                    const knio_rec_entry& target)
{
    return TextOf(from.control.application) == TextOf(to.control.application) &&
           from.control.file_type == to.control.file_type &&
           TextOf(from.control.version) == TextOf(to.control.version) &&
           from.control.IsOld() == to.control.IsOld() && source.length == target.length &&
           !mark::CustomFields(source) && !mark::CustomFields(target) && SameLayout(from, source, to, target);
}

short MoveRecord(knio_file_block& from, short fromType, knio_file_block& to, short toType)
{
    const knio_rec_entry& source = from.RecordType(fromType);
    const knio_rec_entry& target = to.RecordType(toType);
    to.fittedInMove.clear();
    if (TextOf(from.control.application) != TextOf(to.control.application))
        return Status::UnrelatedRecords;
    if (from.control.file_type != to.control.file_type) {
        if (mark::Identifier(source) == 0 || mark::Identifier(source) != mark::Identifier(target))
            return Status::UnrelatedRecords;
    } else if (CopiedAsItLies(from, source, to, target)) {
        to.recordBuffers[toType] = from.recordBuffers[fromType];
        return Status::Ok;
    }
    return MoveFields(from, fromType, to, toType);
}

} // namespace

bool kn::datafile::FitNumber(short type, short length, short storage, double& number, Fit fit)
{
    if (type != FieldType::Numeric && type != FieldType::SocialSecurity && !IsChoice(type))
        return false;
    double lowest = 0, highest = 0;
    switch (storage) {
    case 1: highest = std::numeric_limits<uint8_t>::max(); break;
    case 2:
        lowest = std::numeric_limits<int16_t>::min();
        highest = std::numeric_limits<int16_t>::max();
        break;
    case 4:
        lowest = std::numeric_limits<int32_t>::min();
        highest = std::numeric_limits<int32_t>::max();
        break;
    default: return false; // a floating-point number holds any of them
    }
    // What the bytes hold goes in as it is, as it always did, even past the digits.
    if (std::trunc(number) >= lowest && std::trunc(number) <= highest)
        return false;
    if (fit == Fit::Digits && type == FieldType::Numeric && length >= 1) {
        const double digits = std::pow(10, length) - 1;
        lowest = std::max(lowest, -digits);
        highest = std::min(highest, digits);
    }
    number = std::clamp(number, lowest, highest);
    return true;
}

double kn::datafile::InDecimals(short from, short to, double number)
{
    const double scale = std::pow(10, std::abs(to - from));
    return to > from ? number * scale : to < from ? std::floor(number / scale) : number;
}

void kn::datafile::FitMovedToDigits(short file, short recordType)
{
    WithRecordType(file, recordType, [&](knio_file_block& block) -> short {
        uint8_t* record = block.recordBuffers[recordType].data();
        for (const short number : block.fittedInMove) {
            const knio_fld_entry& field = block.Field(number);
            x_value_def value{};
            if (field.type != FieldType::Numeric || field.length < 1 ||
                GetValue(block.control, field, record, value) != Status::Ok)
                continue;
            const double digits = std::pow(10, field.length) - 1;
            value.num = std::clamp(value.num, field.storage == 1 ? 0 : -digits, digits);
            PutValue(block.control, field, record, value);
        }
        return Status::Ok;
    });
}

short kn::datafile::MovedFrom(short fromFile, short fromType, short toFile, short toType, short toField)
{
    short match = 0;
    WithRecordType(fromFile, fromType, [&](knio_file_block& from) {
        return WithRecordType(toFile, toType, [&](knio_file_block& to) -> short {
            const knio_rec_entry& source = from.RecordType(fromType);
            const knio_rec_entry& target = to.RecordType(toType);
            const int place = toField - target.first_field;
            if (place < 0 || place >= target.field_count)
                return Status::Ok;
            match = CopiedAsItLies(from, source, to, target) ? static_cast<short>(source.first_field + place)
                                                             : FieldOfName(from, source, to, target, toField);
            return Status::Ok;
        });
    });
    return match;
}

const std::vector<short>& kn::datafile::FieldsFittedInMove(short file)
{
    static const std::vector<short> none;
    knio_file_block* block = file >= 1 && file <= kMaxOpenFiles ? Slot(file).get() : nullptr;
    return block ? block->fittedInMove : none;
}

short knio_get_field(short file, short owner, short field, x_value_def* value, short* short_form)
{
    if (short_form)
        *short_form = 0;
    if (const auto [block, entry, record] = FindRecordField(file, owner, field); block) {
        const short status = GetValue(block->control, *entry, record, *value);
        if (short_form && status == Status::Ok)
            *short_form = ShortForm(*entry, *value);
        return block->status = status;
    }
    return WithFieldBuffer(file, owner, field, [&](const auto& control, const auto& entry, uint8_t* record) {
        const short status = GetValue(control, entry, record, *value);
        if (short_form && status == Status::Ok)
            *short_form = ShortForm(entry, *value);
        return status;
    });
}

short knio_put_field(short file, short owner, short field, const x_value_def* value)
{
    return WithFieldBuffer(file, owner, field, [&](const auto& control, const auto& entry, uint8_t* record) {
        return PutValue(control, entry, record, *value);
    });
}

short knio_num(short file, short owner_kind, short owner, const char* name, short* field)
{
    *field = 0;
    return WithFile(file, [&](knio_file_block& block) -> short {
        if (owner_kind == OwnerKind::Header) {
            if (!block.HasHeader(owner))
                return Status::BadHeaderNumber;
            *field = FindField(block, block.Header(owner).first_field, block.Header(owner).field_count, name);
        } else if (owner_kind == OwnerKind::Record) {
            if (!block.HasRecordType(owner))
                return Status::BadRecordType;
            const knio_rec_entry& type = block.RecordType(owner);
            *field = FindField(block, type.first_field, type.field_count, name);
        } else {
            *field = FindField(block, 1, block.control.fields, name);
        }
        return Status::Ok;
    });
}

short knio_get_fld_start(short file, short field, short* offset)
{
    return WithField(file, field, [&](const knio_file_block& block) {
        *offset = block.Field(field).offset;
        return Status::Ok;
    });
}

short knio_get_data_buffer(short file, short owner_kind, short owner, void** buffer)
{
    *buffer = nullptr;
    return WithFile(file, [&](knio_file_block& block) -> short {
        if (owner_kind != OwnerKind::Header && owner_kind != OwnerKind::Record)
            return Status::Ok;
        Bytes* found = nullptr;
        const short status = FindBuffer(block, owner_kind, owner, found);
        if (status == Status::Ok)
            *buffer = found->data();
        return status;
    });
}

short knio_clr_record(short file, short record_type)
{
    return WithRecordType(file, record_type, [&](knio_file_block& block) {
        std::ranges::fill(block.recordBuffers[record_type], uint8_t{0});
        return Status::Ok;
    });
}

short knio_init_record(short file, short record_type)
{
    return WithRecordType(file, record_type,
                          [&](knio_file_block& block) { return InitRecord(block, record_type); });
}

short knio_move_record(short from, short from_type, short to, short to_type)
{
    return WithRecordType(from, from_type, [&](knio_file_block& source) {
        return WithRecordType(to, to_type, [&](knio_file_block& target) {
            return MoveRecord(source, from_type, target, to_type);
        });
    });
}
