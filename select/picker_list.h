// Picker lists: fields, formulas and items for the user to choose from, in groups that count from 1.
#pragma once

#include <cstdint>

struct xle_group_def {
    short number;
    short kind;       // 1 a header, 2 a record type, 3 formulas, 4 the system fields
    short sub_number; // of the header or record type
    char name[32];
    short file;
    short primary; // it holds the primary record
    short sorted;
    short window;
    char application[3];
    short record_id;
    intptr_t value;
};

short xle_num_groups(short list);
void xle_get_group_def(short list, short group, xle_group_def* definition);
