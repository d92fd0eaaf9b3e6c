// Writing the records of a recorded print file.

#include "print/files.h"

#include "folders/security.h"
#include "print/files/detail/records.h"

using namespace kn::print;

namespace {

// A failure is remembered, so the last write answers for all.
template <kn::Storable... Values>
short Put(xp_print_file_def* file, Tag tag, const Values&... values)
{
    short written = xp_pf_write(file, &tag, sizeof tag);
    ((written = xp_pf_write(file, &values, sizeof values)), ...);
    return written;
}

void PutField(xp_print_file_def* file, const xp_field_desc& field)
{
    if (field.font > 0 && file->fonts.try_emplace(field.font, field.font).second)
        Put(file, Tag::Font, field.font, SpecOf(field.font));
    std::string text(field.Text().substr(0, kMaxColumns));
    xp_pf_scramble_text(text);
    Put(file, Tag::Field, StoredField{0, static_cast<short>(text.size()), field});
    xp_pf_write(file, text.data(), text.size());
}

// The scrambler takes at most 200 characters, so a longer text goes through it in two pieces.
void InPieces(std::string& text, void (*change)(char*))
{
    constexpr size_t kPiece = 200;
    if (text.size() <= kPiece)
        return change(text.data());
    const char displaced = std::exchange(text[kPiece], '\0');
    change(text.data());
    text[kPiece] = displaced;
    change(text.data() + kPiece);
}

} // namespace

void xp_pf_scramble_text(std::string& text)
{
    InPieces(text, xs_encrypt);
}

void xp_pf_unscramble_text(std::string& text)
{
    InPieces(text, xs_decrypt);
}

short xp_pf_put_page_setup(xp_print_file_def* file)
{
    return Put(file, Tag::PageSetup);
}

short xp_pf_put_print_line(xp_print_file_def* file, const xp_print_line* line)
{
    Put(file, Tag::StartLine, line->advance);
    for (const xp_field_desc& field : line->fields)
        PutField(file, field);
    return Put(file, Tag::PrintLine);
}

short xp_pf_put_skip(xp_print_file_def* file, short distance)
{
    return Put(file, Tag::Skip, distance);
}

short xp_pf_put_line(xp_print_file_def* file, const xp_rectangle* ends, short width)
{
    return !xp_print_file_replayable(file) || Put(file, Tag::Line, *ends, width);
}

short xp_pf_put_box(xp_print_file_def* file, const xp_rectangle* box, short colour, short pattern,
                    short frame)
{
    return !xp_print_file_replayable(file) || Put(file, Tag::Box, *box, colour, pattern, frame);
}

short xp_pf_put_position(xp_print_file_def* file, int32_t x, int32_t y)
{
    return Put(file, Tag::Tab, x, y);
}

short xp_pf_put_columns(xp_print_file_def* file, short columns)
{
    return Put(file, Tag::Columns, columns);
}

short xp_pf_put_new_page(xp_print_file_def* file)
{
    return Put(file, Tag::NewPage);
}
