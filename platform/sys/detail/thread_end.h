// What the platform does for a thread or a process that ends.
#pragma once

namespace kn::sys {

// Frees the named mutexes that the calling thread owns.
void AbandonMutexes();
// Removes the files of the named mutexes that only this process has open.
void RemoveMutexFiles();

} // namespace kn::sys
