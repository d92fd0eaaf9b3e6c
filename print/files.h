// Printing into files and from them: print files, plain-text pages, naming the file of a printout, and
// printing files that exist already.
//
// In this order: print files; text pages; naming the file; stored files.
#pragma once

#include "platform/gui/windows.h"
#include "platform/sys/files.h"
#include "print/fields.h"
#include "print/fonts.h"
#include "print/units.h"

#include <map>
#include <string>
#include <utility>

// --- Print files -------------------------------------------------------------------------------------------
// A file that a job prints into, or that is read to be printed: a recorded print file (docs/print-files.md),
// plain text, or something else that only a printer understands.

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

// The name that a printout has until it is whole. The file goes with it, unless it was given its own name.
class DraftName {
public:
    DraftName() = default;
    explicit DraftName(std::string path) : path_(std::move(path)) {}
    DraftName(DraftName&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    DraftName& operator=(DraftName&& other) noexcept
    {
        Remove();
        path_ = std::exchange(other.path_, {});
        return *this;
    }
    ~DraftName() { Remove(); }

    const std::string& Path() const { return path_; }
    // It has its own name now.
    void Named() { path_.clear(); }

private:
    void Remove()
    {
        const KeepLastError keep;
        if (!path_.empty())
            DeleteFile(path_);
    }

    std::string path_;
};

} // namespace kn::print

struct xp_print_file_def {
    short kind = 0; // Destination::PrintFile, TextFile, or DeviceFile for any other content; 0: not open
    short mode = 0;
    // Written: the file's name, and the name it has until it is whole; it goes once the file is closed.
    std::string name;
    kn::print::DraftName draft;
    // The file that has the name, held while the draft is written, so that no other printout takes the name.
    kn::File held;
    kn::File file;
    std::string buffer;
    size_t position = 0;    // of the next byte to read
    bool failed = false;    // a write has; nothing more is written
    bool cut_short = false; // its job was ended before its end: it is not to take its name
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
// Opens a log to read as xp_open_print_file does, while every program goes on appending to it.
short OpenLogToRead(xp_print_file_def* file, const char* name);

} // namespace kn::print

// --- Text pages --------------------------------------------------------------------------------------------
// Printing as plain text: a page is a grid of characters in memory, which is written when the page ends.

namespace kn::print {

struct TextLine {
    std::string text;
    int end = 0; // the column after the last field
};

struct TextPage {
    std::vector<TextLine> lines; // none until the first page starts
    // Where the job's position lies on the grid.
    int column = 0;
    int line = 0;
    // The lines of the page being written, as its start had them: a reset may change them before its end.
    int page_lines = 0;
};

// Where a text page's first line lies, for the lines of its page.
int TextTopStart(const xp_job_def& job);

} // namespace kn::print

void xp_text_page_start(xp_job_def& job);
void xp_text_put_line(xp_job_def& job, const xp_print_line& line);
// Lays the fields over what the text line holds; each one cuts off what followed it.
void xp_text_compose(kn::print::TextLine& text, int start_column, const xp_print_line& line, xp_job_def& job);
// A recorded print file gets its new-page record instead.
void xp_text_page_end(xp_job_def& job, short form_feed);
// Writes the last page, and closes the job's file.
void xp_text_end(xp_job_def& job);

short xp_is_lpt_port(std::string_view name);

// --- Naming the file ---------------------------------------------------------------------------------------
// Naming the file that a printout goes to: the dialog, and the checks that a name passes before it closes.

struct xp_choose_info;

namespace kn::print {

// The types of print file, by the index of the dialog's file type from 0.
struct PrintFileType {
    enum : short { Text = 0, Device = 1, Recorded = 2, Log = 3 };
};

inline constexpr char kPrintFileExtensions[][5] = {".TXT", ".DEV", ".PRN"};

// Of every name that is completed: one more gives no room for the NUL of the flat interface.
inline constexpr size_t kLongestPath = 255;

// A name starting at the root gets the current drive, one without a drive the current folder of that
// drive; a drive, a universal name and an empty name stay as they are.
std::string FullPath(std::string_view name);

} // namespace kn::print

// `name` holds kn::kPathSize characters; a check may give it the type's extension. 1 when it may be used.
short xp_check_new_print_file(HWND window, char* name, short type);
short xp_check_old_print_file(HWND window, char* name, short type);
short xp_check_print_file_type(HWND window, char* name, short type);
// A kn::MessageKind of Warning or YesNo; a kn::Answer.
short xp_print_file_message(HWND window, short kind, const char* text);

// Into a buffer of kn::kPathSize.
void xp_full_path(char* dest, const char* name);
// Looks only; a trailing backslash is left out.
short xp_path_exists(const char* path);

// 1 when the user chose with OK. Without an active window nothing is shown.
short xp_choose_file_dialog(xp_choose_info* choice);

// --- Stored files ------------------------------------------------------------------------------------------
// Printing files that exist already, and the system log, through the common print run.

namespace kn {

struct StoredFileKind {
    enum : short { Printouts = 1, ReleaseNotes = 2, MacroLog = 4 };
};

} // namespace kn

// Without a path the user chooses one. The title names the printout; without one the task's name does.
void xp_print_stored_file(unsigned short task, short kind, const char* path, const char* title);
void xp_print_system_log(short task, short option);
