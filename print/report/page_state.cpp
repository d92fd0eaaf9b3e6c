// Asking about a job's page, and changing it.

#include "print/report.h"

#include "base/preferences.h"
#include "print/fonts.h"
#include "print/report/detail/pages.h"

using namespace kn;
using namespace kn::print;

namespace {

uint32_t OptionIf(bool on, uint32_t option)
{
    return on ? option : 0;
}

uint32_t PreferredOptions()
{
    const auto option = [](short store, const char* key, uint32_t bit) {
        return OptionIf(PreferenceFlag(store, "General", key), bit);
    };
    return option(PrefStore::General, "Header Date", PrintOption::HeaderDate) |
           option(PrefStore::General, "Header Time", PrintOption::HeaderTime) |
           option(PrefStore::General, "Header Files", PrintOption::HeaderFiles) |
           option(PrefStore::General, "Cover Page", PrintOption::CoverPage) |
           option(PrefStore::User, "Draft", PrintOption::PrinterFonts);
}

} // namespace

// The body lines are what the margins and footings leave over: 66 lines with 6 at the top, 6 at
// the bottom and 2 footings leave 51, because RoomForFootings adds one to the footings.
void xp_get_def(short number, xp_print_def* page)
{
    const LockedJob job(number);
    // The effective margins depend on the paper, so the paper has to be settled first.
    LearnPaper(*job);
    const Margins margins = EffectiveMargins(job->margins, job->paper);
    *page = {
        .date = job->date,
        .page_height = job->paper.height,
        .printable_width = static_cast<short>(xp_print_area_width(*job)),
        .columns = job->columns,
        .top_margin = margins.top,
        .bottom_margin = margins.bottom,
        .left_margin = margins.left,
        .right_margin = margins.right,
        .copies = job->copies,
        .page_number = job->page_number,
        .line = static_cast<short>(job->line),
        .body_lines = static_cast<short>(job->lines_per_page - job->top_lines - job->bottom_lines -
                                         RoomForFootings(*job)),
        .line_pitch = job->line_pitch,
        .column = static_cast<short>(job->column),
        .kind = job->kind,
        .status = job->status,
    };
    // The texts are arrays and are copied in afterwards, since the assignment above sets every
    // member it does not name to zero.
    CopyText(page->title, job->title);
    CopyText(page->subtitle, job->subtitle);
    CopyText(page->file_name, job->file_name);
}

// Only part of the definition is taken over. Printable width, line, body lines, line pitch, kind
// and file name are ignored.
void xp_put_def(short number, const xp_print_def* page)
{
    const LockedJob job(number);
    const Margins margins{page->top_margin, page->bottom_margin, page->left_margin, page->right_margin};
    // This must be compared before the old values are overwritten below. xp_get_def answers the
    // paper's height and the effective margins, so putting back its result counts as a resize
    // where these differ from the job's own.
    const bool resized = page->page_height != job->page_length || margins != job->margins;
    job->page_number = page->page_number;
    job->column = std::max<int>(page->column, 1);
    job->status = page->status;
    job->date = page->date;
    job->page_length = page->page_height;
    job->columns = page->columns;
    job->margins = margins;
    job->copies = page->copies;
    job->title = TextOf(page->title);
    job->subtitle = TextOf(page->subtitle);
    // The geometry is worked out from the job, so this waits until the new length and margins are
    // stored.
    if (resized)
        ComputePageGeometry(*job);
}

void xp_set_lpi(short number, short line_pitch)
{
    constexpr short kOneToTheInch = 1000;
    const LockedJob job(number);
    // The pitch is in lines per 1,000 inches: 6000 is six lines to the inch, and 1000 itself is
    // already refused. A page that is open keeps the pitch it was begun with.
    if (!job->Ok() || line_pitch <= kOneToTheInch || job->page_state == PageState::Open)
        return;
    job->line_pitch = line_pitch;
    ComputePageGeometry(*job);
}

void xp_set_num_columns(short number, short columns)
{
    if (number < 1)
        return;
    const LockedJob job(number);
    if (!job->Ok())
        return;
    // A job that records its output has to pass the new column count on to its print file too, and
    // gives up printer fonts.
    if (job->Records()) {
        job->printer_fonts = false;
        CheckWritten(*job, xp_pf_put_columns(job->print_file.get(), columns));
    }
    job->columns = columns;
    // This only grows: 80, then 132, then 80 again leaves 132.
    job->widest_columns = std::max(job->widest_columns, columns);
    // The scaling belonged to the old column count, so it is dropped before the fonts are settled.
    // The geometry comes last, as in OpenPage.
    job->scaling = {};
    xp_settle_font_scaling(*job);
    ComputePageGeometry(*job);
}

void xp_set_default_font(short number, short font)
{
    const LockedJob job(number);
    if (job->Ok())
        xp_take_default_font(*job, SpecOf(font));
}

uint16_t xp_printable_width(short number)
{
    // The temporary lock lasts until the end of the whole expression, so the job stays locked
    // while its width is worked out.
    return number < 1 ? 0 : PrintableWidth(*LockedJob(number));
}

uint16_t xp_printable_height(short number)
{
    if (number < 1)
        return 0;
    const LockedJob job(number);
    LearnPaper(*job);
    return xp_print_area_height(*job);
}

uint32_t xp_get_preferences(short number)
{
    // Job 0 answers by the preferences, and negative numbers answer no options at all.
    if (number < 1)
        return number == 0 ? PreferredOptions() : 0;
    const LockedJob job(number);
    // These options are kept as separate switches on the job, so they are gathered into bits and
    // joined with the rest.
    return job->options | OptionIf(job->headings.system_date, PrintOption::HeaderDate) |
           OptionIf(job->headings.system_time, PrintOption::HeaderTime) |
           OptionIf(job->headings.files, PrintOption::HeaderFiles) |
           OptionIf(job->cover_page, PrintOption::CoverPage) |
           OptionIf(job->printer_fonts, PrintOption::PrinterFonts) |
           OptionIf(job->fixed_pitch_only, PrintOption::FixedPitchOnly);
}
