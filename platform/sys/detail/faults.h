// The one seam through which tests make the disk misbehave. Every read, write, flush and rename of
// the platform layer passes it.
#pragma once

#include "platform/sys/errors.h"

namespace kn {

enum class DiskOperation {
    Read,
    Write, // also a change of size
    Flush,
    Rename,
};

enum class FaultEffect {
    FailOnce,    // that one operation fails, having done nothing
    FailFromOn,  // it and all later ones of its kind fail
    FailHalfway, // a write stores the first half of its bytes and fails
    Kill,        // the process is killed just before it
    Skip,        // from it on, flushes answer success without reaching the disk: for tests whose files need
                 // not outlive a power cut
};

// Makes the n-th operation of a kind from now on, counting from 1, go wrong until the end of the scope.
// One fault can be armed at a time.
class ScopedFault {
public:
    ScopedFault(DiskOperation operation, int n, FaultEffect effect = FaultEffect::FailOnce,
                DWORD error = ERROR_DISK_FULL);
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
    ~ScopedFault();

    // False when there were fewer than n operations: a loop over n has then tried them all.
    bool Struck() const;
    // The operations of its kind so far.
    int Count() const;
};

} // namespace kn
