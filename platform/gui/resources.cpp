/*
 * Keeps one table for the whole process in which resource objects are found by type and by number
 * or name. Each ResourceEntry enters itself when it is constructed and leaves when it is
 * destroyed, and lookups take the same mutex. The table holds bare pointers, so what a lookup
 * returns is valid only while the declaring object lives. The Load functions search through
 * FindResource and turn a miss into an empty string or null.
 */
#include "platform/gui/resources.h"

#include "platform/sys/text.h"

#include <map>
#include <mutex>
#include <tuple>

namespace kn::gui {

namespace {

// An entry tells its module by where it lies.
struct Table {
    std::mutex mutex;
    using Key = std::tuple<std::type_index, uint32_t, std::string>;
    // A multimap, because several modules may use the same key. Equal keys stay in the order in
    // which they were entered.
    std::multimap<Key, const ResourceEntry*> entries;
};

Table& TheTable()
{
    // Made on first use, so static objects can register in whatever order they are constructed. It
    // is never deleted, because their destructors still need it while the program exits.
    static Table& table = *new Table;
    return table;
}

const ResourceEntry* FindEntry(const Table::Key& key, HMODULE module)
{
    const HMODULE preferred = module ? module : GetModuleHandle();
    const std::lock_guard lock(TheTable().mutex);
    const auto [first, end] = TheTable().entries.equal_range(key);
    for (auto entry = first; entry != end; ++entry)
        if (ModuleOf(entry->second) == preferred)
            return entry->second;
    // A given module must match exactly. Without one the program's own entry is preferred, and
    // failing that the first one entered is returned.
    return module || first == end ? nullptr : first->second;
}

} // namespace

ResourceEntry::ResourceEntry(std::type_index type, uint32_t id) : type_(type), id_(id)
{
    const std::lock_guard lock(TheTable().mutex);
    TheTable().entries.emplace(Table::Key(type, id, ""), this);
}

ResourceEntry::ResourceEntry(std::type_index type, std::string_view name)
    : type_(type), id_(0), name_(ToUpper(name))
{
    const std::lock_guard lock(TheTable().mutex);
    TheTable().entries.emplace(Table::Key(type, 0, name_), this);
}

ResourceEntry::~ResourceEntry()
{
    const std::lock_guard lock(TheTable().mutex);
    auto& entries = TheTable().entries;
    auto entry = entries.lower_bound({type_, id_, name_});
    // Other modules' entries may share the key, so the walk goes on to this very object. It needs
    // no end check, since the constructor entered it under the same key.
    while (entry->second != this)
        ++entry;
    entries.erase(entry);
}

const ResourceEntry* ResourceEntry::Find(std::type_index type, uint32_t id, HMODULE module)
{
    return FindEntry({type, id, ""}, module);
}

const ResourceEntry* ResourceEntry::Find(std::type_index type, std::string_view name, HMODULE module)
{
    // An empty name would make the same key as number 0 and find that resource instead.
    return name.empty() ? nullptr : FindEntry({type, 0, ToUpper(name)}, module);
}

} // namespace kn::gui

std::string LoadString(uint32_t id, HMODULE module)
{
    const auto* const found = FindResource<StringResource>(id, module);
    return found ? found->text : "";
}

HBITMAP LoadBitmap(uint32_t id, HMODULE module)
{
    const auto* const found = FindResource<BitmapResource>(id, module);
    return found ? found->Handle() : nullptr;
}

HBITMAP LoadBitmap(std::string_view name, HMODULE module)
{
    const auto* const found = FindResource<BitmapResource>(name, module);
    return found ? found->Handle() : nullptr;
}

HICON LoadIcon(uint32_t id, HMODULE module)
{
    const auto* const found = FindResource<IconResource>(id, module);
    return found ? found->Handle() : nullptr;
}
