// The fonts of printing: font specs by number, the fonts of a job, and matching a spec to a printer's font.
//
// In this order: font specs; a job's fonts; matching.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/geometry.h"

#include <string>

// --- Font specs --------------------------------------------------------------------------------------------
// Fonts are named by number. The number leads to a font spec in one table for the whole process, which holds
// each spec once and only grows. Any thread may use it.

namespace kn::print {

struct FontKind {
    enum : short {
        FixedPitch = 1,
        Scalable = 2,
        Printer = 4,    // built into the printer
        Changed = 0x10, // since the printer last matched it
    };
};

struct FontStyle {
    enum : short {
        Bold = 1,
        Underline = 2,
        Italic = 4,
        Strikeout = 8,
        Outline = 0x10,
        All = 0x1F,
        // Only for xpf_fs_modify. Adding steps by one point; removing steps the other way by two.
        Larger = 0x20,
        Smaller = 0x40,
    };
};

inline constexpr short kDefaultPointSize = 12;

} // namespace kn::print

// As in preferences, macro files and print files. Specs are compared by all their bytes.
#pragma pack(push, 2)
struct xp_font_spec {
    short match_word; // not 0: from another system, and to be replaced by Courier
    short reserved;
    char face[32];
    short height;     // points
    short width_size; // the character width as a point size; 0: the font's own
    short measured_width;
    uint8_t character_set;
    uint8_t unused;
    short width; // of a character, in print units; 0: not fixed
    short kind;
    short style;
    uint8_t work[12];
    COLORREF colour;

    bool operator==(const xp_font_spec&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(xp_font_spec) == 66);

// The table. Numbers start at 1, and 0 is no font.

// Takes over a spec that xpf_fs_construct made.
short xpf_font_enter(xp_font_spec* spec);
short xpf_font_register(const xp_font_spec* spec);
// 1 when there is such a font.
short xpf_font_get_spec(short font, xp_font_spec* spec);
// The font with styles added and removed; 0 when that changes nothing.
short xpf_font_modify(short font, short add, short remove);

// Specs

// A copy for the caller to change; null when there is no such font.
xp_font_spec* xpf_fs_construct(short font);
void xpf_fs_destruct(xp_font_spec* spec);
void xpf_fs_version(char* text);
short xpf_fs_font_num(const xp_font_spec* spec);
// Such as "Courier Bold (12)", shortened to the length in that screen font.
void xpf_fs_pretty_name(const xp_font_spec* spec, short with_styles, char* name, short length,
                        short attribute);
// 1 when something changed.
short xpf_fs_modify(xp_font_spec* spec, short add, short remove);
void xp_halve_font_width(xp_font_spec* spec);
void xp_double_font_width(xp_font_spec* spec);
// Makes it Courier when its match word is not 0.
void xp_reset_font_spec(xp_font_spec* spec);

namespace kn::print {

// All zeros when there is no such font.
const xp_font_spec& SpecOf(short font);
short CharacterWidthOf(const xp_font_spec& spec);
void FreeFontTable();

} // namespace kn::print

// --- A job's fonts -----------------------------------------------------------------------------------------
// The fonts of a job: its default font, the variants of it, how wide and high they print, and how they are
// scaled down when the report's columns do not fit the page.

struct xp_job_def;

namespace kn::print {

// The variants of a job's default font.
struct JobStyle {
    enum : short { Selected = -1, Plain = 0, HalfWidth = 1, DoubleWidth = 2, Underline = 4, Bold = 8 };
};

// Makes the device's fonts anew, and selects the default one.
void PrepareFonts(xp_job_def& job);
// Of five characters, narrow and wide ones.
short MeasuredCharacterWidth(xp_job_def& job, short font);

} // namespace kn::print

// What the Printer Setup window starts from.
struct xp_font_state {
    short job;
    short kind;
    std::string file_name;
    xp_font_spec font;
};

// These answer 0 when the job has no such font.
short xp_job_font(xp_job_def& job, short style);
short xp_job_default_font(xp_job_def& job);
// A spec without a face changes nothing.
void xp_take_default_font(xp_job_def& job, xp_font_spec spec);
void xp_setup_font_state(xp_font_state* state, xp_job_def& job);

short xpf_font_char_width(xp_job_def& job, short font);
// The pitch is lines in 1,000 inches; without one, a line is a fifth higher than its font.
int xp_line_height(short points, short pitch, float factor);
short xp_line_pitch_from_size(short points);

// Decides once, until the columns or the set-up change.
void xp_settle_font_scaling(xp_job_def& job);
void xp_fit_columns(xp_job_def& job, short character_width, short printer_font);

// Made on first use. Null while the job's printer is not open.
HPAGEFONT xp_job_device_font(xp_job_def& job, short font);
void xp_release_device_font(xp_job_def& job, short font);
void xp_release_device_fonts(xp_job_def& job);
short xp_select_job_font(xp_job_def& job, short font);
// Of the selected font.
short xp_font_is_fixed_pitch(const xp_job_def& job);

// --- Matching ----------------------------------------------------------------------------------------------
// Turning a font spec into a font that the printer has: every font on offer is scored against what is wanted,
// and the best one takes its place.

struct xp_job_def;

namespace kn::print {

// What to make of a spec that has no height.
struct FontRequest {
    enum : short { HalfWidth = 1, DoubleWidth = 2, Underline = 4, Bold = 8 };
};

using FontOffer = std::span<const FontFamily>;

} // namespace kn::print

// 0 when the font will not do at all.
short xp_score_font(const xp_font_spec& wanted, const FontFamily& candidate);
// 0 when none will do. Of equal fonts the first wins.
short xp_find_device_font(kn::print::FontOffer fonts, short default_size, xp_font_spec* spec);
// Takes the character width of a printer's own font from the printer.
void xp_complete_font_width(kn::print::FontOffer fonts, xp_font_spec* spec);

void xp_spec_to_logfont(const xp_font_spec* spec, LOGFONT* font);
// The font's height is in print units here.
void xp_logfont_to_spec(const LOGFONT* font, xp_font_spec* spec);

// On a job's printer

// Falls back to Courier, and so always answers 1.
short xp_match_font(xp_job_def& job, short request, xp_font_spec* spec);
// Among the printer's own fonts; 0 when none will do.
short xp_match_printer_font(xp_job_def& job, short request, xp_font_spec* spec);
// At the job's scale. Null while its printer is not open.
HPAGEFONT xp_create_device_font(xp_job_def& job, xp_font_spec spec);
// 1 when the user chose one.
short xp_choose_font_dialog(xp_job_def& job, short all_fonts, xp_font_spec* spec);
