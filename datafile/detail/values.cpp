#include "datafile/detail/values.h"
#include "datafile/internal/fitted_numbers.h"
#include "datafile/marks.h"
#include "platform/sys/internal/clock.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace kn::datafile {
namespace {

struct BitField {
    int shift;
    int width;

    short Of(uint32_t word) const { return static_cast<short>(knio_get_bits(word, shift, width)); }
    uint32_t With(short value) const { return knio_get_bits(value, 0, width) << shift; }
};

struct CalendarLayout {
    BitField month, day, year;
    BitField hour, minute, second, hundredths;
};

// The old format begins each value's second half at a word of its own.
constexpr CalendarLayout kCalendar{{0, 4}, {4, 5}, {9, 12}, {0, 7}, {7, 6}, {13, 6}, {19, 7}};
constexpr CalendarLayout kOldCalendar{{0, 4}, {4, 5}, {16, 12}, {0, 7}, {7, 6}, {16, 6}, {22, 7}};

const CalendarLayout& CalendarOf(const ControlRecord& control)
{
    return control.IsOld() ? kOldCalendar : kCalendar;
}

short GetNumber(const knio_fld_entry& field, const uint8_t* place, double& number)
{
    switch (field.storage) {
    case 1: number = *place; break;
    case 2: number = Load<int16_t>(place); break;
    case 4: number = Load<int32_t>(place); break;
    case 8: number = Load<double>(place); break;
    default: return Status::BadStorageSize;
    }
    // Records older than an added choice field hold 0 there, and show its first item.
    if (IsChoice(field.type) && mark::UserDefined(field) && number == 0)
        number = field.initial;
    return Status::Ok;
}

// A number that the bytes cannot hold is not stored as what they would make of it: it becomes the nearest
// that the field holds.
short PutNumber(const knio_fld_entry& field, uint8_t* place, double number)
{
    FitNumber(field.type, field.length, field.storage, number, Fit::Digits);
    const int64_t whole = std::fabs(number) < 0x1p63 ? static_cast<int64_t>(number) : 0;
    switch (field.storage) {
    case 1: *place = static_cast<uint8_t>(whole); break;
    case 2: Store<int16_t>(place, static_cast<int16_t>(whole)); break;
    case 4: Store<int32_t>(place, static_cast<int32_t>(whole)); break;
    case 8: Store<double>(place, number); break;
    default: return Status::BadStorageSize;
    }
    return Status::Ok;
}

// A long text that was just got still points at its own place, so the zeros come last.
void PutText(const knio_fld_entry& field, uint8_t* place, const x_value_def& value)
{
    const char* text = !field.long_text ? value.alpha : value.text ? value.text : "";
    const size_t length = strnlen(text, field.storage - field.long_text);
    std::memmove(place, text, length);
    std::memset(place + length, 0, field.storage - length);
}

// The stamps of one record are of one moment, which its first date or time stamp takes from the clock: read
// field by field, a record stamped as midnight passes would get one day's date and the next day's time.
bool StampOf(const knio_file_block& block, short number, std::optional<SYSTEMTIME>& moment,
             x_value_def& value)
{
    const knio_fld_entry& field = block.Field(number);
    if (field.type == FieldType::Numeric)
        return block.request &&
               block.request(FieldRequest::StampValue, block.file, number, reinterpret_cast<char*>(&value));
    if (!block.stamping)
        return false;
    CopyText(value.alpha, block.stampText);
    if (field.type == FieldType::Date || field.type == FieldType::Time) {
        if (!moment)
            moment = GetLocalTime();
        value.date = {static_cast<short>(moment->wMonth), static_cast<short>(moment->wDay),
                      static_cast<short>(moment->wYear)};
        value.time = {static_cast<short>(moment->wHour), static_cast<short>(moment->wMinute),
                      static_cast<short>(moment->wSecond), 0};
    }
    return true;
}

} // namespace

short GetStoredValue(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record,
                     x_value_def& value)
{
    uint8_t* place = record + field.offset;
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Phone:
        if (field.long_text) {
            place[field.storage - 1] = 0; // a damaged record may have lost its end
            value.alpha[0] = '\0';
            value.text = reinterpret_cast<char*>(place);
        } else {
            std::memcpy(value.alpha, place, field.storage);
            value.alpha[field.storage] = '\0';
        }
        return Status::Ok;
    case FieldType::YesNo: value.yes_no = static_cast<int8_t>(*place); return Status::Ok;
    case FieldType::Date: {
        const CalendarLayout& bits = CalendarOf(control);
        const auto word = Load<uint32_t>(place);
        value.date = {bits.month.Of(word), bits.day.Of(word), bits.year.Of(word)};
        return Status::Ok;
    }
    case FieldType::Time: {
        const CalendarLayout& bits = CalendarOf(control);
        const auto word = Load<uint32_t>(place);
        value.time = {bits.hour.Of(word), bits.minute.Of(word), bits.second.Of(word),
                      bits.hundredths.Of(word)};
        return Status::Ok;
    }
    default: return GetNumber(field, place, value.num);
    }
}

short PutValue(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record,
               const x_value_def& value)
{
    uint8_t* place = record + field.offset;
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Phone: PutText(field, place, value); return Status::Ok;
    case FieldType::YesNo: *place = static_cast<uint8_t>(value.yes_no); return Status::Ok;
    case FieldType::Date: {
        const CalendarLayout& bits = CalendarOf(control);
        const auto [month, day, year] = value.date;
        Store<uint32_t>(place, bits.month.With(month) | bits.day.With(day) | bits.year.With(year));
        return Status::Ok;
    }
    case FieldType::Time: {
        const CalendarLayout& bits = CalendarOf(control);
        // An elapsed time longer than the hours' bits hold becomes the longest they hold, not what is left of
        // its hours.
        const auto longest = static_cast<short>((1 << bits.hour.width) - 1);
        const x_time_type time = value.time.hour < 0         ? x_time_type{}
                                 : value.time.hour > longest ? x_time_type{longest, 59, 59, 99}
                                                             : value.time;
        const auto [hour, minute, second, hundredths] = time;
        Store<uint32_t>(place, bits.hour.With(hour) | bits.minute.With(minute) | bits.second.With(second) |
                                   bits.hundredths.With(hundredths));
        return Status::Ok;
    }
    default: return PutNumber(field, place, value.num);
    }
}

short PutInitial(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record)
{
    const bool hasOne = field.type <= FieldType::YesNo || IsChoice(field.type);
    if (field.initial == 0 || !hasOne)
        return Status::Ok;
    x_value_def value{
        .alpha = {static_cast<char>(field.initial)}, .num = 1.0 * field.initial, .yes_no = field.initial};
    value.text = value.alpha;
    return PutValue(control, field, record, value);
}

void StampFields(const knio_file_block& block, std::ranges::iota_view<int, int> fields, uint8_t* record)
{
    std::optional<SYSTEMTIME> moment;
    for (const int number : fields) {
        const knio_fld_entry& field = block.Field(number);
        const bool asksCallback = field.type == FieldType::Numeric && field.custom_list;
        if (!field.stamp_operator && !field.stamp_date && !field.stamp_time && !asksCallback)
            continue;
        x_value_def value{};
        value.text = value.alpha;
        if (StampOf(block, static_cast<short>(number), moment, value))
            PutValue(block.control, field, record, value);
    }
}

} // namespace kn::datafile
