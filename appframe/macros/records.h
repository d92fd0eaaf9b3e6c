// What a macro step carries besides its step record, as it lies in a macro file. The layout of the file
// is in docs/macro-files.md.
#pragma once

#include "select/conditions.h"
#include "select/ranges.h"

#include <cstdint>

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

#pragma pack(pop)

namespace kn::macros {

inline constexpr int kMaxSteps = 100;
inline constexpr int kMaxFiles = 20;
inline constexpr uint32_t kMaxBlock = 65535; // a step, its option block or its description
inline constexpr char kVersion[] = "5.0";

} // namespace kn::macros
