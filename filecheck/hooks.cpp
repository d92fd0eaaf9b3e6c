#include "filecheck/internal/hooks.h"

#include "datafile/status.h"

namespace kn::check {

// Without the composition's macro conversions a queue of the previous generation cannot be read: the
// upgrade reports it so and leaves it as it is.
constinit CompositionHooks compositionHooks = {
    .convertQueue = [](const char*, const knCkRbldSink&) -> short { return Status::Incompatible; },
};

} // namespace kn::check
