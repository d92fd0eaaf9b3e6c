#include "print/fields/field.h"

#include "platform/sys/text.h"
#include "print/units.h"

using namespace kn;
using namespace kn::print;

namespace {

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

_field_desc* xpf_fd_construct(const char* text, short font, uint16_t position, uint16_t width, short format,
                              short decimals)
{
    auto* field = new _field_desc{{font, format, decimals, position, width}};
    if (text)
        field->text = std::string_view(text).substr(0, kMaxColumns);
    return field;
}

void xpf_fd_destruct(_field_desc* field)
{
    delete field;
}

void xpf_fd_set_text(_field_desc* field, const char* text)
{
    if (text)
        field->text = text;
    else
        field->text.reset();
}

void xpf_fd_get_text(const _field_desc* field, char* text)
{
    if (text)
        CopyText({text, field->Text().size() + 1}, field->Text());
}

short xpf_fd_text_len(const _field_desc* field)
{
    return static_cast<short>(field->Text().size());
}

short xpf_fd_text_blank(const _field_desc* field)
{
    return Trim(field->Text()).empty();
}

short xpf_fd_strcmp(const _field_desc* field, const char* text)
{
    if (!text)
        return field->text.has_value();
    return field->text ? static_cast<short>(std::clamp(field->text->compare(text), -1, 1)) : short{-1};
}

void xpf_fd_set_format(_field_desc* field, short format, short decimals)
{
    field->format = format;
    field->decimals = decimals;
}

short xpf_fd_get_format(const _field_desc* field)
{
    return field->format;
}

short xpf_fd_get_decimals(const _field_desc* field)
{
    return field->decimals;
}

void xpf_fd_set_color(_field_desc* field, short which, short colour)
{
    if (const auto member = ColourMember(which))
        field->*member = colour;
}

short xpf_fd_get_color(const _field_desc* field, short which)
{
    const auto member = ColourMember(which);
    return member ? field->*member : short{0};
}

void xpf_fd_set_font(_field_desc* field, short font)
{
    field->font = font;
}

short xpf_fd_get_font(const _field_desc* field)
{
    return field->font;
}

void xpf_fd_set_position(_field_desc* field, uint16_t position)
{
    field->position = position;
}

uint16_t xpf_fd_get_position(const _field_desc* field)
{
    return field->position;
}

void xpf_fd_set_width(_field_desc* field, uint16_t width)
{
    field->width = width;
}

uint16_t xpf_fd_get_width(const _field_desc* field)
{
    return field->width;
}

void xpf_fd_set_border(_field_desc* field, short border)
{
    field->border = static_cast<uint8_t>(border);
}

short xpf_fd_get_border(const _field_desc* field)
{
    return field->border;
}

void xpf_fd_set_pattern(_field_desc* field, short pattern)
{
    field->pattern = static_cast<uint8_t>(pattern);
}

short xpf_fd_get_pattern(const _field_desc* field)
{
    return field->pattern;
}
