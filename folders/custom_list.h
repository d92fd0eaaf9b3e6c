// Editing a custom list: the values that a company keeps for one key kind, with a default, stored in its
// control file. The application that owns the kind may take part through two functions of its library
// "<code>COMMON": "<code>_<kind>_pre_edit_clist", which may refuse the editor or set limits and required
// values before it opens, and "<code>_<kind>_is_valid_clist", which checks the list on OK. Both take the
// record below and answer a byte, 0 refusing; the library is built with the compiler of this one.
#pragma once

#include "folders/field_table.h"
#include "platform/sys/text.h"

struct clEditParam {
    cListContainer list;      // the default first
    short maximum_items;      // 0: no limit but the editor's own
    CString text;             // not read
    CString required;         // values that cannot be changed or deleted, as a stored list is written
    CString required_message; // shown instead of the editor's own
};

class clValidateParam {
public:
    virtual ~clValidateParam() = default;

    cListContainer before; // the default first
    cListContainer after;
};

using xcl_pre_edit_hook = unsigned char (*)(clEditParam* parameters);
using xcl_validate_hook = unsigned char (*)(clValidateParam* parameters);

// The list of key kind `kind`; the application code names the library, and may be null or empty.
void xcl_edit_custom_list(short kind, const char* application);
// The list is replaced only when the user confirms and the checks pass.
void xcl_run_custom_list_dialog(const char* caption, short width, cListContainer* list,
                                const char* application, short kind);
