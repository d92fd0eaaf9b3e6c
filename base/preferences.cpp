#include "base/preferences.h"

#include "base/path.h"
#include "base/values.h"
#include "platform/sys/internal/profiles.h"
#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "platform/sys/text.h"

#include <cmath>

namespace kn {
namespace {

constexpr std::string_view kYes = "YES";
constexpr std::string_view kNo = "NO";
// A text that stands for no value in an INI file.
constexpr std::string_view kNone = "<@none>";

// In an INI file a byte is two printable digits in base 77.
constexpr int kRadix = 77;
constexpr int kZeroDigit = '!';

std::string Encode(std::string_view bytes)
{
    std::string text;
    for (const unsigned char byte : bytes) {
        text += static_cast<char>(kZeroDigit + byte / kRadix);
        text += static_cast<char>(kZeroDigit + byte % kRadix);
    }
    return text;
}

std::string Decode(std::string_view text)
{
    const auto digit = [&](size_t at) { return static_cast<unsigned char>(text[at]) - kZeroDigit; };
    std::string bytes;
    for (size_t at = 0; at + 1 < text.size(); at += 2)
        bytes += static_cast<char>(digit(at) * kRadix + digit(at + 1));
    return bytes;
}

bool InRegistry(short store)
{
    return store == PrefStore::User || store == PrefStore::Machine;
}

std::string RegistryKey(const char* section)
{
    return std::string(R"(Software\Wendmarrow\)") + section;
}

std::optional<RegistryValue> ReadRegistry(short store, const char* section, const char* key)
{
    if (!section || !key)
        return {};
    return RegQueryValue(store == PrefStore::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                         RegistryKey(section), key);
}

// No value deletes it.
bool WriteRegistry(short store, const char* section, const char* key,
                   const std::optional<RegistryValue>& value)
{
    if (store != PrefStore::User || !section || !key)
        return false;
    return value ? RegSetValue(HKEY_CURRENT_USER, RegistryKey(section), key, *value)
                 : RegDeleteValue(HKEY_CURRENT_USER, RegistryKey(section), key);
}

// The files that a read tries in turn. A write goes to the first.
std::vector<std::string> IniFiles(short store)
{
    if (store == PrefStore::General) {
        const bool shared = PreferenceNumber(PrefStore::SystemFolder, "General", "Preferences Storage") == 1;
        store = shared ? PrefStore::SystemFolder : PrefStore::WorkingFolder;
    }
    std::vector<std::string> files;
    if (store == PrefStore::WorkingFolder)
        files.push_back(JoinPath(GetCurrentDirectory(), "KNWIN.INI"));
    if (store == PrefStore::WorkingFolder || store == PrefStore::SystemFolder)
        files.push_back(knPath::System("kn.ini").str());
    return files;
}

std::optional<std::string> ReadIni(short store, const char* section, const char* key, auto acceptable)
{
    if (!section || !key)
        return {};
    for (const std::string& file : IniFiles(store))
        if (auto text = GetPrivateProfileString(section, key, file); text && acceptable(*text))
            return text;
    return {};
}

// No text deletes the key.
bool WriteIni(short store, const char* section, const char* key, std::optional<std::string_view> text)
{
    const std::vector<std::string> files = IniFiles(store);
    return section && key && !files.empty() && WritePrivateProfileString(section, key, text, files.front());
}

bool IsDataLength(short length)
{
    return length >= 0 && length <= kMaxPreferenceSize;
}

} // namespace

std::optional<std::string> PreferenceText(short store, const char* section, const char* key)
{
    // A missing preference is no error, and must not hide one that is about to be reported.
    const KeepLastError keep;
    if (!InRegistry(store))
        return ReadIni(store, section, key,
                       [](std::string_view text) { return !text.empty() && text != kNone; });
    const std::optional<RegistryValue> value = ReadRegistry(store, section, key);
    return value ? std::optional<std::string>(TextOf(value->data)) : std::nullopt;
}

int32_t PreferenceNumber(short store, const char* section, const char* key)
{
    return ParseInt(PreferenceText(store, section, key).value_or(""));
}

bool PreferenceFlag(short store, const char* section, const char* key)
{
    return PreferenceText(store, section, key) == kYes;
}

bool PutPreferenceValue(short store, const char* section, const char* key, short type, x_value_def& value)
{
    if (type == PrefType::Number)
        FormatInto(value.alpha, "%.0f", std::fabs(std::round(value.num)));
    else if (type == PrefType::YesNo)
        CopyText(value.alpha, value.yes_no ? kYes : kNo);
    return xpref_put_string(store, section, key, std::string(TextOf(value.alpha)).c_str());
}

} // namespace kn

using namespace kn;

short xpref_get_string(short store, const char* section, const char* key, char* buffer, short size)
{
    if (!buffer || size <= 0)
        return false;
    const std::optional<std::string> text = PreferenceText(store, section, key);
    if (InRegistry(store) && (!text || std::ssize(*text) >= size))
        return false;
    CopyText({buffer, static_cast<size_t>(size)}, text.value_or(""));
    return text.has_value();
}

short xpref_put_string(short store, const char* section, const char* key, const char* text)
{
    if (InRegistry(store))
        return WriteRegistry(store, section, key,
                             text ? std::optional(RegistryValue{REG_SZ, text}) : std::nullopt);
    if (!text)
        return WriteIni(store, section, key, std::nullopt);
    return std::strlen(text) <= kMaxPreferenceSize && WriteIni(store, section, key, text);
}

short xpref_get_data(short store, const char* section, const char* key, void* buffer, short length)
{
    if (!section || !key || !buffer || !IsDataLength(length))
        return false;
    char* const bytes = static_cast<char*>(buffer);
    if (InRegistry(store)) {
        const std::optional<RegistryValue> value = ReadRegistry(store, section, key);
        if (!value || std::ssize(value->data) > length)
            return false;
        std::ranges::copy(value->data, bytes);
        return true;
    }
    const std::optional<std::string> text =
        ReadIni(store, section, key, [&](std::string_view found) { return std::ssize(found) == 2 * length; });
    std::ranges::copy(text ? Decode(*text) : std::string(length, '\0'), bytes);
    return text && length != 0;
}

short xpref_put_data(short store, const char* section, const char* key, const void* data, short length)
{
    if (!data)
        return !InRegistry(store) && WriteIni(store, section, key, std::nullopt);
    if (!IsDataLength(length))
        return false;
    const std::string bytes(static_cast<const char*>(data), length);
    return InRegistry(store) ? WriteRegistry(store, section, key, RegistryValue{REG_BINARY, bytes})
                             : WriteIni(store, section, key, Encode(bytes));
}

int32_t xpref_get_value(short store, const char* section, const char* key, short type, x_value_def* value)
{
    if (!xpref_get_string(store, section, key, value->alpha, sizeof value->alpha)) {
        *value = {};
        return 0;
    }
    switch (type) {
    case PrefType::Text: return static_cast<unsigned char>(value->alpha[0]);
    case PrefType::Number: return static_cast<int32_t>(value->num = ParseInt(value->alpha));
    case PrefType::YesNo: return value->yes_no = value->alpha == kYes;
    default: return 0;
    }
}

void xpref_put_value(short store, const char* section, const char* key, short type, x_value_def* value)
{
    kn::PutPreferenceValue(store, section, key, type, *value);
}

void xpref_get_values(short store, short count, const char* const* sections, const char* const* keys,
                      const short* types, x_value_def* values)
{
    for (short i = 0; i < count; ++i) {
        values[i] = {};
        xpref_get_value(store, sections[i], keys[i], types[i], &values[i]);
    }
}
