// The formatter that fits a field of a data file. It lies here because it reads this folder's definitions.

#include "base/formatters.h"
#include "base/values.h"
#include "datafile/access.h"
#include "datafile/marks.h"
#include "datafile/xio.h"

namespace {

kncFormatter* ForAlpha(const xio_fld_def& field)
{
    // The key format counts only for a whole field, with part 0, and only when it has at least one
    // section. Other alpha fields get the plain formatter, built from their length.
    if (field.uses_key_format && field.key_part == 0 && xk_num_sections(field.key_format) > 0)
        return new knAccountFormatter(field.key_format, field.key_part,
                                      field.capitals ? knAccountFormatter::kCapitals : 0);
    return new knAlphaFormatter(field.length, 0, field.capitals ? knAlphaFormatter::kUpperCase : 0);
}

kncFormatter* ForNumber(const xio_fld_def& field)
{
    const uint32_t style = (field.decimals > 0 ? knNumFormatter::kAllDecimals : 0) |
                           (kn::mark::Commas(field) ? 0 : knNumFormatter::kNoCommas);
    // The length includes the decimals, so they come off first: length 8 with 2 decimals leaves 6
    // digits before the point.
    auto* formatter = new knNumFormatter(field.length - field.decimals, field.decimals, style);
    // Only an unsigned field gets the limit of 0; a signed one keeps its negative numbers.
    if (CString text; !field.is_signed)
        formatter->SetLowerLimit(text, 0, knNumFormatter::GreaterOrEqual);
    return formatter;
}

kncFormatter* ForSocialSecurity()
{
    auto* formatter = new knSectionedFormatter;
    CString blank;
    // The sections run from left to right and make nine digits, split 3, 2 and 4.
    formatter->AddSection(blank, 3, knSectionedFormatter::Right, true);
    formatter->AddSection(blank, 2, knSectionedFormatter::Left, true);
    formatter->AddSection(blank, 4, knSectionedFormatter::Left, true);
    return formatter;
}

} // namespace

// The caller owns the new formatter. A type without a case here, such as Radio, gives null.
kncFormatter* kncFormatter::AllocateFormatter(const xio_fld_def& field)
{
    switch (field.type) {
    case kn::FieldType::Alpha: return ForAlpha(field);
    case kn::FieldType::Numeric: return ForNumber(field);
    case kn::FieldType::Date:
        if (field.month_year)
            return new knMonthYearFormatter;
        return new knFullDateFormatter;
    case kn::FieldType::Time: return new knTimeFormatter(field.display_length, field.elapsed, false);
    case kn::FieldType::Phone: return new knPhoneFormatter(field.display_length);
    case kn::FieldType::SocialSecurity: return ForSocialSecurity();
    default: return nullptr;
    }
}

kncFormatter* kncFormatter::AllocateFormatter(short file, CString fieldName)
{
    const short number = xio_num(file, 0, 0, fieldName);
    // An unknown name gives null too, so a caller cannot tell it from a field whose type has no
    // formatter.
    if (number <= 0)
        return nullptr;
    xio_fld_def field{};
    xio_get_fld_def(file, number, &field, false);
    return AllocateFormatter(field);
}

kncFormatter* kncFormatter::AllocateFormatter(const knioDataFile& file, CString fieldName)
{
    return AllocateFormatter(file.FileNum(), fieldName);
}
