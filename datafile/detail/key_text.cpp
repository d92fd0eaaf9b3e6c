// A key is the texts of its fields, each of a fixed width, so that the order of the bytes is that of the
// values.
#include "datafile/detail/keys.h"

#include "datafile/detail/values.h"

#include <charconv>
#include <cmath>

namespace kn::datafile {
namespace {

// Added to a signed number, so that the negative ones come first.
double Bias(const xio_fld_def& field)
{
    // The bias is ten to the power of the length. With length 3, -5 becomes 995 and 5 becomes
    // 1005, written as "0995" and "1005", which sort in the right order.
    double bias = 1;
    for (int digit = 0; digit < field.length; ++digit)
        bias *= 10;
    return field.is_signed ? bias : 0;
}

// As "%0*.0f", cut to the width.
void AppendDigits(std::string& key, double number, size_t width)
{
    // Whole numbers in this range convert exactly to a 64-bit integer and skip the slower
    // formatting. Negative numbers and fractions take the other branch.
    if (number >= 0 && number < 0x1p63 && number == std::floor(number)) {
        char digits[20];
        const size_t count =
            std::to_chars(digits, std::end(digits), static_cast<int64_t>(number)).ptr - digits;
        // Too many digits lose the last ones, as in the other branch: 12345 in a width of 3 gives
        // "123".
        key.append(width - std::min(count, width), '0').append(digits, std::min(count, width));
    } else {
        key += Format("%0*.0f", static_cast<int>(width), number).substr(0, width);
    }
}

// The callback sees a value's text, and may leave up to the field's length in its place.
std::string_view AfterRequest(const knio_file_block& block, short field, char* text)
{
    if (block.request)
        block.request(FieldRequest::KeyText, block.file, field, text);
    // The view is made after the callback, so its length is that of the text left there.
    return text;
}

bool AppendText(const knio_file_block& block, short number, x_value_def& value, std::string& key)
{
    const knio_fld_entry& field = block.Field(number);
    std::string longText;
    // A long text is copied to a buffer of the full storage, which gives the callback room to
    // write.
    if (field.long_text)
        (longText = value.text).resize(field.storage);
    char* buffer = field.long_text ? longText.data() : value.alpha;
    // Noted before the callback runs, so a text it puts in does not make an empty field count as
    // filled.
    const bool hasValue = buffer[0] != '\0';

    const std::string_view text = AfterRequest(block, number, buffer).substr(0, field.storage);
    const size_t blanks = field.storage - text.size();
    // Phone numbers are aligned to the right: 8 characters in a storage of 12 get 4 blanks in
    // front.
    if (field.type == FieldType::Phone)
        key.append(blanks, ' ').append(text);
    else
        key.append(text).append(blanks, ' ');
    return hasValue;
}

// Appends one field at its fixed width and tells whether it has a value. A date is judged by its
// month, a time by its hour, and a number by not being zero.
bool AppendField(const knio_file_block& block, short number, uint8_t* record, std::string& key)
{
    const knio_fld_entry& field = block.Field(number);
    x_value_def value{};
    GetValue(block.control, field, record, value);
    if (field.type == FieldType::Alpha || field.type == FieldType::Phone)
        return AppendText(block, number, value, key);

    AfterRequest(block, number, value.alpha);
    const size_t width = knio_key_text_width(field);
    switch (field.type) {
    case FieldType::YesNo: key += value.yes_no ? '1' : '0'; return value.yes_no != 0;
    case FieldType::Date:
        // The year leads, so the order of the digits is that of the days: 31 December 1999 gives
        // 19991231.
        AppendDigits(key, (value.date.year * 100 + value.date.month) * 100 + value.date.day, width);
        return value.date.month != 0;
    case FieldType::Time:
        AppendDigits(key, (value.time.hour * 100 + value.time.minute) * 100 + value.time.second, width);
        return value.time.hour != 0;
    case FieldType::Numeric:
        // Without a sign in the definition, a negative number is keyed by its absolute value.
        AppendDigits(key, field.is_signed ? value.num + Bias(field) : std::fabs(value.num), width);
        return value.num != 0;
    default: AppendDigits(key, value.num, width); return value.num != 0;
    }
}

void CutTrailingBlanks(std::string& key)
{
    // When all are blanks, npos + 1 wraps to 0 and the key becomes empty.
    key.resize(key.find_last_not_of(' ') + 1);
}

// Getting a value leaves what a record means unchanged.
uint8_t* BufferOf(const knio_file_block* block, short recordType)
{
    return const_cast<uint8_t*>(block->recordBuffers[recordType].data());
}

} // namespace

std::string PrimaryKeyOf(const knio_file_block& block, short recordType, uint8_t* record)
{
    const knio_rec_entry& type = block.RecordType(recordType);
    std::string key;
    // The key fields are the first fields of the record type. Blanks are cut only after the last
    // one, since those inside keep the later fields in place.
    for (int place = 0; place < type.key_field_count; ++place)
        AppendField(block, static_cast<short>(type.first_field + place), record, key);
    CutTrailingBlanks(key);
    return key;
}

bool AlternateKeyOf(const knio_file_block& block, short key, uint8_t* record, std::string& text)
{
    const knio_key_entry& entry = block.Key(key);
    bool hasValue = false;
    text.clear();
    // The |= does not stop at the first field with a value, so every field adds its text.
    for (const short field : std::span(entry.key_fields, entry.key_field_count))
        hasValue |= AppendField(block, field, record, text);
    CutTrailingBlanks(text);
    // False only for a key that skips blanks and has no field with a value. The text is filled in
    // either way.
    return hasValue || !entry.skip_blank;
}

} // namespace kn::datafile

using namespace kn;
using namespace kn::datafile;

// Must agree with what AppendField adds, because knio_key_text_to_value cuts a key apart by these
// widths. A signed number needs one digit more for its bias.
int knio_key_text_width(const xio_fld_def& field)
{
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Phone: return field.storage;
    case FieldType::Numeric: return field.length + (field.is_signed ? 1 : 0);
    case FieldType::YesNo: return 1;
    case FieldType::Date: return std::strlen("19991231");
    case FieldType::Time: return std::strlen("235959");
    case FieldType::SocialSecurity: return 9;
    case FieldType::Radio: return 2;
    default: return 3;
    }
}

// Appends to the text without clearing it, unlike knio_build_alt_key.
bool knio_field_key_text(const knio_file_block* block, short record_type, short field, std::string& text)
{
    return AppendField(*block, field, BufferOf(block, record_type), text);
}

std::string knio_build_record_key(const knio_file_block* block, short record_type)
{
    return PrimaryKeyOf(*block, record_type, BufferOf(block, record_type));
}

bool knio_build_alt_key(const knio_file_block* block, short key, std::string& text)
{
    return AlternateKeyOf(*block, key, BufferOf(block, block->Key(key).record_type), text);
}

// Takes one field off the front of the text, so it has to be called for the fields in key order.
void knio_key_text_to_value(const knio_file_block* block, std::string_view& text, short field,
                            x_value_def* value)
{
    const knio_fld_entry& entry = block->Field(field);
    // The last pieces may be short or empty, since a key is stored without its trailing blanks.
    const std::string_view piece = text.substr(0, knio_key_text_width(entry));
    text.remove_prefix(piece.size());
    const auto part = [&](size_t start, size_t count) {
        // The limit on start matters for a short piece: substr throws when it starts past the end.
        return static_cast<short>(ParseInt(piece.substr(std::min(start, piece.size()), count)));
    };
    switch (entry.type) {
    case FieldType::Alpha:
        CopyText(std::span(value->alpha, kAlphaLength + 1), piece);
        // Points into the value itself, so a copy of the value would still point to the first one.
        value->text = entry.long_text ? value->alpha : nullptr;
        break;
    case FieldType::Phone: CopyText(value->alpha, TrimLeft(piece, " ")); break;
    case FieldType::YesNo: value->yes_no = piece == "1"; break;
    case FieldType::Date: value->date = {.month = part(4, 2), .day = part(6, 2), .year = part(0, 4)}; break;
    case FieldType::Time: value->time = {part(0, 2), part(2, 2), part(4, 2), 0}; break;
    // Undoes the bias: "0995" with length 3 gives 995 - 1000 = -5.
    default: value->num = ParseDouble(piece) - Bias(entry);
    }
}
