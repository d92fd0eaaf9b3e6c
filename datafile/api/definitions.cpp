// The xio_ calls on the dictionary. On their way out, definitions are fitted to the company: descriptions
// take its words for the key formats, and what does not apply in its country is hidden.
#include "base/country.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/detail/dispatch.h"
#include "datafile/internal/hooks.h"
#include "platform/sys/text.h"

#include <optional>

using namespace kn;
using namespace kn::datafile;

namespace {

// The country of each bit of a mask, from the lowest. In other countries nothing is hidden.
constexpr short kCountries[] = {1, 2, 44, 52, 61, 64};

void HideByCountry(auto& definition)
{
    if (definition.country_mask == 0)
        return;
    x_country_def settings;
    x_get_country_info(&settings);
    const short* country = std::ranges::find(kCountries, settings.country);
    if (country != std::end(kCountries) && (definition.country_mask >> (country - kCountries) & 1) == 0) {
        definition.hidden = 1;
        definition.display_mode = 0;
    }
}

void ApplyKeyFormat(xio_fld_def& field, bool full)
{
    if (!field.uses_key_format || field.key_format == 0)
        return;
    const bool alpha = field.type == FieldType::Alpha;
    if (alpha)
        field.right_justify = xk_right_justify(field.key_format, field.key_part);
    if (!full)
        return;
    if (const short width = xk_width(field.key_format, field.key_part))
        field.display_length = width;
    if (alpha)
        field.capitals = xk_capitals(field.key_format, field.key_part);
}

short TakeNumber(std::string_view& text)
{
    const size_t digits = std::ranges::find_if_not(text, IsDigit) - text.begin();
    const int32_t number = ParseInt(text.substr(0, digits));
    text.remove_prefix(digits);
    return static_cast<short>(std::min<int32_t>(number, INT16_MAX));
}

bool TakeBeforeDigit(std::string_view& text, char wanted)
{
    const bool there = text.size() >= 2 && text[0] == wanted && IsDigit(text[1]);
    text.remove_prefix(there ? 1 : 0);
    return there;
}

enum class Letters { Lower, InitialCapitals, AsStored };

short Expand(std::span<char> description, Letters letters, const std::string& fallback)
{
    const short expanded =
        xio_expand_description(description.data(), static_cast<short>(description.size() - 1),
                               letters == Letters::AsStored, letters == Letters::InitialCapitals);
    if (description[0] == '\0')
        CopyText(description, fallback);
    return expanded;
}

class ItemText {
public:
    ItemText(const char* text, int size)
    {
        if (text)
            text_ = Abbreviated(text, size - 1);
    }

    const char* OrNull() const { return text_ ? text_->c_str() : nullptr; }

private:
    std::optional<std::string> text_;
};

} // namespace

short xio_expand_description(char* text, short max_length, short keep_case, short initial_capitals)
{
    std::string_view rest = text;
    if (rest.size() < 2)
        return 0;
    std::string result;
    bool expanded = false;
    while (!rest.empty()) {
        if (!TakeBeforeDigit(rest, '%')) {
            result += rest[0];
            rest.remove_prefix(rest.starts_with("%%") ? 2 : 1);
            continue;
        }
        const short kind = TakeNumber(rest);
        const short part = TakeBeforeDigit(rest, '.') ? TakeNumber(rest) : short{0};
        char words[kKeyDescriptionSize] = {};
        xk_description(kind, part, words);
        expanded = true;
        if (words[0] == '\0') { // the company does not use that key
            result.clear();
            break;
        }
        if (!keep_case)
            (initial_capitals ? x_init_caps : x_lower_case)(words);
        else if (result.empty())
            words[0] = ToUpper(words[0]);
        result += words;
    }
    result = Abbreviated(std::move(result), max_length);
    CopyText({text, result.size() + 1}, result);
    return expanded;
}

void xio_get_def(short file, xio_file_def* definition, short take_semaphore)
{
    const auto fetch = [&] {
        return IsMergedSet(file) ? kniom_get_def(file, definition, take_semaphore)
                                 : knio_get_def(file, definition);
    };
    if (Checked(file, WithGuard(fetch, take_semaphore)) == Status::Ok) {
        Unscramble(definition->password);
        Unscramble(definition->security_id);
    }
}

void xio_get_head_def(short file, short header, xio_head_def* definition, short full)
{
    const knioGuard guard(full);
    if (Unguarded(knio_get_head_def, kSingleOnly, file, header, definition, full) != Status::Ok || !full)
        return;
    Expand(definition->name, Letters::Lower, Format("header %d", header));
    HideByCountry(*definition);
}

void xio_get_rec_def(short file, short record_type, xio_rec_def* definition, short full)
{
    const knioGuard guard(full);
    if (Unguarded(knio_get_rec_def, kniom_get_rec_def, file, record_type, definition, full) != Status::Ok ||
        !full)
        return;
    Expand(definition->name, Letters::Lower, Format("record type %d", record_type));
    Expand(definition->key_name, Letters::Lower, Format("record type %d key", record_type));
    HideByCountry(*definition);
}

void xio_get_key_def(short file, short key, xio_key_def* definition, short full)
{
    const knioGuard guard(full);
    if (Unguarded(knio_get_key_def, kniom_get_key_def, file, key, definition, full) == Status::Ok && full)
        Expand(definition->name, Letters::Lower, Format("alternate key %d", key));
}

void xio_get_fld_def(short file, short field, xio_fld_def* definition, short full)
{
    const knioGuard guard(full);
    if (Unguarded(knio_get_fld_def, kniom_get_fld_def, file, field, definition, full) != Status::Ok)
        return;
    if (full)
        definition->expanded = Expand(definition->description, Letters::InitialCapitals, definition->name);
    HideByCountry(*definition);
    ApplyKeyFormat(*definition, full);
}

void xio_get_item_alpha(short file, short field, short item, char* code, char* description)
{
    if (Guarded(knio_get_item_alpha, kniom_get_item_alpha, file, field, item, code, description) ==
            Status::Ok &&
        description)
        Expand({description, kItemTextSize}, Letters::AsStored, Format("Item %d", item));
}

short xio_add_item_alpha(short file, short field, const char* code, const char* description)
{
    return Guarded(knio_add_item_alpha, kSingleOnly, file, field, ItemText(code, kItemCodeSize).OrNull(),
                   ItemText(description, kItemTextSize).OrNull());
}

short xio_chg_item_alpha(short file, short field, short item, const char* code, const char* description)
{
    return Guarded(knio_chg_item_alpha, kSingleOnly, file, field, item,
                   ItemText(code, kItemCodeSize).OrNull(), ItemText(description, kItemTextSize).OrNull());
}

short xio_chg_field_def(short file, short field, const xio_fld_def* definition)
{
    return Guarded(knio_chg_field_def, kSingleOnly, file, field, definition);
}

short xio_add_field(short file, xio_fld_def* definition)
{
    return Guarded(knio_add_field, kSingleOnly, file, definition);
}

short xio_activate_key(short file, short key)
{
    return Guarded(knio_activate_key, kSingleOnly, file, key);
}

short xio_deactivate_key(short file, short key)
{
    return Guarded(knio_deactivate_key, kSingleOnly, file, key);
}
