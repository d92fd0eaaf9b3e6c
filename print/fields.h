// Print fields and lines: a piece of text with its font, place and look, and the line that holds them.
//
// In this order: fields; lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// --- Fields ------------------------------------------------------------------------------------------------
// A field is a piece of text with its font, its place in a line, and its alignment, colours and borders.

struct xp_job_def;

namespace kn::print {

struct FieldFormat {
    enum : short {
        Left = 1,
        Right = 2,
        Centred = 4,
        Decimal = 8,
        // These may be added to the four above.
        Abbreviate = 0x20,
        PageNumber = 0x40, // the first "%d" of the text stands for it
        // These stand alone: the text follows the preceding text of the line.
        Follows = 0x10,
        FollowsIfItFits = 0x80,
    };
};

struct Border {
    enum : uint8_t {
        Bottom = 2,
        Top = 4,
        Left = 8,
        Right = 0x10,
        Box = Bottom | Top | Left | Right,
        ThinTop = 0x20,
        ThinBottom = 0x40,
        DoubleBottom = 0x80,
    };
};

// For text and fills. None is the font's colour, or no fill.
struct Colour {
    enum : short {
        None,
        Black,
        LightGrey,
        DarkGrey,
        White,
        Blue,
        Red,
        Magenta,
        Green,
        Cyan,
        Yellow,
        Orange,
        Purple,
        Olive,
    };
};

struct FieldColour {
    enum : short { Text = 1, Second = 2, Fill = 3 };
};

// Everything of a field but its text, as in print files.
struct FieldLook {
    short font;
    short format;
    short decimals;
    uint16_t position; // from the left margin
    uint16_t width;
    short text_colour;
    short second_colour; // kept, not printed
    short fill_colour;
    uint8_t pattern; // 0 solid; 1 to 4 hatched
    uint8_t border;
};
static_assert(sizeof(FieldLook) == 18);

} // namespace kn::print

struct xp_field_desc : kn::print::FieldLook {
    std::optional<std::string> text;

    std::string_view Text() const { return text ? *text : std::string_view{}; }
};

// The text is cut at 350 characters.
xp_field_desc* xpf_fd_construct(const char* text, short font, uint16_t position, uint16_t width, short format,
                                short decimals);
void xpf_fd_destruct(xp_field_desc* field);

void xpf_fd_set_text(xp_field_desc* field, const char* text);
void xpf_fd_get_text(const xp_field_desc* field, char* text);
short xpf_fd_text_len(const xp_field_desc* field);
short xpf_fd_text_blank(const xp_field_desc* field);
// No text is less than any text.
short xpf_fd_strcmp(const xp_field_desc* field, const char* text);

void xpf_fd_set_font(xp_field_desc* field, short font);
short xpf_fd_get_font(const xp_field_desc* field);
void xpf_fd_set_position(xp_field_desc* field, uint16_t position);
uint16_t xpf_fd_get_position(const xp_field_desc* field);
void xpf_fd_set_width(xp_field_desc* field, uint16_t width);
uint16_t xpf_fd_get_width(const xp_field_desc* field);
void xpf_fd_set_format(xp_field_desc* field, short format, short decimals);
short xpf_fd_get_format(const xp_field_desc* field);
short xpf_fd_get_decimals(const xp_field_desc* field);
// `which` is a FieldColour.
void xpf_fd_set_color(xp_field_desc* field, short which, short colour);
short xpf_fd_get_color(const xp_field_desc* field, short which);
void xpf_fd_set_border(xp_field_desc* field, short border);
short xpf_fd_get_border(const xp_field_desc* field);
void xpf_fd_set_pattern(xp_field_desc* field, short pattern);
short xpf_fd_get_pattern(const xp_field_desc* field);

// Where a field's text starts, and what stands in for it when it is abbreviated or holds the page number.
struct xpf_place_def {
    uint16_t x = 0;
    uint16_t text_width = 0;
    bool replaced = false;
    std::string replacement;

    std::string_view TextOf(const xp_field_desc& field) const
    {
        return replaced ? replacement : field.Text();
    }
};

// Measures in the field's own font when asked to, else in the one that is selected.
void xpf_fd_place(const xp_field_desc* field, xp_job_def& job, short in_own_font, xpf_place_def* place);
// A left-aligned field, from a column counted from 0 in the job's default font. Colour codes run from 0 to 7;
// a factor below 1 narrows.
void xpf_fd_from_columns(xp_job_def& job, xp_field_desc* field, std::string_view text, short font,
                         short column, short width, short colour_code, float factor);
// Pads the text up to the field's width, behind a leading sign, or takes surplus fill away.
void xpf_fd_fill(xp_field_desc* field, char fill, xp_job_def& job);

namespace kn::print {

// A text that the edge of the sheet or of a line cuts after `kept` characters. What is left of a number cut
// inside it would read as another one (23,160.00 as 23,16, 10:30 as 10:3), so the number, with its marks,
// becomes stars, as in a column too narrow for it; a word is cut as it stands.
void StarANumberCutAt(std::string& text, size_t kept);

} // namespace kn::print

// --- Lines -------------------------------------------------------------------------------------------------
// A print line holds copies of its fields in the order of their positions; equal positions keep the order
// in which they came.

namespace kn::print {

struct Spacing {
    enum : short { Normal = 0, HalfWidth = 1, DoubleWidth = 2 };
};

inline constexpr short kMaxLineAdvance = 100;

} // namespace kn::print

struct xp_print_line {
    std::vector<xp_field_desc> fields;
    short font_size = 0;                        // the largest among its fields
    short advance = 1;                          // how many line heights it takes
    size_t next = 0;                            // of xpf_pl_iter_next
    short spacing = kn::print::Spacing::Normal; // that its fields are laid out for
};

xp_print_line* xpf_pl_construct();
void xpf_pl_destruct(xp_print_line* line);
void xpf_pl_clear(xp_print_line* line);
// Outside 0 to 100 it is fatal.
void xpf_pl_set_line_adv(xp_print_line* line, short advance);

void xpf_pl_insert_field(xp_print_line* line, const xp_field_desc* field);
// Overwrites the last field at the same position, when there is one.
void xpf_pl_replace_field(xp_print_line* line, const xp_field_desc* field);
void xpf_pl_remove_last(xp_print_line* line);
// Adds the source's fields, and takes its advance and spacing.
void xpf_pl_copy(xp_print_line* line, const xp_print_line* source);
short xpf_pl_is_empty(const xp_print_line* line);

// These answer null when there is no such field. The pointer holds until the line gets or loses a field.
void xpf_pl_iter_reset(xp_print_line* line);
xp_field_desc* xpf_pl_iter_next(xp_print_line* line);
xp_field_desc* xpf_pl_next_text_field(xp_print_line* line);
xp_field_desc* xpf_pl_first_field(xp_print_line* line);
xp_field_desc* xpf_pl_last_field(xp_print_line* line);
