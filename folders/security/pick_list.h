// Letting the user choose the group or operator to which something is restricted.
#pragma once

#include "folders/security/operator.h"

struct xw_read_def;

struct xs_select_def {
    short owner; // the task whose name the window bears
    short rows;
    short columns;
    short relative_window; // these five place it, as in xw_wind_def
    short vertical_placement;
    short horizontal_placement;
    short half_row_offset;
    short half_column_offset;
    short own_window; // otherwise the list is field 1 of the active window
    short include_groups;
    short include_operators;
    char id[kn::kLongestSecurityName + 1]; // the present choice, and then the new one
    char description[kn::kLongestSecurityDescription + 1];
};

// 1 when something was chosen. A restricted operator is offered only itself and its groups. The read, which
// is optional, tells what ended the choosing.
short xs_select_access(xs_select_def* definition, xw_read_def* read);
