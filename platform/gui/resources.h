// Resources by number: strings, pictures, menus, dialog templates. A module declares its own as static
// objects,
//
//     const Resource<StringResource> kReady(57345, {"Ready"});
//     const Resource<BitmapResource> kUp("MOVEUP", {{kUpArrow}});
//
// and they are found by their type and number, or name without regard to case, those of the program before
// those of a library.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/sys/processes.h"

#include <typeindex>

namespace kn::gui {

class ResourceEntry {
public:
    ResourceEntry(const ResourceEntry&) = delete;
    // Any module for null.
    static const ResourceEntry* Find(std::type_index type, uint32_t id, HMODULE module);
    static const ResourceEntry* Find(std::type_index type, std::string_view name, HMODULE module);

protected:
    ResourceEntry(std::type_index type, uint32_t id);
    ResourceEntry(std::type_index type, std::string_view name);
    ~ResourceEntry();

private:
    std::type_index type_;
    uint32_t id_;
    std::string name_; // in capitals; empty for a number
};

} // namespace kn::gui

template <class Value>
class Resource : public kn::gui::ResourceEntry {
public:
    Resource(uint32_t id, Value contents) : ResourceEntry(typeid(Value), id), value(std::move(contents)) {}
    Resource(const char* name, Value contents)
        : ResourceEntry(typeid(Value), name), value(std::move(contents))
    {}

    const Value value;
};

// Null when there is none. With a module, only that one's count.
template <class Value>
const Value* FindResource(uint32_t id, HMODULE module = nullptr)
{
    const auto* const entry =
        static_cast<const Resource<Value>*>(kn::gui::ResourceEntry::Find(typeid(Value), id, module));
    return entry ? &entry->value : nullptr;
}

template <class Value>
const Value* FindResource(std::string_view name, HMODULE module = nullptr)
{
    const auto* const entry =
        static_cast<const Resource<Value>*>(kn::gui::ResourceEntry::Find(typeid(Value), name, module));
    return entry ? &entry->value : nullptr;
}

struct StringResource {
    const char* text;
};

// The lines of an XPM picture, which is made on first use.
struct PictureResource {
    std::span<const char* const> xpm;
    mutable HBITMAP made = nullptr;

    HBITMAP Handle() const { return made ? made : made = CreatePicture(xpm); }
};

struct BitmapResource : PictureResource {};
struct IconResource : PictureResource {};
struct CursorResource : PictureResource {
    POINT hotSpot;
};

// Empty or null when there is none.
std::string LoadString(uint32_t id, HMODULE module = nullptr);
HBITMAP LoadBitmap(uint32_t id, HMODULE module = nullptr);
HBITMAP LoadBitmap(std::string_view name, HMODULE module = nullptr);
HICON LoadIcon(uint32_t id, HMODULE module = nullptr);
