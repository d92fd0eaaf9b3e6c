// Loaded formulas: what they are, and what they come to. docs/formulas.md describes the language.
//
// Load one (formula/store.h), bind it to the open data files, evaluate it for each record, free it.
// A bad handle is fatal. Formulas may be used on any thread, but by one thread at a time.
#pragma once

#include "formula/definitions.h"

struct xs_init_def;

struct xf_put_file_def {
    short formula;
    short file_count;
    xf_group_def* files;     // the open files, and the item groups that the caller supplies
    const xs_init_def* sort; // when the records are read in its order
    const short* keys;       // or else, for each accumulation level, the key they are read by; may be null
    bool may_open;           // the user may be asked for a file that is not on offer
    short task;              // that owns such files
};

// Binds the formula and those that it uses. Answers its new status, a kn::FormulaStatus.
short xf_put_file_info(xf_put_file_def* request);

// For the current records. The callbacks may be null. With `round`, a number comes in units of the
// formula's last decimal. A long text belongs to the formula until its next evaluation.
// A formula whose status is not Ok leaves the result alone, and makes that the last status.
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
