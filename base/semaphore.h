// Named mutexes in a table of 20 slots. A holder may request one again, and one whose holder has ended is
// free. A full table, or a slot outside 1 to 20, is fatal. Any thread may call these.
#pragma once

#include "platform/sys/mutexes.h"

#include <atomic>
#include <memory>

// The slot, or 0. With `processUnique` the name means this process's own mutex. Neither takes the mutex.
short x_create_sem(const char* name, short processUnique);
short x_open_sem(const char* name, short processUnique);
// Waits without limit. Each gives 1 on success.
short x_request_sem(short slot);
short x_clear_sem(short slot);
short x_close_sem(short slot);

struct knsemStatus {
    enum Status { Free = 0, Failed = 1, Held = 2 };
};

// Copies share the slot, and the last of them closes it, without releasing it first.
class knSemaphore {
public:
    enum CreateOption { Create = 0, OpenExisting = 1 };
    enum UniqueOption { ProcessUnique = 0, Shared = 1 };

    explicit knSemaphore(const char* name = nullptr, CreateOption create = OpenExisting,
                         UniqueOption unique = ProcessUnique);
    knSemaphore(const knSemaphore& other) { *this = other; }
    knSemaphore& operator=(const knSemaphore& other);

    // Fatal when the status is Failed. Inline, for the data-file layer takes and gives its semaphore on each
    // of its calls: one the thread takes uncontended, or holds already, costs no call.
    bool Request()
    {
        if (!(slot_->mutex ? slot_->mutex.Wait(INFINITE) != WAIT_FAILED : x_request_sem(slot_->number)))
            return false;
        status_.store(knsemStatus::Held, std::memory_order_relaxed);
        return true;
    }

    bool Release()
    {
        if (!(slot_->mutex ? slot_->mutex.Release() : x_clear_sem(slot_->number)))
            return false;
        status_.store(knsemStatus::Free, std::memory_order_relaxed);
        return true;
    }

    knsemStatus::Status Status() const { return status_; }

private:
    // The slot's mutex is looked up once, when the slot is had.
    struct Slot {
        explicit Slot(short number);
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot();

        short number;
        kn::ResolvedMutex mutex;
    };

    std::shared_ptr<const Slot> slot_;
    std::atomic<knsemStatus::Status> status_;
};
