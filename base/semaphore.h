// Named mutexes in a table of 20 slots. A holder may request one again, and one whose holder has ended is
// free. A full table, or a slot outside 1 to 20, is fatal. Any thread may call these.
#pragma once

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

    // Fatal when the status is Failed.
    bool Request();
    bool Release();
    knsemStatus::Status Status() const { return status_; }

private:
    struct Slot;

    std::shared_ptr<const Slot> slot_;
    std::atomic<knsemStatus::Status> status_;
};
