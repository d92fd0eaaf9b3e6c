/*
 * Lays the fields of a key out in a flat byte block, moves values between block, record buffer and
 * Comparable, and compares them in the order of the key. KeyFieldsOf gives the layout that the
 * other functions work from: each finds its value at the block plus the field's offset. A
 * comparison first fills two Comparables, from the record buffer or a block, with texts justified
 * alike on both sides, and then goes through Compare or CompareValues. What comes from the record
 * is whatever the last read or put left in the file's buffer.
 */
#include "select/detail/key_block.h"

#include "base/dates.h"
#include "base/values.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "recmgr/internal/collation.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kn::select {
namespace {

// Dates and times have sizes of their own here, whatever the definition says, because Pack and
// Unpack copy them as whole structures; another size would shift the offsets of the fields behind
// them.
short StorageOf(const xio_fld_def& field)
{
    switch (field.type) {
    case FieldType::Date: return 6;
    case FieldType::Time: return 8;
    default: return field.storage;
    }
}

// In range before the cast; the fraction is cut.
template <class T>
T Whole(double value)
{
    // Written as a negated comparison so that a NaN, which fails every comparison, also takes the
    // lowest value and never reaches the cast. For uint8_t, -3 gives 0.
    if (!(value >= static_cast<double>(std::numeric_limits<T>::lowest())))
        return std::numeric_limits<T>::lowest();
    // For int16_t, 40000 gives 32767; casting a double outside the range of T would be undefined.
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// The width alone chooses the form. One byte is unsigned, so 0xC8 reads as 200 and not as -56; a
// width that is not listed reads as 0.
double NumberAt(const KeyField& field, const uint8_t* place)
{
    switch (field.storage) {
    case 1: return *place;
    case 2: return Load<int16_t>(place);
    case 4: return Load<int32_t>(place);
    case 8: return Load<double>(place);
    default: return 0;
    }
}

// Counterpart of NumberAt. In two bytes 12.9 is kept as 12, and in one byte 300 becomes 255; an
// unlisted width writes nothing, which leaves the zeros that Pack put there.
void StoreNumber(const KeyField& field, double number, uint8_t* place)
{
    switch (field.storage) {
    case 1: *place = Whole<uint8_t>(number); break;
    case 2: Store<int16_t>(place, Whole<int16_t>(number)); break;
    case 4: Store<int32_t>(place, Whole<int32_t>(number)); break;
    case 8: Store<double>(place, number); break;
    default: break;
    }
}

// The largest whole number of so many digits: 4 gives 10000 - 1 = 9999, and 0 is taken as 1 and
// gives 9. From 16 digits on a double cannot hold the nines, and the result is the power of ten
// itself, which is still an upper bound.
double AllNines(short digits)
{
    return std::pow(10.0, std::clamp<int>(digits, 1, 18)) - 1;
}

// As the key places a text: a phone number to the right of its field, so that a shorter one comes first.
// The key pads any other text with blanks, so those that a program stored after it are no part of it.
void Justify(const KeyField& field, char* text)
{
    if (field.type == FieldType::Phone)
        return RightJustify(text, field.storage, true);
    if (field.keyFormat)
        RightJustify(text, field.storage, field.multiSection);
    // The trimmed view starts where the text does, so its size is the index of the new end: "ABC
    // " is cut at 3. Blanks in front, such as those from justifying, stay.
    text[TrimRight(text, " ").size()] = '\0';
}

// As the key holds a name or a code: in capitals of every letter of the code page; a phone number as it is.
// Sorted by its bytes, folding only the ASCII letters would put "M\xFC" after "M\xDC" and "M_" before "MZ";
// by a language, "\xC9" lies beside "E". Otherwise a range would end, or start over, in the middle of its
// records.
void AsKeyText(const KeyField& field, const char* text, char* key)
{
    const bool capitals = field.type == FieldType::Alpha;
    // The terminator is copied before it is tested, so the key is terminated even for an empty
    // text. The buffer needs room for the text and one byte more.
    for (; (*key = capitals ? ToUpper(*text) : *text) != '\0'; ++text, ++key) {
    }
}

int CompareAsKeyTexts(const KeyField& field, const char* a, const char* b, bool byLettersWhereFollowed)
{
    char x[kKeyBlockSize + 2];
    char y[kKeyBlockSize + 2];
    AsKeyText(field, a, x);
    AsKeyText(field, b, y);
    // strcmp compares bytes as unsigned, so letters from 0x80 up come after all ASCII ones.
    if (!field.collated)
        return std::strcmp(x, y);
    // This flag is all that separates Compare, which passes true, from CompareValues, which passes
    // false; on a text that nothing follows, both give the same answer.
    return field.followed && byLettersWhereFollowed ? recmgr::CollateLetters(x, y) : recmgr::Collate(x, y);
}

} // namespace

std::vector<KeyField> KeyFieldsOf(short file, short recordType, short key)
{
    xio_file_def about;
    xio_get_def(file, &about);
    std::vector<short> numbers;
    if (key == kPrimaryKey) {
        xio_rec_def type;
        xio_get_rec_def(file, recordType, &type, kBrief);
        // The primary key is made of consecutive fields from the record type's first one on: a
        // first field of 12 and a count of 3 give 12, 13 and 14.
        for (short k = 0; k < type.key_field_count; ++k)
            numbers.push_back(static_cast<short>(type.first_field + k));
    } else {
        xio_key_def definition;
        xio_get_key_def(file, key, &definition, kBrief);
        // The count is held to the limits of the array before it is used as the end of a copy from
        // it.
        const int count = std::clamp<int>(definition.key_field_count, 0, kMaxKeyFields);
        numbers.assign(definition.key_fields, definition.key_fields + count);
    }
    std::vector<KeyField> fields;
    short offset = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const short number = numbers[i];
        xio_fld_def definition;
        xio_get_fld_def(file, number, &definition, kBrief);
        // Whether a field is followed is judged by the whole key and not by what fits into the
        // block, so the last field returned can still be marked as followed.
        KeyField field{.field = number,
                       .type = definition.type,
                       .storage = StorageOf(definition),
                       .digits = definition.length,
                       .isSigned = definition.is_signed != 0,
                       .keyFormat = definition.uses_key_format != 0,
                       .keyKind = definition.key_format,
                       .offset = offset,
                       .collated = about.locale != 0,
                       .followed = i + 1 < numbers.size()};
        if (field.keyFormat)
            field.multiSection = xk_multi_section(field.keyKind) != 0;
        // A block holds only whole fields.
        if (field.storage <= 0 || offset + field.storage > kKeyBlockSize)
            break;
        // Storage lengths of 10, 6 and 4 give offsets 0, 10 and 16. The loop ends at the first
        // field that does not fit instead of skipping it, so the result is an unbroken leading
        // part of the key, as comparisons of a prefix need.
        offset = static_cast<short>(offset + field.storage);
        fields.push_back(field);
    }
    return fields;
}

void Unpack(const KeyField& field, const uint8_t* block, x_value_def& value)
{
    const uint8_t* place = block + field.offset;
    if (IsText(field.type)) {
        const size_t length = std::min<size_t>(field.storage, kAlphaLength);
        std::memcpy(value.alpha, place, length);
        // A text that fills its place has no terminator in the block, so one is added; a shorter
        // one already ends at its padding.
        value.alpha[length] = '\0';
    } else if (field.type == FieldType::YesNo) {
        value.yes_no = static_cast<int8_t>(*place);
    } else if (field.type == FieldType::Date) {
        value.date = Load<x_date_type>(place);
    } else if (field.type == FieldType::Time) {
        value.time = Load<x_time_type>(place);
    } else {
        value.num = NumberAt(field, place);
    }
}

void Pack(const KeyField& field, const x_value_def& value, uint8_t* block)
{
    uint8_t* place = block + field.offset;
    // Clearing the place first supplies the padding and removes what an earlier value left: "AB"
    // in five bytes becomes 41 42 00 00 00. A text longer than its place is cut below without a
    // terminator.
    std::memset(place, 0, field.storage);
    if (IsText(field.type)) {
        const std::string_view text = TextOf(value.alpha);
        std::memcpy(place, text.data(), std::min<size_t>(text.size(), field.storage));
    } else if (field.type == FieldType::YesNo) {
        *place = static_cast<uint8_t>(value.yes_no != 0);
    } else if (field.type == FieldType::Date) {
        Store<x_date_type>(place, value.date);
    } else if (field.type == FieldType::Time) {
        Store<x_time_type>(place, value.time);
    } else {
        StoreNumber(field, value.num, place);
    }
}

// The zeroed value keeps a terminator behind the fill of a text. Texts with bytes from 0x80 up
// still sort after that fill, so a caller that reads on from here must check whether it is still
// among the same leading values, as StepForward and LastValid do.
void PutLargest(short file, const KeyField& field)
{
    x_value_def value{};
    if (IsText(field.type))
        std::memset(value.alpha, 0x7F, std::min<size_t>(field.storage, kAlphaLength));
    else if (field.type == FieldType::YesNo)
        value.yes_no = 1;
    else if (field.type == FieldType::Date)
        value.date = {12, 31, 4095};
    else if (field.type == FieldType::Time)
        value.time = {23, 59, 59, 99};
    else if (IsChoice(field.type))
        value.num = 255;
    else
        value.num = AllNines(field.digits);
    xio_put_field(file, 0, field.field, &value);
}

void PutSmallest(short file, const KeyField& field)
{
    x_value_def value{};
    // Only a signed number has values below the zeroed one: with 4 digits it starts at -9999. For
    // the other types the empty or zero value is put.
    if (!IsText(field.type) && field.type != FieldType::YesNo && field.type != FieldType::Date &&
        field.type != FieldType::Time && !IsChoice(field.type) && field.isSigned)
        value.num = -AllNines(field.digits);
    xio_put_field(file, 0, field.field, &value);
}

void PutField(short file, const KeyField& field, const uint8_t* block, bool firstOfItsLetters)
{
    x_value_def value{};
    Unpack(field, block, value);
    // A key of sections places any text to the right by itself. In a key of one section the blanks in
    // front of a text are its own and the key's, since it places only a text of digits so.
    if (field.keyFormat && field.multiSection && IsText(field.type)) {
        // The view points into value.alpha itself, so the move must allow for overlap, and the
        // terminator goes in afterwards by the view's length: "  AB" becomes "AB".
        const std::string_view bare = TrimLeft(value.alpha, " ");
        std::memmove(value.alpha, bare.data(), bare.size());
        value.alpha[bare.size()] = '\0';
    }
    // Works on the unpacked copy, letter by letter, so the block and the length of the text stay
    // as they are. ReadStretchStart asks for this to land on the start of a stretch.
    if (firstOfItsLetters && field.collated && IsText(field.type))
        for (char* c = value.alpha; *c != '\0'; ++c)
            *c = recmgr::FirstOfItsLetter(*c);
    xio_put_field(file, 0, field.field, &value);
}

void FromRecord(short file, const KeyField& field, Comparable& value)
{
    x_value_def record{};
    xio_get_field(file, 0, field.field, &record);
    if (IsText(field.type)) {
        CopyText(value.text, TextOf(record.alpha));
        Justify(field, value.text);
    } else {
        // All four members are taken without looking at the type, since Compare reads just the one
        // that belongs to the field.
        value.number = record.num;
        value.yesNo = record.yes_no;
        value.date = record.date;
        value.time = record.time;
    }
}

// Sets only the member for the field's type and leaves the others uninitialised, so the result may
// be compared only under the field it was filled for.
void FromBlock(const KeyField& field, const uint8_t* block, Comparable& value)
{
    const uint8_t* place = block + field.offset;
    if (IsText(field.type)) {
        const size_t length = std::min<size_t>(field.storage, kKeyBlockSize);
        std::memcpy(value.text, place, length);
        value.text[length] = '\0';
        Justify(field, value.text);
    } else if (field.type == FieldType::YesNo) {
        value.yesNo = static_cast<int8_t>(*place);
    } else if (field.type == FieldType::Date) {
        value.date = Load<x_date_type>(place);
    } else if (field.type == FieldType::Time) {
        value.time = Load<x_time_type>(place);
    } else {
        value.number = NumberAt(field, place);
    }
}

int Compare(const KeyField& field, const Comparable& a, const Comparable& b)
{
    if (IsText(field.type))
        return CompareAsKeyTexts(field, a.text, b.text, true);
    // Any value but 0 counts as yes, so 1 and -1 are equal.
    if (field.type == FieldType::YesNo)
        return (a.yesNo != 0) - (b.yesNo != 0);
    if (field.type == FieldType::Date) {
        const int32_t days = xd_compare_dates(&a.date, &b.date);
        return (days > 0) - (days < 0);
    }
    if (field.type == FieldType::Time)
        return xd_compare_times(&a.time, &b.time);
    return (a.number > b.number) - (a.number < b.number);
}

// Marking a copy of the field as followed makes Compare take its path for letters alone; a field
// that is no text, or that no language orders, compares as before.
int CompareLetters(const KeyField& field, const Comparable& a, const Comparable& b)
{
    KeyField followed = field;
    followed.followed = true;
    return Compare(followed, a, b);
}

int CompareValues(const KeyField& field, const Comparable& a, const Comparable& b)
{
    return IsText(field.type) ? CompareAsKeyTexts(field, a.text, b.text, false) : Compare(field, a, b);
}

int CompareBlocks(const KeyField& field, const uint8_t* a, const uint8_t* b)
{
    Comparable x;
    Comparable y;
    FromBlock(field, a, x);
    FromBlock(field, b, y);
    return Compare(field, x, y);
}

namespace {

// Whether each field holds in the record what it holds in the block, as `same` judges the two values.
bool EachFieldAsInBlock(short file, std::span<const KeyField> fields, const uint8_t* block, auto same)
{
    // Stops at the first field that differs. With no fields the answer is true, so an empty prefix
    // takes in every record.
    return std::ranges::all_of(fields, [&](const KeyField& field) {
        Comparable record;
        Comparable kept;
        FromRecord(file, field, record);
        FromBlock(field, block, kept);
        return same(field, record, kept);
    });
}

} // namespace

bool RecordHoldsBlock(short file, std::span<const KeyField> fields, const uint8_t* block)
{
    // Texts alike but for an accent are not one value: a language orders only identical texts as equal.
    return EachFieldAsInBlock(file, fields, block,
                              [](const KeyField& field, const Comparable& a, const Comparable& b) {
                                  return CompareValues(field, a, b) == 0;
                              });
}

bool RecordMatchesBlockInKeyOrder(short file, std::span<const KeyField> fields, const uint8_t* block)
{
    return EachFieldAsInBlock(file, fields, block,
                              [](const KeyField& field, const Comparable& a, const Comparable& b) {
                                  return Compare(field, a, b) == 0;
                              });
}

int CompareRecordWithBlock(short file, std::span<const KeyField> fields, const uint8_t* block)
{
    for (const KeyField& field : fields) {
        Comparable record;
        Comparable kept;
        FromRecord(file, field, record);
        FromBlock(field, block, kept);
        // The first field that differs decides and later ones are not read; with no fields the
        // result is 0.
        if (const int order = CompareValues(field, record, kept))
            return order;
    }
    return 0;
}

} // namespace kn::select
