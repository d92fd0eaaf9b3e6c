/*
 * Turns a record into text of a fixed width whose character order is the sort order, so that
 * comparing needs no knowledge of types. The constructor settles the form and width of each
 * section once, and Build fills the sections in the same order, padded to those widths. Compare
 * relies on this: it walks two keys place by place beside a list that holds the direction of each
 * character.
 */
#include "formula/detail/sort_key.h"

#include "base/errors.h"
#include "base/values.h"
#include "datafile/internal/file_block.h"
#include "datafile/kniom.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "resources/messages/formula.h"

#include <cmath>

namespace kn::formula {
namespace {

// An elapsed time's hours run as far as its 16-bit hour holds, past the two digits of a time of day.
constexpr int kElapsedHourDigits = 5;
// Two digits each for minutes and seconds follow the hours: 12:34:56 becomes 000123456.
constexpr size_t kElapsedTimeWidth = kElapsedHourDigits + 4;

// How far a signed number and its offset are reckoned in whole numbers.
constexpr int kWholeOffsetDigits = 18;
// An offset of at most 10^18 plus a number below 2^62, about 4.6 x 10^18, stays under the 64-bit
// limit of about 9.2 x 10^18.
constexpr double kWholeLimit = 0x1p62;

xio_fld_def FieldForm(const xs_key_section_def& section, short full)
{
    xio_fld_def form{};
    xio_check_critical_error(section.file, (IsMergedSet(section.file) ? kniom_get_fld_def : knio_get_fld_def)(
                                               section.file, section.number, &form, full));
    return form;
}

xio_fld_def FormOf(const xs_key_section_def& section)
{
    if (section.kind == SortBy::Field) {
        // Whether a time is elapsed is kept with the field's full definition.
        const xio_fld_def form = FieldForm(section, kBrief);
        return form.type == FieldType::Time ? FieldForm(section, kFull) : form;
    }
    if (section.kind != SortBy::Formula)
        Fatal(Fault::BadSortSection);
    // A formula's result is described as if it were a field, so the same width function serves
    // both.
    xio_fld_def form{};
    xf_formula_def formula{};
    xf_get_formula_def(section.number, &formula);
    form.type = formula.type;
    form.storage = form.length = formula.length;
    form.is_signed = formula.is_signed;
    form.long_text = formula.long_text;
    form.elapsed = formula.elapsed;
    return form;
}

void AppendField(const xs_key_section_def& section, std::string& key)
{
    const short field =
        IsMergedSet(section.file) ? kniom_member_field_num(section.file, section.number) : section.number;
    const knio_file_block& block = BlockOf(section.file);
    // Field number 0 adds nothing, and Build's padding then makes the section blank.
    if (field != 0)
        knio_field_key_text(&block, block.Field(field).owner, field, key);
}

void AppendKeyPart(const xs_key_section_def& section, const xio_fld_def& field, std::string& key)
{
    x_value_def value{};
    xio_get_field(section.file, 0, section.number, &value);
    xk_get_section(field.key_format, field.key_part, section.key_part, &value);
    const std::string_view part = value.alpha;
    // Digits are set to the right so that they sort by value: in a width of 3, "7" becomes two
    // blanks and 7, ahead of a blank and 12. Other text stays at the left.
    if (std::ranges::all_of(part, IsDigit))
        key.append(std::max<ptrdiff_t>(xk_width(field.key_format, section.key_part) - std::ssize(part), 0),
                   ' ');
    key += part;
}

// Rounded to whole units, half away from zero. A number beyond the formula's digits sorts as the nearest one
// within them.
std::string NumberText(const xio_fld_def& form, double number, size_t width)
{
    // Rounded before the offset, which would turn a negative half upward.
    number = std::round(number);
    std::string digits;
    // The offset lifts negative numbers above zero, so that their texts sort in order. With a
    // length of 3 it is 1000: in a width of 4, -5 becomes 0995 and 12 becomes 1012, while -2000 is
    // held at 0000.
    if (form.is_signed && form.length <= kWholeOffsetDigits && std::fabs(number) < kWholeLimit) {
        // In whole numbers: in floating point, the offset of the widest formulas takes their last digit.
        int64_t offset = 1;
        for (int digit = 0; digit < form.length; ++digit)
            offset *= 10;
        digits = Format("%0*lld", static_cast<int>(width),
                        static_cast<long long>(std::max<int64_t>(offset + static_cast<int64_t>(number), 0)));
    } else {
        if (form.is_signed)
            number += std::pow(10.0, form.length);
        // A value that is not a number fails the comparison here, as it did the one with the limit
        // above, and sorts as zero.
        digits = Format("%0*.0f", static_cast<int>(width), number > 0 ? number : 0.0);
    }
    // With that same offset, 12000 would give the five digits 13000, and becomes 9999.
    return digits.size() > width ? std::string(width, '9') : digits;
}

std::string FormulaText(const xio_fld_def& form, const x_value_def& value, size_t width)
{
    switch (form.type) {
    case FieldType::Alpha:
        return std::string(form.long_text && value.text ? value.text : TextOf(value.alpha));
    case FieldType::Numeric: return NumberText(form, value.num, width);
    case FieldType::YesNo: return value.yes_no ? "1" : "0";
    // The year leads, so that text order is date order: 2 January 1999 is 19990102.
    case FieldType::Date: return Format("%04d%02d%02d", value.date.year, value.date.month, value.date.day);
    case FieldType::Time:
        return Format("%0*d%02d%02d", form.elapsed ? kElapsedHourDigits : 2, value.time.hour,
                      value.time.minute, value.time.second);
    default: return {};
    }
}

std::string ElapsedFieldText(const xs_key_section_def& section, const xio_fld_def& form)
{
    x_value_def value{};
    xio_get_field(section.file, 0, section.number, &value);
    return FormulaText(form, value, kElapsedTimeWidth);
}

} // namespace

knio_file_block& BlockOf(short file)
{
    knio_file_block* block = nullptr;
    xio_check_critical_error(file, knio_get_file(file, 1, 0, &block));
    // A null block is fatal even after a good status, so callers can use the reference untested.
    if (!block)
        Fatal(Fault::BadSortHandle);
    return *block;
}

SortKey::SortKey(const xs_init_def& sort)
{
    if (sort.section_count < 0 || sort.section_count > kMaxSortSections)
        Fatal(Fault::BadSortSection);
    for (const xs_key_section_def& section : std::span(sort.sections, sort.section_count)) {
        const xio_fld_def form = FormOf(section);
        // The record being sorted supplies only its own fields. A formula, or a field of another
        // file or record type, depends on the caller's callback, so a sort without one is refused
        // before any record is written.
        const bool needsCallback = section.kind == SortBy::Formula || section.file != sort.file ||
                                   section.record_type != sort.record_type;
        if (needsCallback && !sort.callback)
            Fatal(Fault::NoSortCallback);
        if (section.kind == SortBy::Field && form.owner_kind != OwnerKind::Record)
            Fatal(Fault::BadSortSection);
        // An elapsed time's hours go past the two digits of a time of day, in a field as in a formula.
        const bool elapsed = form.type == FieldType::Time && form.elapsed;
        // A negative width counts as 0, and such a section has no part in the key.
        const size_t width = elapsed ? kElapsedTimeWidth : std::max(knio_key_text_width(form), 0);
        sections_.push_back({form, width, needsCallback});
        // The direction is repeated for each character: an ascending section of 8 and a descending
        // one of 3 give 11 flags, the last three set.
        descending_.insert(descending_.end(), width, section.descending != 0);
    }
}

std::string SortKey::Build(short handle, xs_init_def& sort) const
{
    std::string key;
    for (short index = 0; index < std::ssize(sections_); ++index) {
        const auto& [form, width, needsCallback] = sections_[index];
        xs_key_section_def& section = sort.sections[index];
        x_value_def value{};
        // Only a formula's result is taken from the value. For a field, the callback is called for
        // what it does to the buffers, which are read below, so it must come first.
        if (needsCallback)
            sort.callback(handle, index, &section, &value, sort.context);

        const size_t end = key.size() + width;
        if (section.kind == SortBy::Formula)
            key += FormulaText(form, value, width);
        else if (form.type == FieldType::Time && form.elapsed && section.key_part == 0)
            key += ElapsedFieldText(section, form);
        else if (section.key_part != 0)
            AppendKeyPart(section, form, key);
        else
            AppendField(section, key);
        // Pads a short text and cuts a long one, so the next section starts at the same place in
        // each key.
        key.resize(end, ' ');
    }
    return key;
}

int SortKey::Compare(std::string_view a, std::string_view b) const
{
    // The first place that differs decides. "b" against "a" differs by 1, which a descending
    // section returns as -1. Both keys must be at least Length() long.
    for (size_t place = 0; place < Length(); ++place)
        if (const int difference = static_cast<signed char>(a[place]) - static_cast<signed char>(b[place]))
            return descending_[place] ? -difference : difference;
    return 0;
}

} // namespace kn::formula
