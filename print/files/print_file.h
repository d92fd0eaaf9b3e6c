// A file that a job prints into, or that is read to be printed: a recorded print file (docs/print-files.md),
// plain text, or something else that only a printer understands.
#pragma once

#include "platform/sys/file.h"
#include "print/fields/line.h"
#include "print/fonts/font_spec.h"
#include "print/units.h"

#include <map>

#pragma pack(push, 1)
struct xp_print_file_head_def {
    char signature[14];
    short format;
    char version[6];
    short page_height;
    short columns;
    short top_margin;
    short bottom_margin;
    short left_margin;
    short right_margin;
    short line_pitch;
    uint8_t reserved[21];
    short always_one;
    short page_width;
    uint8_t font[sizeof(xp_font_spec)]; // the default font
    uint8_t landscape;
    uint8_t own_page_size;
    uint8_t unused[5];

    xp_font_spec Font() const { return kn::Load<xp_font_spec>(font); }
};
#pragma pack(pop)
static_assert(sizeof(xp_print_file_head_def) == 134);

namespace kn::print {

struct PrintFileMode {
    enum : short { Read = 1, Write = 2 };
};

} // namespace kn::print

struct xp_print_file_def {
    short kind = 0; // Destination::PrintFile, TextFile, or DeviceFile for any other content; 0: not open
    short mode = 0;
    kn::File file;
    std::string buffer;
    size_t position = 0; // of the next byte to read
    bool failed = false; // a write has; nothing more is written
    std::optional<xp_print_file_head_def> header;
    // By the file's font numbers: those that have been written, or what they stand for here.
    std::map<short, short> fonts;
};

// Prepares the record for the job's destination.
void xp_init_print_file(xp_print_file_def* file, xp_job_def& job);
// 0 after a message or a log line.
short xp_open_print_file(xp_print_file_def* file, const char* name, short mode);
// 0 when what was still waiting could not be written.
short xp_close_print_file(xp_print_file_def* file);
short xp_print_file_kind(const xp_print_file_def* file);
short xp_print_file_replayable(const xp_print_file_def* file);

// Up to the limit, into a buffer one longer; carriage returns are dropped. 0 at the end of the text.
short xp_read_print_file_line(xp_print_file_def* file, char* buffer, short limit);
// Plays a recorded print file on an open job, until the file ends or the job stops.
void xpf_replay_print_file(short job, xp_print_file_def* file);

// These answer 0 after a failure.

short xp_pf_read(xp_print_file_def* file, void* bytes, size_t count);
short xp_pf_write(xp_print_file_def* file, const void* bytes, size_t count);
// Line feeds become CR LF.
short xp_pf_write_text(xp_print_file_def* file, std::string_view text);
short xp_pf_flush(xp_print_file_def* file);

short xp_pf_put_page_setup(xp_print_file_def* file);
short xp_pf_put_print_line(xp_print_file_def* file, const xp_print_line* line);
short xp_pf_put_skip(xp_print_file_def* file, short distance);
short xp_pf_put_line(xp_print_file_def* file, const xp_rectangle* ends, short width);
short xp_pf_put_box(xp_print_file_def* file, const xp_rectangle* box, short colour, short pattern,
                    short frame);
short xp_pf_put_position(xp_print_file_def* file, int32_t x, int32_t y);
short xp_pf_put_columns(xp_print_file_def* file, short columns);
short xp_pf_put_new_page(xp_print_file_def* file);

void xp_pf_scramble_text(std::string& text);
void xp_pf_unscramble_text(std::string& text);

namespace kn::print {

// After a failed write: stops the job, and says why, once.
void CheckWritten(xp_job_def& job, short written);

} // namespace kn::print
