// Totals over many records. A formula's accumulation functions fall into levels, numbered from 1: one
// for each record type and break. Evaluating the formula gives what they have gathered.
//
// Either the caller reads the records and adds each with xf_accum_level, or it calls xf_accum_multiple
// for each record of its own loop, which reads the whole group whenever a new one has begun.
#pragma once

#include "formula/definitions.h"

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

// 0 when none of the bound formulas accumulates. Levels that they have in common are read once.
short xf_init_multiple_accum(short count, const short* formulas, xf_item_fn item, void* user);
// The caller's record, and its places in the sort and the ranges, stay as they are.
void xf_accum_multiple(short accumulation, const xf_accum_def* selection);
void xf_term_multiple_accum(short accumulation);
// Those three for one formula.
void xf_accum_formula(const xf_accum_def* selection);
