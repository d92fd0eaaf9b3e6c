// A dictionary in memory, and its bytes in a ".dct" file and in a data file's first index.
// docs/data-file-format.md has the layouts.
#pragma once

#include "datafile/definitions.h"
#include "platform/sys/text.h"
#include "platform/sys/types.h"

#include <map>

struct knio_head_entry : xio_head_def {
    short length; // of its record
};

struct knio_rec_entry : xio_rec_def {
    short length;      // of its records, serial numbers included
    short key_length;  // the bytes of the primary key's fields
    short data_length; // the rest
    short word_74;
    short word_92;
};

struct knio_key_entry : xio_key_def {
    short serial_offset; // where a record keeps the number that tells its duplicate from the others
    short word_103;
};

// Nothing is withheld here, `initial` included. An open file holds only the brief members.
struct knio_fld_entry : xio_fld_def {
    short offset;    // in its owner's buffer
    short list_size; // the bytes of a choice field's items
};

using knio_field_array = std::vector<knio_fld_entry>;

namespace kn::datafile {

inline constexpr std::string_view kCurrentFormat = "2.1";
inline constexpr std::string_view kOldFormat = "1.0"; // data files only; its dictionary cannot be changed

inline constexpr int kMaxHeaders = 50;
inline constexpr int kMaxRecordTypesAndKeys = 49;
inline constexpr int kMaxFields = 7776;
inline constexpr int kMaxRecordLength = 16000;
inline constexpr int kMaxDigits = 16;
inline constexpr int kMaxDisplayLength = 31;
inline constexpr int kSerialSize = 4;

constexpr int MaxItems(short type)
{
    return type == FieldType::Radio ? 20 : 200;
}

// The `initial` of such a field counts its characters among a dictionary's initial texts.
constexpr bool HasInitialText(const xio_fld_def& field)
{
    return field.owner_kind == OwnerKind::Header && field.type == FieldType::Alpha;
}

// Whether an xio_fld_def shows 0 in place of the field's `initial`.
constexpr bool WithholdsInitial(const xio_fld_def& field)
{
    return field.owner_kind == OwnerKind::Record ? field.no_initial != 0 : HasInitialText(field);
}

inline constexpr int kControlRecordSize = 104;
inline constexpr int kHeaderEntrySize = 46;
inline constexpr int kRecordEntrySize = 94;
inline constexpr int kKeyEntrySize = 105;
inline constexpr int kFullFieldSize = 52;
inline constexpr int kPackedFieldSize = 24;

// The indexes of a data file; Definitions numbers those of the record types and keys.
inline constexpr int kDictionaryIndex = 1;
inline constexpr int kHeaderIndex = 2;
inline constexpr int kAttachmentIndex = 52;
inline constexpr char kSectionKey[] = "";
inline constexpr char kHeaderKey[] = "0";
// A note has its record type as its number, and a list of links that much more.
inline constexpr int kLinksNumberOffset = 49;
// The record type whose record owns the note or the list of links of this number.
inline constexpr int32_t OwnerRecordType(int32_t number)
{
    return number > kLinksNumberOffset ? number - kLinksNumberOffset : number;
}

// The numbers of the records in the dictionary index.
inline constexpr int kControlSection = 0;
inline constexpr int kHeaderSection = 1;
inline constexpr int kRecordSection = 2;
inline constexpr int kKeySection = 3;
inline constexpr int kFirstPackedSection = 4;
inline constexpr int kFirstFullSection = 10;
inline constexpr int kPackedFieldsPerSection = 1296;
inline constexpr int kFullFieldsPerSection = 18;

constexpr int ItemSection(int field)
{
    return field + 999;
}

struct ControlRecord {
    char format[6];
    char application[4];
    char version[10];
    char file_type;
    char description[21];
    short headers;
    short record_types;
    short keys;
    short fields;
    short word_50;
    short initial_texts_size;
    short file_code;
    short code_word;
    char security_id[kSecurityIdSize]; // scrambled
    char password[kPasswordSize];      // scrambled
    int32_t stamp;                     // changes with the dictionary

    bool IsOld() const { return format == kOldFormat; }
    bool HasSoundCounts() const;
    std::string FileKind() const { return std::string(application) + file_type; }
};

// What it takes to read and write a file's records.
struct Definitions {
    ControlRecord control{};
    std::vector<knio_head_entry> headers;
    std::vector<knio_rec_entry> records;
    std::vector<knio_key_entry> keys;
    knio_field_array fields;

    bool HasHeader(int number) const { return number >= 1 && number <= std::ssize(headers); }
    bool HasRecordType(int number) const { return number >= 1 && number <= std::ssize(records); }
    bool HasKey(int number) const { return number >= 1 && number <= std::ssize(keys); }
    bool HasField(int number) const { return number >= 1 && number <= std::ssize(fields); }

    // By their numbers, unchecked.
    const knio_head_entry& Header(int number) const { return headers[number - 1]; }
    const knio_rec_entry& RecordType(int number) const { return records[number - 1]; }
    const knio_key_entry& Key(int number) const { return keys[number - 1]; }
    const knio_fld_entry& Field(int number) const { return fields[number - 1]; }

    static int RecordIndex(int recordType) { return kHeaderIndex + recordType; }
    int KeyIndex(int key) const { return RecordIndex(control.record_types) + key; }

    // Whether every number, offset and size stays inside the table or the buffer that it refers to.
    bool IsSound() const;
};

struct Item {
    std::string code;
    std::string description;
};
using ItemList = std::vector<Item>;

// A whole dictionary, with full field entries.
struct Dictionary : Definitions {
    std::map<int, ItemList> itemLists; // by field number
    std::string initialTexts;          // of the alpha header fields, one after another; in a ".dct" only

    // Also brings the field's count and size up to date.
    void SetItems(int field, ItemList items);
};

// Ok, Incompatible or Corrupt.
short DecodeDictionaryFile(ByteView bytes, Dictionary& dictionary);
Bytes EncodeDictionaryFile(const Dictionary& dictionary);

// The characters that a field's values take when they are shown.
short NaturalDisplayLength(const xio_fld_def& field);

// Either format; Incompatible for another, Corrupt when it is cut short.
short DecodeControlRecord(ByteView bytes, ControlRecord& control);
// Single entries of the current format, from at least as many bytes as they take.
knio_head_entry DecodeHeaderEntry(ByteView bytes);
knio_rec_entry DecodeRecordEntry(ByteView bytes);
knio_key_entry DecodeKeyEntry(ByteView bytes);
knio_fld_entry DecodeFullField(ByteView bytes);
knio_fld_entry DecodePackedField(ByteView bytes);
// The packed entry that the layer writes for a field.
Bytes EncodePackedField(const knio_fld_entry& field);

} // namespace kn::datafile

// The entry of a new field at that offset, with the storage size that its type and length call for.
knio_fld_entry knio_build_full_field(const xio_fld_def& definition, short offset);
// What is wrong with a field's definition, as a kn::Status.
short knio_check_field_def(const kn::datafile::Definitions& definitions, const xio_fld_def& field,
                           bool adding);
// The characters that a field takes in a key text.
int knio_key_text_width(const xio_fld_def& field);

// Opens a dictionary file and reads its control record. The caller closes the handle, after Ok only.
short knio_open_dict_file(const char* path, HANDLE* handle, kn::datafile::ControlRecord* control,
                          short read_only);

constexpr uint32_t knio_get_bits(uint32_t word, int shift, int width)
{
    return static_cast<uint32_t>(word >> shift & ((uint64_t{1} << width) - 1));
}

constexpr void knio_set_bits(uint32_t* word, int shift, int width, uint32_t value)
{
    *word ^= knio_get_bits(knio_get_bits(*word, shift, width) ^ value, 0, width) << shift;
}
