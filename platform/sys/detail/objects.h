// What a HANDLE leads to.
#pragma once

#include "platform/sys/errors.h"

#include <memory>
#include <typeinfo>

namespace kn::sys {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    virtual bool Close() { return true; }
    virtual DWORD Wait(DWORD milliseconds);
};

HANDLE AddObject(std::shared_ptr<Object> object);
// Null, with the last error set, for a handle that is not open.
std::shared_ptr<Object> FindObject(HANDLE handle);

template <class Kind>
std::shared_ptr<Kind> FindObject(HANDLE handle)
{
    std::shared_ptr<Object> object = FindObject(handle);
    if (const Object* found = object.get(); found && typeid(*found) == typeid(Kind))
        return std::static_pointer_cast<Kind>(std::move(object));
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// The layer's state is never destroyed: static objects above it still use it while the process ends.
template <class State>
State& Immortal()
{
    static State* const state = new State;
    return *state;
}

} // namespace kn::sys
