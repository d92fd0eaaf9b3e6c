/*
 * Keeps the fields of a print line sorted by position and hands them out one after another.
 * Inserting, replacing and copying share one helper that searches by halves, so it relies on the
 * order being intact: a position changed through a returned pointer can break it. The walk's place
 * is stored in the line itself, so a line has one walk at a time, which xpf_pl_iter_reset starts
 * again.
 */
#include "print/fields.h"

#include "base/errors.h"
#include "print/fonts.h"
#include "resources/messages/print.h"

#include <algorithm>

using namespace kn::print;

namespace {

void Add(xp_print_line& line, const xp_field_desc& field, bool replace)
{
    line.font_size = std::max(line.font_size, SpecOf(field.font).height);
    // Finds the first field beyond the position. With fields at 10, 20, 20 and 30, a new one at 20
    // goes in before 30, while a replacing one overwrites the second 20.
    const auto after = std::ranges::upper_bound(line.fields, field.position, {}, &FieldLook::position);
    // The test against begin must come first, as there is no field before it to look at.
    if (replace && after != line.fields.begin() && after[-1].position == field.position)
        after[-1] = field;
    else
        line.fields.insert(after, field);
}

} // namespace

xp_print_line* xpf_pl_construct()
{
    return new xp_print_line;
}

void xpf_pl_destruct(xp_print_line* line)
{
    delete line;
}

// All but the emptied vector returns to its default, so the advance becomes 1 and the walk starts
// at the front.
void xpf_pl_clear(xp_print_line* line)
{
    // The room for the fields is kept: the next line will need as much.
    line->fields.clear();
    *line = {.fields = std::move(line->fields)};
}

void xpf_pl_set_line_adv(xp_print_line* line, short advance)
{
    if (advance < 0 || advance > kMaxLineAdvance)
        kn::Fatal(Fault::BadLineAdvance);
    line->advance = advance;
}

void xpf_pl_insert_field(xp_print_line* line, const xp_field_desc* field)
{
    Add(*line, *field, false);
}

void xpf_pl_replace_field(xp_print_line* line, const xp_field_desc* field)
{
    Add(*line, *field, true);
}

void xpf_pl_remove_last(xp_print_line* line)
{
    // The last field is the one furthest right, not the one added last. An empty line is left
    // alone, since pop_back needs an element.
    if (!line->fields.empty())
        line->fields.pop_back();
}

void xpf_pl_copy(xp_print_line* line, const xp_print_line* source)
{
    // Walks a copy, because source may be the line itself and inserting would move the fields
    // being read.
    for (const xp_field_desc& field : std::vector(source->fields))
        Add(*line, field, false);
    line->advance = source->advance;
    line->spacing = source->spacing;
}

short xpf_pl_is_empty(const xp_print_line* line)
{
    // Null counts as empty, which lets the first and last field functions take a null line; the
    // walking functions need a real one.
    return !line || line->fields.empty();
}

void xpf_pl_iter_reset(xp_print_line* line)
{
    line->next = 0;
}

xp_field_desc* xpf_pl_iter_next(xp_print_line* line)
{
    // At the end the place stays put, so further calls keep giving null until a reset or a new
    // field.
    return line->next < line->fields.size() ? &line->fields[line->next++] : nullptr;
}

xp_field_desc* xpf_pl_next_text_field(xp_print_line* line)
{
    xp_field_desc* field = xpf_pl_iter_next(line);
    // Skips fields without text, but not those with an empty one. It moves the same place as
    // xpf_pl_iter_next, so skipped fields are passed for both.
    while (field && !field->text)
        field = xpf_pl_iter_next(line);
    return field;
}

xp_field_desc* xpf_pl_first_field(xp_print_line* line)
{
    return xpf_pl_is_empty(line) ? nullptr : &line->fields.front();
}

xp_field_desc* xpf_pl_last_field(xp_print_line* line)
{
    return xpf_pl_is_empty(line) ? nullptr : &line->fields.back();
}
