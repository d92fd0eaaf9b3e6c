#include "platform/gui/resources.h"

#include <map>
#include <mutex>

namespace kn::gui {

namespace {

// An entry tells its module by where it lies.
struct Table {
    std::mutex mutex;
    std::multimap<std::pair<std::type_index, uint32_t>, const ResourceEntry*> entries;
};

Table& TheTable()
{
    static Table& table = *new Table;
    return table;
}

} // namespace

ResourceEntry::ResourceEntry(std::type_index type, uint32_t id) : type_(type), id_(id)
{
    const std::lock_guard lock(TheTable().mutex);
    TheTable().entries.emplace(std::pair(type, id), this);
}

ResourceEntry::~ResourceEntry()
{
    const std::lock_guard lock(TheTable().mutex);
    auto& entries = TheTable().entries;
    auto entry = entries.lower_bound({type_, id_});
    while (entry->second != this)
        ++entry;
    entries.erase(entry);
}

const ResourceEntry* ResourceEntry::Find(std::type_index type, uint32_t id, HMODULE module)
{
    const HMODULE preferred = module ? module : GetModuleHandle();
    const std::lock_guard lock(TheTable().mutex);
    const auto [first, end] = TheTable().entries.equal_range({type, id});
    for (auto entry = first; entry != end; ++entry)
        if (ModuleOf(entry->second) == preferred)
            return entry->second;
    return module || first == end ? nullptr : first->second;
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

HICON LoadIcon(uint32_t id, HMODULE module)
{
    const auto* const found = FindResource<IconResource>(id, module);
    return found ? found->Handle() : nullptr;
}
