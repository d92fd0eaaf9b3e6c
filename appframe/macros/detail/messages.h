// The fatal messages of the macro layer, and whether a task records into a step in the background.
#pragma once

#include "resources/messages/macros.h"

namespace kn::macros {

// Whether the task, or a task id of 0, records its answers into the current step while the macro status
// alone would not let it.
bool MayRunInBackground(short task);

} // namespace kn::macros
