// Panels: the ready-made windows of a screen file, and the records of the file that the reader and the
// compiler share.
//
// In this order: panels; the records of a screen file.
#pragma once

#include "screen/fields.h"
#include "screen/input.h"

#include <array>
#include <string>
#include <string_view>

// --- Panels ------------------------------------------------------------------------------------------------
// Screen files hold the panels of an application: ready-made windows with their texts, fields, buttons and
// messages. docs/screens.md has the format and the source that they are compiled from.

// A name without ".scr", in the screens folder unless it is a path. Not finding it is fatal.
short xw_open_screen_file(const char* name);
void xw_cls_screen_file(short file);

// Opens the panel's window or, when it describes none, replaces the fields of the active window.
// Answers the window.
short xw_display_panel(short file, const char* screen, const char* panel, short owner,
                       xw_message_fun function, void* user_data);

namespace kn {

struct ScreenFileInfo {
    std::string version; // of the application that it belongs to
    short country = 0;   // 0 is any
    std::string copyrightDate;
};

bool ScreenFileHasPanel(short file, std::string_view screen, std::string_view panel);

} // namespace kn

// By full path; -1 when it cannot be opened. The information is optional.
short _xw_open_screen_path(const char* path, kn::ScreenFileInfo* info);

// --- The records of a screen file --------------------------------------------------------------------------
// The records of a screen file, as docs/screens.md describes them. The reader and the compiler share this.

namespace kn::screen::format {

inline constexpr char kVersion[] = "2.0";

#pragma pack(push, 1)

struct FileHeader {
    char format[4];
    char unused1[27];
    char version[12];
    int16_t country;
    char copyrightDate[25];
    char unused2[49];
    int16_t panels;
    char unused3[20];
};
static_assert(sizeof(FileHeader) == 141);

struct DirectoryEntry {
    char screen[8];
    char panel[8];
    int32_t offset;
    int16_t unused;
};
static_assert(sizeof(DirectoryEntry) == 22);

struct PanelHeader {
    int16_t textBytes;
    int16_t decorationBytes;
    int16_t messageBytes;
    int16_t shapes;
    int16_t unused;
    int16_t icons;
    int16_t buttons;
    int16_t fields;
    int16_t messages;
    int16_t rows;
    int16_t columns;
    int16_t helpId;
    int16_t titleLength;
    int16_t subtitleLength;
    int16_t hasWindow;
};
static_assert(sizeof(PanelHeader) == 30);

struct WindowRecord {
    int16_t minRows;
    int16_t minColumns;
    int16_t buttonRows;
    int16_t besideActive; // placed by the active window rather than by the parent
    int16_t verticalPlacement;
    int16_t horizontalPlacement;
    int16_t halfRowOffset;
    int16_t halfColumnOffset;
    int16_t verticalPixelOffset;
    int16_t horizontalPixelOffset;
    int8_t mayLeaveParent;
    int8_t sizable;
    int16_t related;
    int16_t border;
    int16_t caption;
    int8_t reserved;
    int8_t systemMenu;
    int16_t verticalScroll;
    int16_t verticalPosition; // plus 1
    int16_t horizontalScroll;
    int8_t horizontalPosition; // plus 1
    int8_t maximizeBox;
    int8_t popup;
    int8_t contextHelp;
    int8_t hidden;
    int8_t tallRows;
    int16_t attribute;
    int16_t unused;
};
static_assert(sizeof(WindowRecord) == 46);

// The characters follow it.
struct TextHead {
    int16_t row;
    int16_t column;
    int16_t length;
    int16_t attribute;
    uint8_t font;
    uint8_t kind;
};
static_assert(sizeof(TextHead) == 10);

enum class ShapeKind : int16_t { Line, Box, GroupBox, InsetBox, OutsetBox };

struct ShapeRecord {
    int16_t row1, row2, column1, column2;
    int16_t attribute;
    uint8_t style;
    ShapeKind kind;
    int16_t layer;
};
static_assert(sizeof(ShapeRecord) == 15);

struct IconRecord {
    int16_t row;
    int16_t column;
    uint16_t icon;
    uint8_t display;
    uint8_t extent;
};
static_assert(sizeof(IconRecord) == 8);

struct ButtonRecord {
    int16_t id;
    int16_t row, column, height, width;
    int16_t validate;
    char text[31];
};
static_assert(sizeof(ButtonRecord) == 43);

// Its texts, shapes and icons follow it.
struct DecorationHead {
    int16_t textBytes;
    int16_t onlyWhileActive;
    int16_t shapes;
    int16_t unused1;
    int16_t icons;
    int16_t unused2;
};
static_assert(sizeof(DecorationHead) == 12);

struct MessageEntry {
    uint16_t offset;
    int16_t length;
    int16_t kind; // less MessageKind::Information
    int16_t unused;
};
static_assert(sizeof(MessageEntry) == 8);

#pragma pack(pop)

// A field is a run of bit fields, the lowest bit of each byte first.
using FieldRecord = std::array<uint8_t, 28>;

struct FieldEntry {
    xw_field_def definition;
    short textSize;
    short textOffset;
    short validated;
};

// Calls visit(member, first bit, width) for each member that the field's type has; the type comes first.
template <class Visit>
void ForEachBitField(FieldEntry& entry, Visit visit)
{
    xw_field_def& field = entry.definition;
    int bit = 0;
    const auto at = [&](int byte) { bit = byte * 8; };
    const auto next = [&](auto& member, int width) {
        visit(member, bit, width);
        bit += width;
    };
    const auto flags = [&](auto&... members) { (next(members, 1), ...); };

    next(field.type, 4), next(field.width, 7), next(field.lines, 5), next(field.row, 14);
    at(4);
    next(field.column, 13), flags(field.display_only, field.password, field.required, field.group_start);
    next(field.tab_size, 4), next(field.min_characters, 4), next(field.text_length, 7);
    next(field.key_format, 10), next(field.key_part, 4), next(field.next_field, 9);
    flags(field.frameless, field.hidden, field.disabled);
    at(12);
    next(entry.textSize, 12), next(entry.textOffset, 13),
        flags(field.non_blank, entry.validated, field.changed);
    at(16);
    switch (field.type) {
    case FieldType::Alpha:
        next(field.allowed, 32), next(field.total_lines, 7);
        flags(field.capitals, field.alpha_reserved, field.right_justify);
        break;
    case FieldType::Numeric:
        flags(field.is_signed, field.no_zero), next(field.decimals, 4), next(field.minimum, 10);
        next(field.maximum, 10), next(field.numeric_reserved, 4);
        flags(field.commas, field.leading_zeros, field.show_zero);
        break;
    case FieldType::Date: flags(field.month_year); break;
    case FieldType::Time: flags(field.elapsed_time); break;
    case FieldType::List: flags(field.no_scroll_bar, field.multiple_selection, field.sorted); break;
    case FieldType::Combo: flags(field.drop_down, field.sorted); break;
    }
    at(22);
    next(field.initial_value, 8), next(field.value_on_entry, 8), next(field.decoration, 16),
        next(field.help_id, 16);
}

inline FieldEntry Unpack(const FieldRecord& record)
{
    FieldEntry entry{};
    ForEachBitField(entry, [&]<class Member>(Member& member, int first, int width) {
        uint32_t value = 0;
        for (int bit = first + width - 1; bit >= first; --bit)
            value = value << 1 | (record[bit / 8] >> bit % 8 & 1);
        member = static_cast<Member>(value);
    });
    return entry;
}

// False when a value does not fit its bits.
inline bool Pack(FieldEntry entry, FieldRecord& record)
{
    record = {};
    bool fits = true;
    ForEachBitField(entry, [&]<class Member>(Member& member, int first, int width) {
        uint64_t value = static_cast<std::make_unsigned_t<Member>>(member);
        for (int bit = first; bit < first + width; ++bit, value >>= 1)
            record[bit / 8] |= (value & 1) << bit % 8;
        fits &= value == 0;
    });
    return fits;
}

} // namespace kn::screen::format
