/*
 * Hands out named mutexes as slot numbers, on which the x_ functions work. TakeSlot opens the
 * mutex and claims a free entry; x_close_sem empties it again. knSemaphore keeps its number in a
 * shared Slot, which closes it on destruction. Number 0 stands for a failed open and must never
 * index the table.
 */
#include "base/semaphore.h"

#include "base/errors.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "resources/messages/base.h"

namespace {

constexpr short kSlots = 20;

// Atomic, not locked: every call of the data-file layer comes through here, from any thread. That is why
// it is not a kn::HandleTable.
std::atomic<HANDLE> slots[kSlots];

short TakeSlot(HANDLE (*open)(std::string_view, kn::MutexScope), const char* name, bool processUnique)
{
    // In process 412 the name "db" becomes "412db".
    const std::string prefix = processUnique ? std::to_string(GetCurrentProcessId()) : "";
    const HANDLE mutex = open(prefix + std::string(kn::TextOrEmpty(name)),
                              processUnique ? kn::MutexScope::Process : kn::MutexScope::Machine);
    if (mutex == INVALID_HANDLE_VALUE)
        return 0;
    // The exchange lets only one thread claim an entry. `empty` is set anew on each pass, because
    // a failed exchange overwrites it.
    for (short slot = 1; slot <= kSlots; ++slot)
        if (HANDLE empty = INVALID_HANDLE_VALUE; slots[slot - 1].compare_exchange_strong(empty, mutex))
            return slot;
    CloseHandle(mutex);
    kn::Fatal(kn::base::Fault::BadSemaphore);
    return 0;
}

bool Check(short slot)
{
    const bool valid = slot >= 1 && slot <= kSlots;
    if (!valid)
        kn::Fatal(kn::base::Fault::BadSemaphore);
    return valid;
}

} // namespace

short x_create_sem(const char* name, short processUnique)
{
    return TakeSlot(CreateMutex, name, processUnique);
}

short x_open_sem(const char* name, short processUnique)
{
    return TakeSlot(OpenMutex, name, processUnique);
}

short x_request_sem(short slot)
{
    return Check(slot) && WaitForSingleObject(slots[slot - 1], INFINITE) != WAIT_FAILED;
}

short x_clear_sem(short slot)
{
    return Check(slot) && ReleaseMutex(slots[slot - 1]);
}

short x_close_sem(short slot)
{
    // The entry is emptied in one step before the handle is closed, so two threads closing one
    // slot cannot both get its handle.
    return Check(slot) && CloseHandle(slots[slot - 1].exchange(INVALID_HANDLE_VALUE));
}

knSemaphore::Slot::Slot(short number)
    : number(number), mutex(number != 0 ? kn::ResolvedMutex(slots[number - 1]) : kn::ResolvedMutex())
{}

knSemaphore::Slot::~Slot()
{
    // A failed open has nothing to close, and x_close_sem(0) would be fatal.
    if (number != 0)
        x_close_sem(number);
}

// `status_` is worked out from `slot_`, so `slot_` must stay declared before it.
knSemaphore::knSemaphore(const char* name, CreateOption create, UniqueOption unique)
    : slot_(std::make_shared<const Slot>(
          (create == Create ? x_create_sem : x_open_sem)(name, unique == ProcessUnique))),
      status_(slot_->number != 0 ? knsemStatus::Free : knsemStatus::Failed)
{}

knSemaphore& knSemaphore::operator=(const knSemaphore& other)
{
    slot_ = other.slot_;
    // A snapshot: a later request through one copy does not show in the status of the other.
    status_ = other.Status();
    return *this;
}
