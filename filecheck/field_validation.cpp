// One value against its field's definition: whether it may stand, the problem's kind and text, and the
// value that a fix stores in its place.
#include "datafile/internal/file_block.h"
#include "datafile/internal/held_values.h"
#include "datafile/marks.h"
#include "filecheck/check.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kn;
using namespace kn::check;

namespace {

constexpr const char* kExemptNames[] = {"GACCT", "GBACCT", "DACCT", "DBACCT"};

bool IsExempt(const xio_fld_def& field)
{
    return mark::LowerCaseAllowed(field) && mark::Stamped(field);
}

// A key field that must have a value.
bool IsRequiredKey(const xio_fld_def& field, const knFieldCheckOptions& options)
{
    return options.NonBlank() && !IsExempt(field) && mark::KeyField(field) && !mark::BlankKeyAllowed(field) &&
           std::strcmp(field.name, "BDPLOC") != 0;
}

// Lower case over the whole code page: a letter that has a capital, as typing into the field would put it.
bool IsCodePageLower(char c)
{
    return ToUpper(c) != c;
}

// A problem: the kind and text, whether a correction is known, whether the value must be replaced.
struct Problem {
    knCkRbldEvent& event;
    short& replace;

    void operator()(const char* text, uint8_t flag, short replacement, int32_t kind = EventKind::FieldInvalid)
    {
        event.SetKind(kind);
        event.SetText(text);
        event.SetFlag(flag);
        replace = replacement;
    }
};

double Power10(int digits)
{
    return std::pow(10.0, digits);
}

// A number with a part below its last unit. Not floor(value + 0.5) != value: past 2^52 the half is lost in
// the sum, which rounds an odd whole number up to the next even one.
bool HasFraction(double value)
{
    return std::floor(value) != value;
}

} // namespace

void knFieldCheckOptions::Set(short dateStyle, short nonBlank, short upperCaseOnly, short noZero,
                              short monthYear, short elapsed)
{
    dateStyle_ = dateStyle;
    nonBlank_ = nonBlank;
    upperCaseOnly_ = upperCaseOnly;
    noZero_ = noZero;
    monthYear_ = monthYear;
    elapsed_ = elapsed;
}

void knFieldCheckOptions::FillFrom(const xio_fld_def& field)
{
    Set(mark::DateStyle(field), mark::Required(field), field.capitals, mark::NoZero(field), field.month_year,
        field.elapsed);
}

double ScaleDecimals(short oldDecimals, short newDecimals, double number)
{
    if (newDecimals < oldDecimals)
        return std::floor(number / Power10(oldDecimals - newDecimals));
    return number * Power10(newDecimals - oldDecimals);
}

short knCkRbldFile::DaysInMonth(short month, short year)
{
    if (month == 2)
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

bool knCkRbldFile::IsOutsideKeys(short number) const
{
    return !datafile::IsUniquelyKeyed(*block_, number);
}

bool knCkRbldFile::ValidateField(short number, x_value_def& value, const knFieldCheckOptions& options,
                                 knCkRbldEvent& event, x_value_def* corrected, short* needsReplacement)
{
    const knio_fld_entry& field = block_->Field(number);
    short replace = 0;
    event.SetFlag(0);
    bool acceptable = true;
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Phone: acceptable = ValidateText(field, value, options, event, corrected, replace); break;
    case FieldType::Numeric:
        acceptable = ValidateNumber(number, field, value, options, event, corrected, replace);
        break;
    case FieldType::YesNo:
        if (value.yes_no != 0 && value.yes_no != 1) {
            Problem{event, replace}("Checkbox field not valid", 1, 0);
            if (corrected)
                corrected->yes_no = 1;
            acceptable = false;
        }
        break;
    case FieldType::Date: acceptable = ValidateDate(field, value, options, event, corrected, replace); break;
    case FieldType::Time: {
        const x_time_type& time = value.time;
        if (time.hour < 0 || time.hour > (options.Elapsed() ? 99 : 23) || time.minute < 0 ||
            time.minute > 59 || time.second < 0 || time.second > 59) {
            Problem{event, replace}("Time invalid", 1, 1);
            if (corrected)
                corrected->time = {};
            acceptable = false;
        }
        break;
    }
    case FieldType::SocialSecurity: {
        acceptable = false;
        if (value.num < 0 || value.num > Power10(9))
            Problem{event, replace}("Social security number invalid", 1, 1);
        else if (IsRequiredKey(field, options) && value.num == 0)
            Problem{event, replace}("Required key SSN field cannot be null", 0, 1);
        else if (HasFraction(value.num))
            Problem{event, replace}("Social security can't have a decimal fraction", 1, 1);
        else
            acceptable = true;
        if (!acceptable && corrected && event.Flag())
            corrected->num = 0;
        break;
    }
    case FieldType::Radio:
    case FieldType::List:
    case FieldType::Combo: {
        const double lowest = mark::LowerCaseAllowed(field) ? 0 : 1;
        if (!(value.num >= lowest && value.num <= field.items)) {
            Problem{event, replace}("Radio/List/Combo field out of range", 1, 1);
            // A field whose initial item is none it may hold takes its first, or every fix would store a
            // value that the next check finds again.
            const bool initialHolds = field.initial >= lowest && field.initial <= field.items;
            if (corrected)
                corrected->num = initialHolds || field.items < lowest ? field.initial : lowest;
            acceptable = false;
        }
        break;
    }
    default: break;
    }
    if (needsReplacement)
        *needsReplacement = replace;
    return acceptable;
}

bool knCkRbldFile::ValidateText(const knio_fld_entry& field, x_value_def& value,
                                const knFieldCheckOptions& options, knCkRbldEvent& event,
                                x_value_def* corrected, short& replace)
{
    const bool longText = field.type == FieldType::Alpha && field.long_text;
    if (corrected && corrected != &value)
        *corrected = value; // a long text is shared, and corrected in place
    char* text = longText ? value.text : value.alpha;
    if (!text)
        text = value.alpha;
    char* fixed = corrected ? (longText ? text : corrected->alpha) : nullptr;
    Problem problem{event, replace};
    bool acceptable = true;

    if (text[0] == '\0' && IsRequiredKey(field, options)) {
        problem("Required key field cannot be blank", 0, 1);
        acceptable = false;
    }
    const size_t limit = longText ? std::strlen(text) : strnlen(text, kAlphaLength + 1);
    // A phone field has no width of its own: its characters fill its storage.
    const int most = field.type == FieldType::Phone ? field.storage : field.length;
    for (size_t i = 0; i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (static_cast<int>(i) >= most) {
            problem("Alpha value is too long", 1, 1);
            acceptable = false;
            if (longText) {
                text[i] = '\0';
            } else {
                value.alpha[std::min<size_t>(limit, kAlphaLength)] = '\0';
                if (fixed)
                    fixed[i] = '\0';
            }
            break;
        }
        if (!IsPrintable(static_cast<char>(c)) && !(longText && c == '\r')) {
            problem("Unprintable characters found", 1, 1);
            acceptable = false;
            if (longText) {
                text[i] = '\0';
                break;
            }
            // A plain text's correction ends here, but its walk goes on: a later problem is the one told.
            if (fixed)
                fixed[i] = '\0';
            continue;
        }
        if (IsCodePageLower(static_cast<char>(c)) && options.UpperCaseOnly() &&
            !mark::LowerCaseAllowed(field)) {
            problem("Lowercase not allowed", 1, 0);
            acceptable = false;
            if (fixed)
                fixed[i] = ToUpper(static_cast<char>(c));
        } else if (fixed && !longText) {
            fixed[i] = static_cast<char>(c);
        }
    }

    if (field.key_format != 0 && field.uses_key_format && keyFormat_) {
        short minimum = 0, maximum = 0, code = 0;
        const bool wasAcceptable = acceptable;
        if (!keyFormat_(field.key_format, field.key_part, &value, corrected, event.Flag(), &minimum, &maximum,
                        &code) &&
            std::none_of(std::begin(kExemptNames), std::end(kExemptNames),
                         [&](const char* name) { return std::strcmp(field.name, name) == 0; }) &&
            wasAcceptable && (code == 1 || code == 2)) {
            std::string message;
            if (code == 1)
                message = "Warning, field should have an alpha-numeric value (with no spaces)";
            else if (minimum == maximum)
                message = Format("Warning, length should be %d %s", minimum,
                                 minimum == 1 ? "character" : "characters");
            else
                message = Format("Warning, length should be from %d to %d characters", minimum, maximum);
            problem(message.c_str(), 0, 0, EventKind::FieldQuestionable);
            acceptable = false;
        }
    }
    return acceptable;
}

bool knCkRbldFile::ValidateNumber(short number, const knio_fld_entry& field, x_value_def& value,
                                  const knFieldCheckOptions& options, knCkRbldEvent& event,
                                  x_value_def* corrected, short& replace)
{
    Problem problem{event, replace};
    bool acceptable = false;
    const double n = value.num;
    if (n < 0 && !field.is_signed) {
        if (IsOutsideKeys(number)) {
            problem("Warning, negative value may be an error", 0, 0, EventKind::FieldQuestionable);
        } else {
            problem("Negative value not allowed", 1, 1);
            if (corrected)
                corrected->num = field.initial;
        }
    } else if (std::isnan(n) || std::fabs(n) > Power10(field.length)) {
        // Damaged bytes that hold no number are no number the field can hold: rounding would keep them.
        problem("Number too big", 1, 1);
        if (corrected)
            corrected->num = field.initial;
    } else if (n == 0 && options.NoZero() && !IsExempt(field)) {
        problem("Zero value not allowed", 1, 1);
        if (corrected)
            corrected->num = field.initial;
    } else if (HasFraction(n)) {
        problem("Too many decimal fraction digits found", 1, 1);
        // A fraction of a unit below zero rounds to nothing, which is stored and told without a sign.
        if (corrected)
            corrected->num = std::round(n) + 0.0;
    } else {
        acceptable = true;
    }
    if (corrected && corrected->num == 0 && options.NoZero())
        corrected->num = 1;
    return acceptable;
}

bool knCkRbldFile::ValidateDate(const knio_fld_entry& field, x_value_def& value,
                                const knFieldCheckOptions& options, knCkRbldEvent& event,
                                x_value_def* corrected, short& replace)
{
    Problem problem{event, replace};
    const short month = value.date.month, day = value.date.day, year = value.date.year;
    const char* invalid = nullptr;
    if (IsRequiredKey(field, options) && month == 0) {
        const bool empty = day == 0 && year == 0;
        problem("Required key date field cannot be blank", empty ? 0 : 1, 1);
        if (corrected && !empty)
            corrected->date = {};
        return false;
    }
    if (options.MonthYear()) {
        if (day != 0)
            invalid = "MM-YY date format cannot have a day";
        else if ((month == 0) != (year == 0) || month < 0 || month > 12 || year < 0)
            invalid = "MM-YY date invalid";
    } else if (options.DateStyle() == mark::kMonthAndDay) {
        if (year != 0)
            invalid = "MM-DD date format cannot have a year";
        else if ((month == 0) != (day == 0) || month < 0 || month > 12 || day < 0 ||
                 day > DaysInMonth(month, 4))
            invalid = "MM-DD date invalid";
    } else {
        const int zeros = (month == 0) + (day == 0) + (year == 0);
        const bool partlyBlank = zeros > 0 && zeros < 3;
        if ((partlyBlank && !fileNameFlag_) || month < 0 || month > 12 || year < 0 || day < 0 ||
            day > DaysInMonth(month, 4))
            invalid = "Date invalid";
    }
    if (!invalid)
        return true;
    problem(invalid, 1, 1);
    if (corrected)
        corrected->date = {};
    return false;
}
