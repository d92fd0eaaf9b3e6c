// The conversion of a queue of the previous generation, which the upgrade of files asks for through
// kn::check::ConvertQueue (filecheck/internal/hooks.h).
#pragma once

#include "filecheck/event.h"

namespace kn::composition::macros {

struct QueueResult {
    enum : short {
        Converted = 0, // perhaps with no step converted
        FileError = 1,
        NotConvertible = 3, // the name, or no step converted and no map there
        Missing = 4,        // the queue, or a macro of its name is there already
        DiskFull = 5,
        InUse = 7,
        Damaged = 14, // something missing, or a converted step too long
        Incompatible = 15,
    };
};

} // namespace kn::composition::macros

// Turns a queue into a macro of the same name with the extension ".MAC", of an older version that is
// converted when it is first opened. Every line of the report goes to the sink as a free-text event. A
// kn::composition::macros::QueueResult; on Converted the caller puts the queue away.
short xm_convert_queue(const char* path, const knCkRbldSink& sink);
