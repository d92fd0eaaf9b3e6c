// Each entry's layout is written once, as a list of places, and walked by a decoder or by an encoder.
#include "datafile/detail/entries.h"

#include "datafile/marks.h"
#include "datafile/status.h"

namespace kn::datafile {
namespace {

// The least a control record of either format must hold. DecodeControlRecord tests it before it
// knows the format.
constexpr size_t kOldControlRecordSize = 78;
// Ten two-byte numbers from offset 52 end at 72, where the next part of an old key entry begins.
constexpr int kOldMaxKeyFields = 10;

// The places of an entry, read through the checked reader: a place past the end reads as zeros. A Run is
// numbers that follow each other; Bits lie in the 32-bit word at that offset.
struct Decoder {
    ByteReader reader;

    // The width of the place is the size of the member itself, so resizing such a member changes
    // the file format.
    void Text(int at, std::span<char> text) { CopyText(text, reader.Seek(at).FixedText(text.size())); }
    // The comma fold runs left to right, so the numbers are read in the order given, and each
    // takes as many bytes as its member's type.
    template <class... Numbers>
    void Run(int at, Numbers&... numbers)
    {
        reader.Seek(at);
        ((numbers = reader.Read<Numbers>()), ...);
    }
    // No place is wider than 14 bits, so a short holds each value.
    void Bits(int at, int shift, int width, short& value)
    {
        value = static_cast<short>(knio_get_bits(reader.Seek(at).Read<uint32_t>(), shift, width));
    }
};

// The places of an entry of that size, written through the byte writer.
struct Encoder {
    // AppendTo takes the first size bytes of the view, which must be that long even when a layout
    // ends earlier.
    explicit Encoder(size_t size) : size(size) { writer.Seek(size); }

    void Text(int at, std::span<char> text) { writer.Seek(at).FixedText(TextOf(text), text.size()); }
    // Taking the numbers by value deduces the same types as the decoder's references do, so both
    // sides give a number the same count of bytes.
    template <class... Numbers>
    void Run(int at, Numbers... numbers)
    {
        writer.Seek(at);
        (writer.Write<Numbers>(numbers), ...);
    }
    void Bits(int at, int shift, int width, short value)
    {
        // The word is read back first, so that the bits other places have already set in it
        // survive.
        auto word = ByteReader(writer.View()).Seek(at).Read<uint32_t>();
        // A flag may be any nonzero number: 2 is stored as 1, although its lowest bit is 0.
        knio_set_bits(&word, shift, width, width == 1 ? value != 0 : value);
        writer.Seek(at).Write<uint32_t>(word);
    }

    void AppendTo(Bytes& bytes) const
    {
        const ByteView entry = writer.View().first(size);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }

    size_t size;
    ByteWriter writer;
};

// One bit each, from that one upward.
void Flags(auto& codec, int at, int shift, auto&... flags)
{
    (codec.Bits(at, shift++, 1, flags), ...);
}

// These places are the same in both formats, so they can be read before the format is known. The
// seven numbers from 42 take two bytes each and end at 56, where the formats part.
void CommonLayout(auto& codec, ControlRecord& control)
{
    codec.Text(0, control.format);
    codec.Text(6, control.application);
    codec.Text(10, control.version);
    codec.Run(20, control.file_type);
    codec.Text(21, control.description);
    codec.Run(42, control.headers, control.record_types, control.keys, control.fields, control.word_50,
              control.initial_texts_size, control.file_code);
}

void Layout(auto& codec, ControlRecord& control)
{
    CommonLayout(codec, control);
    codec.Run(56, control.code_word);
    codec.Text(58, control.security_id);
    codec.Text(79, control.password);
    codec.Run(90, control.stamp);
}

// Ten two-byte numbers run from 26 to 46. This puts hidden at 34 and header_word at 42, the
// offsets that DecodeOldHeaderEntry counts on.
void Layout(auto& codec, knio_head_entry& header)
{
    codec.Text(0, header.name);
    codec.Run(26, header.first_field, header.field_count, header.length, header.word_32, header.hidden,
              header.display_mode, header.word_38, header.country_mask, header.header_word, header.word_44);
}

void Layout(auto& codec, knio_rec_entry& type)
{
    codec.Text(0, type.name);
    codec.Text(26, type.key_name);
    // Twelve two-byte numbers from 52 end at 76, so the next run follows without a gap. Adding or
    // removing a member here shifts those after it.
    codec.Run(52, type.word_52, type.class_word, type.words_56[0], type.words_56[1], type.words_56[2],
              type.words_56[3], type.word_64, type.hidden, type.display_mode, type.word_70, type.country_mask,
              type.word_74);
    codec.Run(76, type.word_76, type.first_field, type.field_count, type.key_field_count, type.word_84,
              type.length, type.key_length, type.data_length, type.word_92);
}

void Layout(auto& codec, knio_key_entry& key)
{
    codec.Text(0, key.name);
    // Every place is walked, used by the key or not. Fifteen numbers fit between 51 and 81.
    for (int place = 0; place < kMaxKeyFields; ++place)
        codec.Run(51 + 2 * place, key.key_fields[place]);
    codec.Run(81, key.file_code_mask, key.word_83, key.word_85, key.skip_blank, key.duplicates, key.word_91,
              key.inactive, key.word_95, key.record_type, key.key_field_count, key.serial_offset,
              key.word_103);
}

// The first word of both forms of a field, up to its last bit.
void IdentityLayout(auto& codec, int at, knio_fld_entry& field)
{
    // When decoding, this must run before the rest of a layout: the type read here decides which
    // of the last places are walked.
    codec.Text(0, field.name);
    codec.Bits(at, 0, 4, field.type);
    codec.Bits(at, 4, 7, field.length);
    codec.Bits(at, 11, 2, field.owner_kind);
    codec.Bits(at, 13, 6, field.owner);
    codec.Bits(at, 19, 1, field.no_initial);
    codec.Bits(at, 20, 10, field.key_format);
    codec.Bits(at, 30, 1, field.uses_key_format);
}

void Layout(auto& codec, knio_fld_entry& field)
{
    // Offsets of the four 32-bit words that hold the bits of a full entry.
    constexpr int w1 = 34, w2 = 38, w3 = 42, w4 = 46;
    IdentityLayout(codec, w1, field);
    codec.Text(8, field.description);
    codec.Bits(w1, 31, 1, field.marker);
    codec.Bits(w2, 0, 4, field.key_part);
    Flags(codec, w2, 4, field.display_a, field.display_b, field.display_c);
    codec.Bits(w2, 7, 4, field.display_value_4);
    codec.Bits(w2, 11, 5, field.display_length);
    codec.Bits(w2, 16, 4, field.display_value_16);
    codec.Bits(w2, 20, 10, field.country_mask);
    codec.Bits(w2, 30, 1, field.hidden);
    // The word at 41 starts with the last byte of w2, so its bits 7 and 8 are bit 31 of w2 and bit
    // 0 of w3, the two that the other places leave free.
    codec.Bits(w3 - 1, 7, 2, field.display_mode); // straddles the two words
    Flags(codec, w3, 1, field.option_1, field.option_2, field.option_3, field.list_default, field.option_5);
    codec.Bits(w3, 6, 12, field.storage);
    codec.Bits(w3, 18, 14, field.offset);
    codec.Run(50, field.initial);

    // The types share the word w4, so the same bit means different things by type. Only the
    // members of the field's own type are stored; the others are left as they were.
    if (field.type == FieldType::Alpha) {
        Flags(codec, w4, 0, field.long_text, field.right_justify, field.capitals, field.alpha_flag,
              field.stamp_operator, field.custom_list);
    } else if (field.type == FieldType::Numeric) {
        codec.Bits(w4, 0, 4, field.decimals);
        codec.Bits(w4, 4, 4, field.numeric_display);
        Flags(codec, w4, 8, field.is_signed, field.numeric_flags[0], field.numeric_flags[1],
              field.numeric_flags[2], field.numeric_flags[3], field.numeric_flag_13, field.numeric_flag_14,
              field.custom_list);
    } else if (field.type == FieldType::Date) {
        Flags(codec, w4, 0, field.month_year, field.stamp_date);
    } else if (field.type == FieldType::Time) {
        // A time shares numeric_flags[1] with the numbers, but at bit 1 instead of bit 10.
        Flags(codec, w4, 0, field.elapsed, field.numeric_flags[1], field.stamp_time);
    } else if (IsChoice(field.type)) {
        codec.Bits(w4, 0, 9, field.items);
        codec.Bits(w4, 9, 14, field.list_size);
    }
}

// The brief form of a field. Members without a place here, such as description, capitals and
// month_year, are lost when a field goes through it, and BriefOf depends on that.
void PackedLayout(auto& codec, knio_fld_entry& field)
{
    constexpr int p = 8, q = 12, s = 16, t = 20;
    IdentityLayout(codec, p, field);
    codec.Bits(p, 31, 1, field.display_b);
    codec.Bits(q, 0, 4, field.key_part);
    Flags(codec, q, 4, field.display_a, field.hidden);
    codec.Bits(q, 6, 2, field.display_mode);
    Flags(codec, q, 8, field.option_1, field.option_2, field.option_3);
    codec.Bits(s, 14, 1, field.option_5);
    codec.Bits(s, 15, 12, field.storage);
    codec.Bits(s, 27, 1, field.marker);
    // The word at 20 reaches over initial at 22, but offset keeps to its lower 14 bits, so the two
    // do not meet.
    codec.Bits(t, 0, 14, field.offset);
    codec.Run(22, field.initial);

    // Unlike in the full entry, the types have separate bits here, apart from custom_list, which
    // Alpha and Numeric keep at the same place.
    if (field.type == FieldType::Alpha) {
        Flags(codec, q, 11, field.long_text, field.right_justify, field.alpha_flag, field.stamp_operator);
        codec.Bits(s, 28, 1, field.custom_list);
    } else if (field.type == FieldType::Numeric) {
        codec.Bits(q, 15, 4, field.decimals);
        codec.Bits(q, 19, 1, field.is_signed);
        codec.Bits(q, 31, 1, field.numeric_flag_14);
        codec.Bits(s, 28, 1, field.custom_list);
    } else if (field.type == FieldType::Date) {
        codec.Bits(q, 20, 1, field.stamp_date);
    } else if (field.type == FieldType::Time) {
        codec.Bits(q, 21, 1, field.stamp_time);
    } else if (IsChoice(field.type)) {
        codec.Bits(q, 22, 9, field.items);
        codec.Bits(s, 0, 14, field.list_size);
    }
}

template <class Entry>
Entry Decoded(ByteView bytes)
{
    // Starts zeroed, so that members the layout does not reach, such as those of another field
    // type, have a defined value.
    Entry entry{};
    Decoder decoder{ByteReader(bytes)};
    Layout(decoder, entry);
    return entry;
}

// The entry is a copy because the layouts take a reference they could change, as decoding needs,
// while callers pass constants.
void Append(auto entry, size_t size, Bytes& bytes)
{
    Encoder encoder(size);
    Layout(encoder, entry);
    encoder.AppendTo(bytes);
}

// The length of a long text does not fit its seven bits: it is stored as 0 and follows from the storage.
knio_fld_entry AsStored(knio_fld_entry field)
{
    if (field.type == FieldType::Alpha && field.long_text)
        field.length = 0;
    return field;
}

// Storage is one more than the length: a storage of 301 gives 300. The type needs no test, since
// both layouts read long_text for Alpha alone.
knio_fld_entry AsLoaded(knio_fld_entry field)
{
    if (field.long_text)
        field.length = static_cast<short>(field.storage - 1);
    return field;
}

// Bytes of an old entry and the offset they have in the current one.
struct Move {
    size_t from;
    size_t size;
    size_t to;
};

// Rearranges an old entry into the current places and decodes that, so the current layout serves
// both formats. Places after the last move read as zeros.
template <class Entry>
Entry Converted(ByteView old, std::initializer_list<Move> moves)
{
    ByteReader from(old);
    ByteWriter current;
    for (const Move& move : moves)
        current.Seek(move.to).Put(from.Seek(move.from).Take(move.size));
    return Decoded<Entry>(current.View());
}

} // namespace

// Writes the places of the current format, whatever format the record was read from.
void Encode(const ControlRecord& control, Bytes& bytes)
{
    Append(control, kControlRecordSize, bytes);
}

void Encode(const knio_head_entry& header, Bytes& bytes)
{
    Append(header, kHeaderEntrySize, bytes);
}

void Encode(const knio_rec_entry& type, Bytes& bytes)
{
    Append(type, kRecordEntrySize, bytes);
}

void Encode(const knio_key_entry& key, Bytes& bytes)
{
    Append(key, kKeyEntrySize, bytes);
}

void Encode(const knio_fld_entry& field, Bytes& bytes)
{
    Append(AsStored(field), kFullFieldSize, bytes);
}

// Append would choose the full layout by the entry's type, so the packed one is named here.
void EncodePacked(const knio_fld_entry& field, Bytes& bytes)
{
    Encoder encoder(kPackedFieldSize);
    knio_fld_entry stored = AsStored(field);
    PackedLayout(encoder, stored);
    encoder.AppendTo(bytes);
}

void Encode(const ItemList& items, Bytes& bytes)
{
    // Each text is followed by its zero byte, which is how DecodeItems finds the end. The code "A"
    // with the description "Yes" takes 2 + 4 = 6 bytes.
    for (const Item& item : items)
        for (const std::string* text : {&item.code, &item.description})
            bytes.insert(bytes.end(), text->c_str(), text->c_str() + text->size() + 1);
}

short DecodeControlRecord(ByteView bytes, ControlRecord& control)
{
    // Until this test passes, the caller's record is left untouched.
    if (bytes.size() < kOldControlRecordSize)
        return Status::Corrupt;
    Decoder decoder{ByteReader(bytes)};
    control = {};
    CommonLayout(decoder, control);
    if (control.IsOld()) {
        // An old record has the password where the current one has code_word. Members that only
        // the current format knows stay zero.
        decoder.Text(56, control.password);
        decoder.Run(68, control.stamp);
        return Status::Ok;
    }
    if (control.format != kCurrentFormat)
        return Status::Incompatible;
    // Tested only now, because an old record may be shorter than this and still be whole.
    if (bytes.size() < kControlRecordSize)
        return Status::Corrupt;
    Layout(decoder, control);
    return Status::Ok;
}

// Short input is not reported by this decoder or the ones below: they return an entry in any case,
// so the caller checks the size.
knio_head_entry DecodeHeaderEntry(ByteView bytes)
{
    return Decoded<knio_head_entry>(bytes);
}

knio_rec_entry DecodeRecordEntry(ByteView bytes)
{
    return Decoded<knio_rec_entry>(bytes);
}

knio_key_entry DecodeKeyEntry(ByteView bytes)
{
    return Decoded<knio_key_entry>(bytes);
}

knio_fld_entry DecodeFullField(ByteView bytes)
{
    return AsLoaded(Decoded<knio_fld_entry>(bytes));
}

knio_fld_entry DecodePackedField(ByteView bytes)
{
    knio_fld_entry field{};
    Decoder decoder{ByteReader(bytes)};
    PackedLayout(decoder, field);
    return AsLoaded(field);
}

Bytes EncodePackedField(const knio_fld_entry& field)
{
    Bytes packed;
    EncodePacked(field, packed);
    return packed;
}

bool DecodeItems(ByteView bytes, int count, ItemList& items)
{
    ByteReader reader(bytes);
    // The count must not be negative, since it becomes an unsigned size. The list has this many
    // items even when the answer is false.
    items.resize(count);
    for (Item& item : items) {
        item.code = reader.Text();
        item.description = reader.Text();
    }
    return reader.Ok();
}

// A trip through the packed form clears what has no place there. The length of a long text comes
// back from its storage.
knio_fld_entry BriefOf(const knio_fld_entry& field)
{
    Bytes packed;
    EncodePacked(field, packed);
    return DecodePackedField(packed);
}

knio_fld_entry Completed(const knio_fld_entry& brief, ByteView fullEntry)
{
    // Records are read by the brief entry, so it wins where a damaged file makes the two differ.
    knio_fld_entry field = DecodeFullField(fullEntry);
    // With another type, the full entry's own members would describe a different kind of field, so
    // none of them is kept.
    if (field.type != brief.type)
        field = {};
    Bytes packed;
    EncodePacked(brief, packed);
    Decoder decoder{ByteReader(packed)};
    // Overwrites just the places of the packed form, so the description and the other full members
    // stay.
    PackedLayout(decoder, field);
    // Needed a second time: the packed form stores a long text's length as 0, which has just
    // replaced the right one.
    return AsLoaded(field);
}

knio_head_entry DecodeOldHeaderEntry(ByteView bytes)
{
    // Up to offset 36 the formats agree. The old number at 36 is header_word, which now lies at
    // 42.
    auto header = Converted<knio_head_entry>(bytes, {{0, 36, 0}, {36, 2, 42}});
    // The old entry has no display_mode, so it follows from header_word: 3 when that is set,
    // otherwise 1.
    if (!header.hidden)
        header.display_mode = header.header_word ? 0b11 : 1;
    return header;
}

knio_rec_entry DecodeOldRecordEntry(ByteView bytes)
{
    // The last move shifts word_76 to data_length by four bytes: first_field goes from 74 to 78.
    // The current word_92 lies past the end and reads as zero.
    auto type = Converted<knio_rec_entry>(bytes, {{0, 64, 0}, {66, 2, 66}, {72, 16, 76}});
    if (!type.hidden)
        type.display_mode = mark::CustomFields(type) ? 0b1111 : 1;
    return type;
}

knio_key_entry DecodeOldKeyEntry(ByteView bytes)
{
    // The count at 90 is limited before it is used as a size: -1 gives 0 and 12 gives 10, so the
    // move stays clear of the part at 72.
    const size_t fields = std::clamp<int>(ByteReader(bytes).Seek(90).Read<short>(), 0, kOldMaxKeyFields);
    // Three fields move six bytes from 52 to 51. The last move takes the count from 90 to 99, its
    // current place.
    return Converted<knio_key_entry>(bytes, {{0, 51, 0}, {52, 2 * fields, 51}, {72, 22, 81}});
}

// The old bits lie in 16-bit groups: no place here crosses bit 15 of its offset. Every type's
// members are read without a test of the type.
knio_fld_entry DecodeOldPackedField(ByteView bytes)
{
    Decoder codec{ByteReader(bytes)};
    knio_fld_entry field{};
    codec.Text(0, field.name);
    codec.Bits(8, 0, 4, field.type);
    codec.Bits(8, 4, 7, field.length);
    codec.Bits(8, 11, 2, field.owner_kind);
    codec.Bits(10, 0, 6, field.owner);
    codec.Bits(10, 6, 8, field.key_format);
    Flags(codec, 10, 14, field.no_initial, field.uses_key_format);
    codec.Bits(12, 0, 4, field.key_part);
    Flags(codec, 12, 4, field.display_a, field.hidden, field.option_1, field.option_2, field.option_3);
    short lengthCode = 0;
    codec.Bits(12, 9, 5, lengthCode);
    Flags(codec, 12, 14, field.right_justify, field.alpha_flag);
    codec.Bits(14, 0, 4, field.decimals);
    codec.Bits(14, 4, 1, field.is_signed);
    codec.Bits(14, 5, 9, field.items);
    codec.Bits(16, 0, 14, field.list_size);
    codec.Bits(18, 0, 12, field.storage);
    codec.Bits(20, 0, 14, field.offset);
    codec.Run(22, field.initial);
    // The old entry has a code instead of a flag: 2 and above mean a long text, whose length
    // BriefOf then takes from the storage.
    field.long_text = lengthCode >= 2;
    field.display_mode = !field.hidden;
    return BriefOf(field); // drops what belongs to other types
}

} // namespace kn::datafile
