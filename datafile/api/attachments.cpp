// The xio_ calls on notes and file links.
#include "datafile/detail/dispatch.h"

using namespace kn;
using namespace kn::datafile;

namespace {

short Move(LayerCall<short, short> move, short from, short to, short recordType)
{
    return IsMergedSet(to) ? Checked(to, Status::NotAvailable)
                           : Guarded(move, kSingleOnly, from, to, recordType);
}

} // namespace

short xio_rd_notes(short file, short record_type, short lock)
{
    return Guarded(knio_rd_notes, kniom_rd_notes, file, record_type, lock);
}

short xio_wr_notes(short file, short record_type)
{
    return Guarded(knio_wr_notes, kSingleOnly, file, record_type);
}

short xio_free_notes(short file)
{
    return Guarded(knio_free_notes, kniom_free_notes, file);
}

short xio_del_notes(short file, short record_type)
{
    return Guarded(knio_del_notes, kSingleOnly, file, record_type);
}

short xio_find_notes(short file, short record_type)
{
    return Guarded(knio_find_notes, kniom_find_notes, file, record_type);
}

short xio_get_notes(short file, short width, char* line)
{
    return Unguarded(knio_get_notes, kniom_get_notes, file, width, line);
}

void xio_put_notes(short file, const char* text)
{
    Unguarded(knio_put_notes, kSingleOnly, file, text);
}

void xio_reset_notes(short file)
{
    Unguarded(knio_reset_notes, kniom_reset_notes, file);
}

const char* xio_notes_buffer(short file)
{
    const char* text = nullptr;
    Unguarded(knio_notes_buffer, kniom_notes_buffer, file, &text);
    return text;
}

short xio_move_notes(short from, short to, short record_type)
{
    return Move(knio_move_notes, from, to, record_type);
}

short xio_rd_file_links(short file, short record_type, short lock)
{
    return Guarded(knio_rd_file_links, kSingleOnly, file, record_type, lock);
}

short xio_wr_file_links(short file, short record_type)
{
    return Guarded(knio_wr_file_links, kSingleOnly, file, record_type);
}

short xio_free_file_links(short file)
{
    return Guarded(knio_free_file_links, kSingleOnly, file);
}

short xio_del_file_links(short file, short record_type)
{
    return Guarded(knio_del_file_links, kSingleOnly, file, record_type);
}

short xio_find_file_links(short file, short record_type)
{
    return Guarded(knio_find_file_links, kSingleOnly, file, record_type);
}

short xio_get_file_links(short file, short size, char* link)
{
    return Guarded(knio_get_file_links, kSingleOnly, file, size, link);
}

void xio_put_file_links(short file, const char* link)
{
    Guarded(knio_put_file_links, kSingleOnly, file, link);
}

void xio_reset_file_links(short file)
{
    Guarded(knio_reset_file_links, kSingleOnly, file);
}

const char* xio_file_links_buffer(short file)
{
    const char* text = nullptr;
    Guarded(knio_file_links_buffer, kSingleOnly, file, &text);
    return text;
}

short xio_move_file_links(short from, short to, short record_type)
{
    return Move(knio_move_file_links, from, to, record_type);
}
