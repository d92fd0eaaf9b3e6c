/*
 * Fills a country record from the "intl" section of the profile, key by key, with the record's
 * defaults for missing keys.
 */
#include "base/country.h"

#include "base/internal/hooks.h"
#include "platform/sys/internal/profiles.h"
#include "platform/sys/text.h"

namespace {

constexpr std::string_view kSection = "intl";

char Separator(std::string_view key, char fallback)
{
    // Only the first character counts; an empty setting gives a null character.
    return GetProfileString(kSection, key).value_or(std::string(1, fallback))[0];
}

} // namespace

void knCountryInfo::GetInfo()
{
    // A fresh record, so that loading again does not fall back on values loaded earlier.
    const x_country_def fallback;
    country = static_cast<short>(GetProfileInt(kSection, "iCountry", fallback.country));
    kn::CopyText(currency, GetProfileString(kSection, "sCurrency").value_or(fallback.currency));
    thousands = Separator("sThousand", fallback.thousands);
    decimal = Separator("sDecimal", fallback.decimal);
    decimals = static_cast<short>(GetProfileInt(kSection, "iDigits", fallback.decimals));
    time_separator = Separator("sTime", fallback.time_separator);
}

void x_get_country_info(x_country_def* country)
{
    if (const knCountryInfo* loaded = kn::base::ApplicationCountry()) {
        *country = *loaded;
        return;
    }
    knCountryInfo machine;
    machine.GetInfo();
    *country = machine;
}
