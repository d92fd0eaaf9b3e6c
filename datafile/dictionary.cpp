// A dictionary as a whole: the rules that its entries keep to, and the ".dct" file.
#include "datafile/dictionary.h"

#include "datafile/detail/engine.h"
#include "datafile/detail/entries.h"
#include "datafile/marks.h"

namespace kn::datafile {
namespace {

constexpr short kPhoneSize = 15;

bool Within(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

bool FitsItsType(const knio_fld_entry& field)
{
    switch (field.type) {
    case FieldType::Alpha:
        return field.long_text ? field.storage >= 1 : std::max(field.storage, field.length) <= kAlphaLength;
    case FieldType::Phone: return field.storage <= kAlphaLength;
    case FieldType::YesNo: return field.storage == 1;
    case FieldType::Date:
    case FieldType::Time: return field.storage == 4;
    default: return field.type <= FieldType::Combo;
    }
}

// The number of fields of these owners, or -1 unless each has exactly the fields that name it, inside its
// record.
template <class Owner>
int CountOwnedFields(const Definitions& definitions, const std::vector<Owner>& owners, short kind)
{
    int count = 0;
    for (int number = 1; const Owner& owner : owners) {
        if (!Within(owner.length, 0, kMaxRecordLength) || owner.field_count < 0)
            return -1;
        for (int n = owner.first_field; n < owner.first_field + owner.field_count; ++n) {
            if (!definitions.HasField(n))
                return -1;
            const knio_fld_entry& field = definitions.Field(n);
            if (field.owner_kind != kind || field.owner != number ||
                field.offset + field.storage > owner.length)
                return -1;
        }
        count += owner.field_count;
        ++number;
    }
    return count;
}

bool FitsItsRecordType(const Definitions& definitions, const knio_key_entry& key)
{
    if (!definitions.HasRecordType(key.record_type) || !Within(key.key_field_count, 0, kMaxKeyFields))
        return false;
    const knio_rec_entry& type = definitions.RecordType(key.record_type);
    if (key.duplicates && !Within(key.serial_offset, 0, type.length - kSerialSize))
        return false;
    return std::ranges::all_of(std::span(key.key_fields, key.key_field_count), [&](short field) {
        return Within(field, type.first_field, type.first_field + type.field_count - 1);
    });
}

short NumericStorage(const xio_fld_def& field)
{
    if (Within(field.length, 1, 2))
        return field.is_signed ? 2 : 1;
    if (Within(field.length, 3, 4))
        return 2;
    return Within(field.length, 5, 9) ? 4 : 8;
}

short StorageOf(const xio_fld_def& field)
{
    switch (field.type) {
    case FieldType::Alpha: return static_cast<short>(field.length + (field.long_text ? 1 : 0));
    case FieldType::Numeric: return NumericStorage(field);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::SocialSecurity: return 4;
    case FieldType::Phone: return kPhoneSize;
    default: return 1;
    }
}

short CheckLength(const xio_fld_def& field)
{
    if (field.type != FieldType::Alpha && field.type != FieldType::Numeric)
        return field.length == 0 ? Status::Ok : Status::LengthNotAllowed;
    const int longest = field.type == FieldType::Numeric ? kMaxDigits
                        : field.long_text                ? kMaxLongText
                                                         : kAlphaLength;
    return Within(field.length, 1, longest) ? Status::Ok : Status::BadLength;
}

short CheckAddition(const Definitions& definitions, const xio_fld_def& field)
{
    for (const knio_fld_entry& other : definitions.fields)
        if (EqualNoCase(other.name, TextOf(field.name).substr(0, sizeof field.name - 1)))
            return Status::FieldNameUsed;
    const auto takesIt = [&](const auto& owner) {
        return mark::CustomFields(owner) && owner.length + StorageOf(field) <= kMaxRecordLength &&
               definitions.fields.size() < kMaxFields;
    };
    if (field.owner_kind == OwnerKind::Header ? !takesIt(definitions.Header(field.owner))
                                              : !takesIt(definitions.RecordType(field.owner)))
        return Status::OwnerTakesNoFields;
    if (mark::KeyField(field))
        return Status::AddedKeyField;
    return (IsChoice(field.type) ? field.initial > 1 : field.initial != 0) ? Status::BadInitialValue
                                                                           : Status::Ok;
}

short DecodeDictionaryHead(ByteView bytes, ControlRecord& control)
{
    if (bytes.size() < kControlRecordSize)
        return Status::Corrupt;
    const short status = DecodeControlRecord(bytes, control);
    return control.IsOld() ? +Status::Incompatible : status;
}

} // namespace

bool ControlRecord::HasSoundCounts() const
{
    return Within(headers, 0, kMaxHeaders) && record_types >= 0 && keys >= 0 &&
           record_types + keys <= kMaxRecordTypesAndKeys && Within(fields, 0, kMaxFields);
}

bool Definitions::IsSound() const
{
    const int headerFields = CountOwnedFields(*this, headers, OwnerKind::Header);
    const int recordFields = CountOwnedFields(*this, records, OwnerKind::Record);
    const auto hasItsKey = [](const knio_rec_entry& type) {
        return Within(type.key_field_count, 0, type.field_count);
    };
    return headerFields >= 0 && recordFields >= 0 && headerFields + recordFields == std::ssize(fields) &&
           std::ranges::all_of(fields, FitsItsType) && std::ranges::all_of(records, hasItsKey) &&
           std::ranges::all_of(keys, [&](const auto& key) { return FitsItsRecordType(*this, key); });
}

void Dictionary::SetItems(int field, ItemList items)
{
    Bytes list;
    Encode(items, list);
    fields[field - 1].items = static_cast<short>(items.size());
    fields[field - 1].list_size = static_cast<short>(list.size());
    itemLists[field] = std::move(items);
}

short DecodeDictionaryFile(ByteView bytes, Dictionary& dictionary)
{
    dictionary = {};
    const ControlRecord& control = dictionary.control;
    if (const short status = DecodeDictionaryHead(bytes, dictionary.control))
        return status;
    if (!control.HasSoundCounts())
        return Status::Corrupt;

    ByteReader reader(bytes.subspan(kControlRecordSize));
    const auto take = [&](size_t count, size_t size, auto decode, auto& entries) {
        DecodeAll(reader.Take(count * size), size, decode, entries);
    };
    take(control.headers, kHeaderEntrySize, DecodeHeaderEntry, dictionary.headers);
    take(control.record_types, kRecordEntrySize, DecodeRecordEntry, dictionary.records);
    take(control.keys, kKeyEntrySize, DecodeKeyEntry, dictionary.keys);
    take(control.fields, kFullFieldSize, DecodeFullField, dictionary.fields);

    size_t initialTexts = 0;
    for (int number = 1; const knio_fld_entry& field : dictionary.fields) {
        if (field.list_size > 0 &&
            !DecodeItems(reader.Take(field.list_size), field.items, dictionary.itemLists[number]))
            return Status::Corrupt;
        if (HasInitialText(field)) {
            if (!Within(field.initial, 0, field.storage))
                return Status::Corrupt;
            initialTexts += field.initial;
        }
        ++number;
    }
    dictionary.initialTexts = AsText(reader.Take(static_cast<uint16_t>(control.initial_texts_size)));
    const bool sound = reader.Ok() && initialTexts <= dictionary.initialTexts.size() && dictionary.IsSound();
    return sound ? Status::Ok : Status::Corrupt;
}

Bytes EncodeDictionaryFile(const Dictionary& dictionary)
{
    Bytes bytes;
    Encode(dictionary.control, bytes);
    EncodeAll(dictionary.headers, bytes);
    EncodeAll(dictionary.records, bytes);
    EncodeAll(dictionary.keys, bytes);
    EncodeAll(dictionary.fields, bytes);
    for (const auto& [field, items] : dictionary.itemLists) {
        const size_t start = bytes.size();
        Encode(items, bytes);
        bytes.resize(start + dictionary.Field(field).list_size);
    }
    bytes.insert(bytes.end(), dictionary.initialTexts.begin(), dictionary.initialTexts.end());
    return bytes;
}

short NaturalDisplayLength(const xio_fld_def& field)
{
    switch (field.type) {
    case FieldType::Alpha: return std::min<short>(field.length, kMaxDisplayLength);
    case FieldType::Numeric: {
        const int commas = mark::Commas(field) ? std::max(field.length - field.decimals - 1, 0) / 3 : 0;
        return static_cast<short>(field.length + commas + (field.decimals > 0) + (field.is_signed != 0));
    }
    case FieldType::YesNo: return 1;
    case FieldType::Date:
        return field.month_year || mark::DateStyle(field) == mark::kMonthAndDay ? std::strlen("12-31")
                                                                                : std::strlen("12-31-1999");
    case FieldType::Time: return std::strlen("23:59:59");
    case FieldType::Phone: return kPhoneSize;
    case FieldType::SocialSecurity: return std::strlen("123-45-6789");
    default: return kItemTextSize - 1;
    }
}

} // namespace kn::datafile

using namespace kn;
using namespace kn::datafile;

knio_fld_entry knio_build_full_field(const xio_fld_def& definition, short offset)
{
    knio_fld_entry field{definition, offset, 0};
    field.storage = StorageOf(definition);
    field.display_length = std::min<short>(definition.display_length, kMaxDisplayLength);
    // Through its bytes, so that it holds what a later open will read.
    Bytes stored;
    Encode(field, stored);
    return DecodeFullField(stored);
}

short knio_check_field_def(const Definitions& definitions, const xio_fld_def& field, bool adding)
{
    if (field.name[0] == '\0')
        return Status::FieldWithoutName;
    if (field.description[0] == '\0')
        return Status::FieldWithoutDescription;
    if (!Within(field.type, FieldType::Alpha, FieldType::Combo))
        return Status::BadFieldType;
    if (field.owner_kind != OwnerKind::Header && field.owner_kind != OwnerKind::Record)
        return Status::BadOwnerKind;
    if (field.owner_kind == OwnerKind::Header ? !definitions.HasHeader(field.owner)
                                              : !definitions.HasRecordType(field.owner))
        return Status::BadOwner;
    if (field.display_length == 0)
        return Status::NoDisplayLength;
    const short status = CheckLength(field);
    return status == Status::Ok && adding ? CheckAddition(definitions, field) : status;
}

short knio_open_dict_file(const char* path, HANDLE* handle, ControlRecord* control, short read_only)
{
    File file = read_only == 1 ? File(path, GENERIC_READ, kShareAll) : File(path, kReadWrite, kShareNone);
    uint8_t head[kControlRecordSize];
    size_t count = 0;
    if (!file || !ReadFile(file.Handle(), head, sizeof head, &count))
        return LastErrorStatus();
    const short status = DecodeDictionaryHead({head, count}, *control);
    if (status == Status::Ok)
        *handle = file.Detach();
    return status;
}
