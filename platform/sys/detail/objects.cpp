/*
 * Maps handles to shared objects in one table for the process. AddObject files an object,
 * FindObject lends it and CloseHandle takes it out. The mutex covers the table alone, so a long
 * Wait does not hold up other handles, and the waiter's shared pointer keeps the object alive if
 * its handle is closed meanwhile.
 */
#include "platform/sys/detail/objects.h"

#include <mutex>
#include <unordered_map>

namespace kn::sys {

namespace {

struct ObjectTable {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<Object>> objects;
    // Counted up before use, so handles start at 1 and a closed one is not given out again.
    uint64_t lastHandle = 0;
};

std::shared_ptr<Object> RemoveObject(HANDLE handle)
{
    auto& table = Immortal<ObjectTable>();
    const std::lock_guard lock(table.mutex);
    // Of two threads that close the same handle, only one gets the object.
    auto node = table.objects.extract(handle);
    return node ? std::move(node.mapped()) : nullptr;
}

} // namespace

DWORD Object::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE AddObject(std::shared_ptr<Object> object)
{
    auto& table = Immortal<ObjectTable>();
    const std::lock_guard lock(table.mutex);
    const HANDLE handle{++table.lastHandle};
    table.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<Object> FindObject(HANDLE handle)
{
    auto& table = Immortal<ObjectTable>();
    const std::lock_guard lock(table.mutex);
    if (const auto found = table.objects.find(handle); found != table.objects.end())
        return found->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

} // namespace kn::sys

bool CloseHandle(HANDLE handle)
{
    if (const auto object = kn::sys::RemoveObject(handle))
        return object->Close();
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    const auto object = kn::sys::FindObject(handle);
    return object ? object->Wait(milliseconds) : WAIT_FAILED;
}
