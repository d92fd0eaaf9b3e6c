// The callback of the record manager's long passes (the check, the rebuild and the recovery of a file). The
// file check hands it on, and needs no more of the control block than its name for that.
#pragma once

#include <cstdint>

struct ixf_control_block;

// Called by the long passes for every block that they take up; the count starts at 0.
using ixf_progress_fn = void (*)(ixf_control_block* cb, int32_t count, intptr_t data);
