// Loaded formulas: what they are and what they come to, formulas by name, and the totals of their
// accumulation functions.
//
// In this order: formulas; formulas by name; totals.
#pragma once

#include "formula/definitions.h"
#include "platform/sys/files.h"

// --- Formulas ----------------------------------------------------------------------------------------------
// Loaded formulas: what they are, and what they come to. docs/formulas.md describes the language.
//
// Load one (Formulas by name, below), bind it to the open data files, evaluate it for each record, free it.
// A bad handle is fatal. Formulas may be used on any thread, but by one thread at a time.

struct xs_init_def;

struct xf_put_file_def {
    short formula;
    short file_count;
    xf_group_def* files;     // the open files, and the item groups that the caller supplies
    const xs_init_def* sort; // when the records are read in its order
    // Or else, for each accumulation level, the key they are read by. Null: a break groups the records that
    // agree on the record's fields from its first up to the break, in the primary key's order.
    const short* keys;
    bool may_open; // the user may be asked for a file that is not on offer
    short task;    // that owns such files
};

// Binds the formula and those that it uses. Answers its new status, a kn::FormulaStatus.
short xf_put_file_info(xf_put_file_def* request);

// For the current records. The callbacks may be null; the data callback is called before any field of a
// record is read, so that the caller can make the right one current, by LOOKUP too whether or not it found
// one. With `round`, a number comes in units of the formula's last decimal. A long text belongs to the
// formula until its next evaluation. A formula whose status is not Ok leaves the result alone, and makes that
// the last status.
void xf_eval_formula(short formula, xf_data_fn data, xf_item_fn item, void* user, x_value_def* result,
                     short round);

// To units of that decimal place, rounded half away from zero; with negative places, back from them.
void xf_adjust_number(double* value, short places);

void xf_get_formula_def(short formula, xf_formula_def* definition);
// References count from 1.
void xf_get_group_def(short formula, short reference, xf_group_def* definition);

// The text, which belongs to the formula; null until its files are bound. With `qualified`, each name
// is followed by where it comes from.
const char* xf_get_formula_text(short formula, short qualified);

// The application items count from 1, through the formula and then those that it uses. All zero past the
// last.
void xf_get_item_def(short formula, short number, xf_item_def* item);
void xf_chg_item_desc(short formula, const xf_item_def* item);

// Frees those that it uses too, and closes the files that were opened for it alone.
void xf_free_formula(short formula);

// --- Formulas by name --------------------------------------------------------------------------------------
// Formulas by name. One whose name begins with two capitals and a blank lives in the formula file of that
// application, any other in the public file. Failures are told by kn::FormulaStatus, and never shown unasked.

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

// --- Totals ------------------------------------------------------------------------------------------------
// Totals over many records. A formula's accumulation functions fall into levels, numbered from 1: one
// for each record type and break. Evaluating the formula gives what they have gathered.
//
// Either the caller reads the records and adds each with xf_accum_level, clearing a level with
// xf_clr_accum_level whenever its break (xf_get_accum_level) changes: xf_accum_level only adds, so without
// that an ASUM by customer runs on over every customer. Or it calls xf_accum_multiple for each record of its
// own loop, which reads the whole group whenever a new one has begun.

struct xf_accum_level_info {
    short reference; // from 1
    short formula;   // whose value is the break
    char field[8];   // or the field that is
    short key_part;
};

struct xf_accum_def {
    short formula; // for xf_accum_formula
    short conditions;
    short sort;
    short ranges;
};

// A level that the formula does not have is fatal.
void xf_get_accum_level(short formula, short level, xf_accum_level_info* info);
void xf_clr_accum_level(short formula, short level);
void xf_accum_level(short formula, short level, xf_data_fn data, xf_item_fn item, void* user);

// 0 when none of the bound formulas accumulates. Levels that they have in common are read once. Each is
// read again at the first record, as a printout starts: what the last one gathered is not taken over.
short xf_init_multiple_accum(short count, const short* formulas, xf_item_fn item, void* user);
// Conditions judge each record by the records linked to it, as a printout's own choice does. The caller's
// record, the linked records in its buffers, and its places in the sort and the ranges stay as they are.
void xf_accum_multiple(short accumulation, const xf_accum_def* selection);
void xf_term_multiple_accum(short accumulation);
// Those three for one formula, called for each record: a group is read again only when a new one has begun.
void xf_accum_formula(const xf_accum_def* selection);
