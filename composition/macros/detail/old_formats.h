// The step records of the older macro versions "4.0" and "4.1", which queues are converted into too.
// docs/macro-files.md has their place in the current step record.
#pragma once

#include "base/dates.h"

#include <cstdint>

namespace kn::composition::macros {

#pragma pack(push, 1)
// From the conditions on, a step of an old macro and one of a queue lie alike.
struct OldStepRest {
    int16_t condition_file;
    int16_t condition_record;
    int16_t condition_other_files[10];
    int16_t condition_definitions[10][10];
    int16_t num_conditions;

    int16_t num_printers;
    uint32_t options_length;
    int16_t options_format;
    uint32_t description_length;
    int16_t print_options_set;
    int16_t printer_changed;
    char unused[2];

    char date_name[21];
    x_date_type date;
    int16_t ask_date;
    char library[9];
    char function[33];
};
static_assert(sizeof(OldStepRest) == 315);

struct OldStep {
    char application_name[21];
    char application[4];
    char task_name[31];
    char variable_name[31];
    uint16_t task_id;
    int16_t status;
    int16_t terminate_on_failure;
    uint32_t length;
    int16_t num_files;

    int16_t range_file;
    int16_t range_record;
    int16_t range_key;
    char range_fields[100];
    char range_levels[100];
    int16_t range_other_files[5];
    int16_t num_ranges;

    OldStepRest rest;
};
#pragma pack(pop)
static_assert(sizeof(OldStep) == 632);

inline constexpr char kOldVersion[] = "4.0";
inline constexpr char kLastOldVersion[] = "4.1";

} // namespace kn::composition::macros
