// What a macro step carries besides its step record, as it lies in a macro file: its files, printer
// destinations, and the ranges and conditions of the record selection (select/ranges.h,
// select/conditions.h), which callers also hold in this form. The layout of the file is in
// docs/macro-files.md.
#pragma once

#include <cstdint>

namespace kn {

inline constexpr int kOperandNameSize = 26;
inline constexpr int kConditionValueSize = 52;

} // namespace kn

#pragma pack(push, 1)

struct xm_header_def {
    char version[12]; // "5.0"
    short num_steps;
    char reserved[10];
};
static_assert(sizeof(xm_header_def) == 24);

// One data file that the step's task opened. Texts are in lower case.
struct xm_file_def {
    char type[4]; // the application's two letters and the file-type letter
    char description[21];
    char name[256];
    char password[11]; // scrambled in a macro file, plain in memory
    char folder[256];
    short file_code;
    short access_flag; // the file-access layer's own
    short exclusive;
    short read_only;
    short change_at_run_time; // the file is chosen again at each run
    short file_number;        // under which the replaying task asks for it
    char reserved[15];
    char merged_member; // one member file of a merged set
    short companion;    // the next entry is the second file of the same choice
};
static_assert(sizeof(xm_file_def) == 578);

// One printer destination. Lengths are thousandths of an inch.
struct xm_print_def {
    short kind; // a kn::print::Destination
    char file_name[256];
    char destination[37];
    short top_margin;
    short bottom_margin;
    short left_margin;
    short right_margin;
    short copies;
    char reserved1[10];
    short run_time_file; // the file is chosen when the macro runs
    short reserved2;
    short heading_date;
    short heading_time;
    short heading_files;
    short cover_page;
    short first_page;
    short last_page;
    short draft;
    char reserved3[557];
    char printer_name[67];
    char font[76];
};
static_assert(sizeof(xm_print_def) == 1033);

// One range of a range set: key blocks, zero-filled.
struct xr_range_def {
    char from[100];
    char to[100];
    short level; // from 1
};
static_assert(sizeof(xr_range_def) == 202);

// One side of a condition.
struct xc_operand_def {
    short kind;     // kn::OperandKind
    short sub_kind; // of a field its record type; of a formula a kn::FormulaOrigin
    char name[kn::kOperandNameSize];
    short number; // field number, formula handle (-1 waits for resolve_fn), or the caller's number
    char application[4];
    char file_type;
    char reserved;
    short file_code;
    short file; // set again whenever the condition is put into a set
    short record_type;
    short value_type; // a kn::FieldType
    short key_section;
};
static_assert(sizeof(xc_operand_def) == 48);

// One condition as callers and macro steps hold it: version "1.3".
struct xc_cond_def {
    xc_operand_def left;
    xc_operand_def right;                // without a name the literal value is used
    char value[kn::kConditionValueSize]; // text, double, yes/no, date or time by the value type
    char value_text[kn::kConditionValueSize];
    short op; // kn::ConditionOperator
    short connector;
    short group;
    short open_brackets;
    short close_brackets;
};
static_assert(sizeof(xc_cond_def) == 210);

#pragma pack(pop)

namespace kn::macros {

inline constexpr int kMaxSteps = 100;
inline constexpr int kMaxFiles = 20;
inline constexpr uint32_t kMaxBlock = 65535; // a step, its option block or its description
inline constexpr char kVersion[] = "5.0";

} // namespace kn::macros
