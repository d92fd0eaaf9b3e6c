/*
 * Splits preference text into its items, and fetches such text from the user's preferences.
 */
#include "appframe/frame/internal/split_list.h"

#include "base/preferences.h"
#include "platform/gui/classes.h"

std::vector<CString> kn_split_list(std::string_view text)
{
    constexpr std::string_view kSeparators = ", ";
    std::vector<CString> items;
    for (size_t at = 0; (at = text.find_first_not_of(kSeparators, at)) != text.npos;) {
        const bool quoted = text[at] == '"';
        at += quoted;
        const std::string_view item =
            text.substr(at, text.find_first_of(quoted ? "\"" : kSeparators, at) - at);
        if (item.empty())
            break;
        items.emplace_back(item);
        // Skips the item and the separator or closing quote behind it. After an unclosed quote the
        // item is the rest of the text, and the next search finds nothing.
        at += item.size() + 1;
    }
    return items;
}

std::vector<CString> kn::PreferenceList(const char* key, short longest)
{
    std::string text(longest + 1, '\0');
    xpref_get_string(PrefStore::User, AfxGetApp()->m_pszAppName, key, text.data(),
                     static_cast<short>(text.size()));
    return kn_split_list(text.c_str());
}
