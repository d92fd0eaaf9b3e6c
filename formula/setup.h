// The formula setup window, where public formulas are written, changed and copied.
#pragma once

#include "formula/definitions.h"

#include <cstdint>

struct xf_setup_def {
    short task_group; // the owning task is group * 1000 + option
    short task_option;
    short owner_window; // told of changes; 0 for none
    short text_attribute;
    short entry_count;
    xf_group_def* entries; // the data files offered; none offers the application's
    char application[4];   // whose files are offered; empty for the running one
    void (*custom_item)(const char* item, char* description, int32_t data);
    int32_t custom_data;
};

// Starts the owning task and opens the window, and returns at once.
void xf_formula_setup(xf_setup_def* setup);
