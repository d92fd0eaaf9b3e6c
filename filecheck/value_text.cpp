// Values as the report shows them, and the labels of fields and owners.
#include "datafile/internal/file_block.h"
#include "datafile/marks.h"
#include "filecheck/check.h"
#include "platform/sys/text.h"

#include <cmath>
#include <cstring>

using namespace kn;

namespace {

// Turns a field's value into the text a report shows and writes it to the value's alpha. ValueText
// chooses by field type: long texts are cut, numbers go through WholeDigits and NumberText, and
// choices are looked up in the file and passed through Describe. Describe also serves Label, and
// the optional describe_ hook may rewrite its text in place.
constexpr int kLongTextShown = 37;
constexpr double kLargest = 1e17;

std::string WholeDigits(double number)
{
    // From 1e17 upwards seventeen nines stand for the number, which bounds the length of the digit
    // string.
    if (number >= kLargest)
        return "99999999999999999";
    if (number <= -kLargest)
        return "-99999999999999999";
    return Format("%.0f", number > 0 ? std::floor(number) : std::ceil(number));
}

// Digits with leading zeros, separators and the decimal point; the sign in front.
std::string NumberText(const xio_fld_def& definition, double number)
{
    // The number counts units of the last decimal: 1234567 with two decimals splits into "12345"
    // and "67", and shows as "12,345.67" with commas.
    std::string digits = WholeDigits(number);
    // The sign is the number's, not that of its whole digits: -0.25 keeps it, a zero stored with one
    // (0 times a negative) shows none, as on a screen.
    const bool negative = number < 0;
    if (!digits.empty() && digits[0] == '-')
        digits.erase(0, 1);
    const size_t decimals = static_cast<size_t>(std::max<short>(definition.decimals, 0));
    if (digits.size() < decimals + 1)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - decimals);
    if (mark::Commas(definition))
        for (size_t at = whole.size(); at > 3; at -= 3)
            whole.insert(at - 3, ",");
    std::string text = (negative ? "-" : "") + whole;
    if (decimals > 0)
        text += "." + digits.substr(digits.size() - decimals);
    if (std::floor(number) != number && std::fabs(number) < kLargest) {
        // Without the cap, %f would round 0.9999999 to "1.000000", and the erase below would drop
        // a digit that counts.
        const double fraction = std::min(std::fabs(number - std::trunc(number)), 0.999999);
        std::string part = Format("%f", fraction);
        part.erase(0, 1); // its leading zero
        // 12345.5 with two decimals becomes "123.45" followed by "500000".
        if (decimals > 0)
            part.erase(0, 1); // and its own point
        text += part;
    }
    return text;
}

} // namespace

void knCkRbldFile::ValueText(const xio_fld_def& definition, x_value_def& value, short field) const
{
    std::string text;
    if (definition.type == FieldType::Alpha && definition.long_text) {
        const char* whole = value.text ? value.text : "";
        const size_t length = strnlen(whole, kLongTextShown);
        text.assign(whole, length);
        if (definition.length > kLongTextShown && length == kLongTextShown)
            text += "   ";
    } else if (definition.type == FieldType::Numeric) {
        text = NumberText(definition, value.num);
    } else if (IsChoice(definition.type)) {
        const double item = value.num;
        if (item >= 1 && item <= definition.items) {
            char description[kItemTextSize] = {};
            if (knio_get_item_alpha(file_, field, static_cast<short>(item), nullptr, description) ==
                Status::Ok)
                text = Describe(description, kItemTextSize - 1);
        }
        // Reached for an item outside 1 to items, a failed lookup or an empty description. The
        // clamp keeps the cast to int in range.
        if (text.empty())
            text = Format("Item %d", static_cast<int>(std::clamp(item, -1e9, 1e9)));
    } else {
        return;
    }
    CopyText(value.alpha, text);
}

std::string knCkRbldFile::Describe(const char* description, short size) const
{
    // The buffer also holds the terminator, so size may be at most 127.
    char text[128] = {};
    CopyText(std::span(text, size + 1), TextOrEmpty(description));
    if (describe_)
        describe_(text, size, 0, 0);
    return std::string(TextOf(text));
}

std::string knCkRbldFile::Label(const char* description, const char* name, short size) const
{
    std::string label = Describe(description, size);
    return label.empty() ? std::string(TextOrEmpty(name)) : label;
}
