// What the platform does for a thread that ends.
#pragma once

namespace kn::sys {

// Frees the named mutexes that the calling thread owns.
void AbandonMutexes();

} // namespace kn::sys
