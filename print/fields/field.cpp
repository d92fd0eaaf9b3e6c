/*
 * Creates single fields on the heap and reads and changes them through plain functions. A field
 * from xpf_fd_construct belongs to the caller until xpf_fd_destruct; in between, the setters store
 * what they are given without checking its range, and the field pointer must not be null. Having
 * no text is a state of its own, apart from having an empty one, and comparing keeps the two apart
 * while length and blankness do not.
 */
#include "print/fields.h"

#include "platform/sys/text.h"
#include "print/units.h"

using namespace kn;
using namespace kn::print;

namespace {

// The setter and the getter share this choice of member, and both must test for null, the answer
// to an unknown selector.
short FieldLook::*ColourMember(short which)
{
    switch (which) {
    case FieldColour::Text: return &FieldLook::text_colour;
    case FieldColour::Second: return &FieldLook::second_colour;
    case FieldColour::Fill: return &FieldLook::fill_colour;
    default: return nullptr;
    }
}

} // namespace

xp_field_desc* xpf_fd_construct(const char* text, short font, uint16_t position, uint16_t width, short format,
                                short decimals)
{
    // The members not listed become 0: no colours, a solid pattern and no border.
    auto* field = new xp_field_desc{{font, format, decimals, position, width}};
    if (text)
        field->text = std::string_view(text).substr(0, kMaxColumns);
    return field;
}

void xpf_fd_destruct(xp_field_desc* field)
{
    delete field;
}

// Takes the text at its full length, unlike xpf_fd_construct; null removes it.
void xpf_fd_set_text(xp_field_desc* field, const char* text)
{
    if (text)
        field->text = text;
    else
        field->text.reset();
}

void xpf_fd_get_text(const xp_field_desc* field, char* text)
{
    // The size passed on is that of the text plus one, not that of the caller's buffer, which must
    // have the room: 6 characters for "Total".
    if (text)
        CopyText({text, field->Text().size() + 1}, field->Text());
}

short xpf_fd_text_len(const xp_field_desc* field)
{
    return static_cast<short>(field->Text().size());
}

short xpf_fd_text_blank(const xp_field_desc* field)
{
    return Trim(field->Text()).empty();
}

short xpf_fd_strcmp(const xp_field_desc* field, const char* text)
{
    // Against null, a field with any text, even an empty one, gives 1, and a field without text
    // gives 0.
    if (!text)
        return field->text.has_value();
    // Clamped before the cast, since compare may return any int: 65536 cut to a short would be 0
    // and read as equal.
    return field->text ? static_cast<short>(std::clamp(field->text->compare(text), -1, 1)) : short{-1};
}

void xpf_fd_set_format(xp_field_desc* field, short format, short decimals)
{
    field->format = format;
    field->decimals = decimals;
}

short xpf_fd_get_format(const xp_field_desc* field)
{
    return field->format;
}

short xpf_fd_get_decimals(const xp_field_desc* field)
{
    return field->decimals;
}

void xpf_fd_set_color(xp_field_desc* field, short which, short colour)
{
    if (const auto member = ColourMember(which))
        field->*member = colour;
}

short xpf_fd_get_color(const xp_field_desc* field, short which)
{
    const auto member = ColourMember(which);
    // An unknown selector reads as 0, the same as Colour::None.
    return member ? field->*member : short{0};
}

void xpf_fd_set_font(xp_field_desc* field, short font)
{
    field->font = font;
}

short xpf_fd_get_font(const xp_field_desc* field)
{
    return field->font;
}

void xpf_fd_set_position(xp_field_desc* field, uint16_t position)
{
    field->position = position;
}

uint16_t xpf_fd_get_position(const xp_field_desc* field)
{
    return field->position;
}

void xpf_fd_set_width(xp_field_desc* field, uint16_t width)
{
    field->width = width;
}

uint16_t xpf_fd_get_width(const xp_field_desc* field)
{
    return field->width;
}

void xpf_fd_set_border(xp_field_desc* field, short border)
{
    // Only the low byte is kept, which has room for every Border flag up to 0x80; 0x102 would be
    // stored as 2.
    field->border = static_cast<uint8_t>(border);
}

short xpf_fd_get_border(const xp_field_desc* field)
{
    return field->border;
}

void xpf_fd_set_pattern(xp_field_desc* field, short pattern)
{
    field->pattern = static_cast<uint8_t>(pattern);
}

short xpf_fd_get_pattern(const xp_field_desc* field)
{
    return field->pattern;
}
