// The "KNIO" semaphore, which the xio_ calls hold around their work, and its guard for the folders of kncore
// that call the single-file layer or the record manager directly.
#pragma once

#include "base/semaphore.h"

namespace kn::datafile {
// From xio_initialize to xio_terminate.
extern knSemaphore* ioSemaphore;
} // namespace kn::datafile

// Holds the "KNIO" semaphore for a scope. Whoever calls the single-file layer or the record manager on a
// file needs it, since all files share one buffer pool. It nests. Inline, for every xio_ call on a record
// takes it.
class knioGuard {
public:
    explicit knioGuard(bool wanted = true)
        : held_(wanted && kn::datafile::ioSemaphore && kn::datafile::ioSemaphore->Request())
    {}
    knioGuard(const knioGuard&) = delete;
    knioGuard& operator=(const knioGuard&) = delete;
    ~knioGuard()
    {
        if (held_ && kn::datafile::ioSemaphore)
            kn::datafile::ioSemaphore->Release();
    }

private:
    bool held_;
};
