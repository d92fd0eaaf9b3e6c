// The preference store: texts and small blocks of data, by store, section and key. Nothing is cached.
// Failures give 0 and are never shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct x_value_def;

namespace kn {

struct PrefStore {
    enum : short {
        User = 1,          // the user's registry
        General = 2,       // SystemFolder when "Preferences Storage" is 1 there, else WorkingFolder
        WorkingFolder = 3, // "KNWIN.INI" in the current folder; a miss is looked up in SystemFolder
        SystemFolder = 4,  // "kn.ini"
        Machine = 5,       // the machine's registry; read only
    };
};

struct PrefType {
    enum : short {
        Text = 0,   // the alpha part
        Number = 1, // num, rounded and stored without its sign
        YesNo = 2,  // yes_no; only "YES" is yes
    };
};

// The most characters of a text in an INI file, and the most bytes of data.
inline constexpr short kMaxPreferenceSize = 512;

// In an INI file an empty text counts as missing.
std::optional<std::string> PreferenceText(short store, const char* section, const char* key);
// 0 and false when missing.
int32_t PreferenceNumber(short store, const char* section, const char* key);
bool PreferenceFlag(short store, const char* section, const char* key);
// As xpref_put_value; false when the value could not be stored.
bool PutPreferenceValue(short store, const char* section, const char* key, short type, x_value_def& value);

} // namespace kn

// From an INI file the text is cut to fit, and a miss clears the buffer. In the registry a text that does
// not fit is a miss, and a miss leaves the buffer alone.
short xpref_get_string(short store, const char* section, const char* key, char* buffer, short size);
// A null text deletes the value.
short xpref_put_string(short store, const char* section, const char* key, const char* text);

// An INI file must hold exactly that many bytes; the registry may hold fewer.
short xpref_get_data(short store, const char* section, const char* key, void* buffer, short length);
// Null data deletes the key of an INI file.
short xpref_put_data(short store, const char* section, const char* key, const void* data, short length);

// Gives the text's first character, the number, or 1 for yes. A miss clears the record and gives 0.
int32_t xpref_get_value(short store, const char* section, const char* key, short type, x_value_def* value);
// Leaves the text that it wrote in the alpha part.
void xpref_put_value(short store, const char* section, const char* key, short type, x_value_def* value);
void xpref_get_values(short store, short count, const char* const* sections, const char* const* keys,
                      const short* types, x_value_def* values);
