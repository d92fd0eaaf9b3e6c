// Fonts are named by number. The number leads to a font spec in one table for the whole process, which holds
// each spec once and only grows. Any thread may use it.
#pragma once

#include "platform/gui/geometry.h"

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
