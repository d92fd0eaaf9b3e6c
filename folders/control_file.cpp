/*
 * Keeps one company's settings as small unsorted tables that are searched from the front. Each
 * lookup, replacement and removal pairs a table with a matcher that holds the key, and replacing
 * goes through Put, which keeps one entry for a key. Records from callers are copied and their
 * texts terminated before they are matched or stored. Changes stay in memory until the object is
 * written to a file.
 */
#include "folders/control.h"

#include "base/path.h"

using namespace kn;

namespace {

// The pointer leads into the vector, so the next addition to or removal from that table can
// invalidate it.
template <class Entry, class Matches>
const Entry* Find(const std::vector<Entry>& table, Matches matches)
{
    const auto found = std::ranges::find_if(table, matches);
    return found != table.end() ? &*found : nullptr;
}

// A replaced entry keeps its place in the table; a new one goes to the end.
template <class Entry, class Matches>
void Put(std::vector<Entry>& table, Matches matches, const Entry& entry)
{
    if (const auto found = std::ranges::find_if(table, matches); found != table.end())
        *found = entry;
    else
        table.push_back(entry);
}

template <size_t size>
void Terminate(char (&text)[size])
{
    CopyText(text, TextOf(text));
}

auto OfKind(std::string_view kind)
{
    return [=](const xc_file_def& entry) { return EqualNoCase(TextOf(entry.kind), kind); };
}

// The matcher holds views, not copies: the texts must outlive the search and must not lie in the
// table being changed.
auto Between(std::string_view application, std::string_view target)
{
    return [=](const xc_interface_def& entry) {
        return EqualNoCase(TextOf(entry.application), application) &&
               EqualNoCase(TextOf(entry.target), target);
    };
}

// The entry's type is left to the compiler because Section is private to knControlFile and cannot
// be named here. OfKey does the same for AltKey.
auto OfSection(short field, short section)
{
    return [=](const auto& entry) { return entry.field == field && entry.section == section; };
}

auto OfKey(const char* code, short key)
{
    return [=](const auto& entry) {
        return entry.key == key && EqualNoCase(TextOf(entry.code), TextOrEmpty(code));
    };
}

} // namespace

void knControlFile::Reset()
{
    *this = {};
    // A new file differs from a default-constructed object, which has 0 here and no locations at
    // all.
    record_.folder_setting = 1;
    xc_file_def miscellaneous{"prx"};
    CopyText(miscellaneous.directory, knPath::Miscellaneous());
    locations_.push_back(miscellaneous);
}

const xc_file_def* knControlFile::FindLocation(std::string_view kind) const
{
    return Find(locations_, OfKind(kind));
}

void knControlFile::PutLocation(const xc_file_def& location)
{
    // The copy also lets a caller pass back an entry that FindLocation returned, since the key
    // then no longer lies in the table.
    xc_file_def entry = location;
    Terminate(entry.kind);
    Terminate(entry.directory);
    if (entry.directory[0] != '\0' || entry.may_be_named)
        Put(locations_, OfKind(entry.kind), entry);
    else
        std::erase_if(locations_, OfKind(entry.kind));
}

void knControlFile::GetSectionDef(short field, short section, xc_section_def* definition) const
{
    const Section* const found = Find(sections_, OfSection(field, section));
    *definition = found ? found->definition : xc_section_def{};
}

void knControlFile::PutSectionDef(short field, short section, const xc_section_def* definition)
{
    const bool isBlank = !definition || (definition->description[0] == '\0' && definition->width == 0);
    // A null definition returns here whether or not anything was erased, so the dereference below
    // is never reached with one.
    if (isBlank && (std::erase_if(sections_, OfSection(field, section)) != 0 || !definition))
        return;
    Section entry{field, section, *definition};
    Terminate(entry.definition.description);
    Put(sections_, OfSection(field, section), entry);
}

// With an empty target this finds the application's own posting setting.
const xc_interface_def* knControlFile::FindInterface(std::string_view application,
                                                     std::string_view target) const
{
    return Find(interfaces_, Between(application, target));
}

void knControlFile::PutInterface(const xc_interface_def& interface)
{
    xc_interface_def entry = interface;
    Terminate(entry.application);
    Terminate(entry.target);
    Put(interfaces_, Between(entry.application, entry.target), entry);
}

void knControlFile::RemoveInterface(std::string_view application, std::string_view target)
{
    std::erase_if(interfaces_, Between(application, target));
}

bool knControlFile::AltKeyActive(const char* code, short key) const
{
    return Find(altKeys_, OfKey(code, key));
}

// Being in the table is what makes a key active; there is no flag. Activating twice adds one
// entry, and deactivating a key that is not there does nothing.
void knControlFile::SetAltKeyActive(const char* code, short key, bool active)
{
    AltKey entry{.key = key};
    CopyText(entry.code, TextOrEmpty(code));
    if (!active)
        std::erase_if(altKeys_, OfKey(entry.code, key));
    else if (!AltKeyActive(entry.code, key))
        altKeys_.push_back(entry);
}

// A missing list reads as an empty text, the same text that removes one in PutCustomList.
void knControlFile::GetCustomList(short number, CString& text) const
{
    const auto found = customLists_.find(number);
    text = found != customLists_.end() ? found->second : "";
}

void knControlFile::PutCustomList(short number, const CString& text)
{
    if (text.IsEmpty())
        customLists_.erase(number);
    else
        customLists_[number] = text.c_str();
}
