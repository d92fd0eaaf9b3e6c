// Formulas by name. One whose name begins with two capitals and a blank lives in the formula file of that
// application, any other in the public file. Failures are told by kn::FormulaStatus, and never shown unasked.
#pragma once

#include "formula/formula.h"
#include "platform/sys/files.h"

// With those that it uses; 0 when it cannot be read. The request may be null; its `formula` is filled in.
short xf_load_formula(const char* name, xf_put_file_def* request);
// Formula 0 stands for the last operation.
short xf_status(short formula);
void xf_error(short formula);
short xf_last_status();
void xf_set_last_status(short status);

// A new formula, or one that is there already, in the public file. They answer a status.
// When someone else has saved it meanwhile the user is asked, and declining counts as success.
short xf_save_formula(short formula);
short xf_rep_formula(short formula);

// In the caller's own file, at its position. They answer the bytes written and the new formula, or 0.
int32_t xf_wr_formula(HANDLE file, short formula);
short xf_rd_formula(HANDLE file, xf_put_file_def* request);

short xf_copy_formula(short formula);
// Under a new name, unless that is null.
short xf_duplicate_formula(short formula, const char* name);

// Answers the caller's formula of that name, or 0.
using xf_local_fn = short (*)(const char* name, void* user);
// Gives the formula fresh copies of the design formulas that it uses.
void xf_put_local_formulas(short formula, xf_local_fn find, void* user);
// Whether it is, or uses, a formula of that name that is (or is not) a design formula.
short xf_formula_called(short formula, const char* name, short design);

// At the application's end.
void xf_term_formulas();

// Listing a formula file, in the order of the names. There can be 20 listings at a time.

struct xf_find_def {
    char application[4]; // empty for the public file
    short list_all;      // ignores the rest
    short file_count;
    xf_group_def* files; // only formulas that need no others; missing file codes are filled in
    short include_accumulating;
    short filter_type;
    short type;
};

// 0 when there is nothing to list.
short xf_init_formula_find(xf_find_def* wanted);
// Fills in the application, name, type, primary reference and levels. 0 ends the listing.
short xf_find_formula(short listing, xf_formula_def* definition);
// The next reference of the formula that was found last; 0 when there is none.
short xf_find_formula_file(short listing, xf_group_def* reference);
void xf_term_formula_find(short listing);

// The formula files themselves. These answer 1 or 0.

// The arguments are those of CreateFile, and so is the answer. The public file has the empty code.
HANDLE xf_open_formula_file(const char* application, DWORD access, DWORD share, DWORD disposition);
// Adds or replaces; for INVALID_HANDLE_VALUE, in the file that the formula's name leads to.
short xf_store_formula(HANDLE file, short formula);
// For INVALID_HANDLE_VALUE, in the public file.
short xf_formula_exists(HANDLE file, const char* name);
short xf_delete_formula(const char* name);
