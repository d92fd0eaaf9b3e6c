/*
 * Prints, draws and measures at positions that the caller works out, counted upward from the
 * bottom margin. Apart from resetting the line pitch and asking a numbered job for its default
 * font, the calls go through a Target, which locks a numbered job for as long as the call lasts.
 * It works on the job itself once that has its print file or device, and otherwise on a printer
 * context, which is used for measuring but not for printing. The Need a call passes decides
 * whether the document, and then a page, is begun first. Output goes either into the job's print
 * file or straight to its device, and the font calls measure against the same target.
 */
#include "print/report.h"

#include "print/device.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/messages.h"

using namespace kn::print;

namespace {

// What an operation works on: the job, locked, or its printer context while the job cannot answer by itself.
class Target {
public:
    enum Need { Measuring, Document, Output };

    Target(short number, Need need)
    {
        if (number != 0)
            lock_.emplace(number);
        xp_job_def* job = lock_ ? &**lock_ : nullptr;
        opened_ = job && (job->ToFile() ? job->print_file != nullptr : job->device != nullptr);
        // The context may be null, which is why measuring calls test the target before using it.
        // Job 0 has no job to pass, so it is asked for with null.
        target_ = opened_ ? job : xp_printer_context(job);
        // Begin works on the target chosen just above, so it has to come after it. A context is
        // never begun.
        if (opened_ && need != Measuring && job->Ok())
            Begin(need == Output);
    }

    explicit operator bool() const { return target_ != nullptr; }
    xp_job_def& operator*() const { return *target_; }
    xp_job_def* operator->() const { return target_; }

    // A context standing in for the job does not count as printing, even when its own status is
    // good.
    bool Prints() const { return opened_ && target_->Ok(); }
    // This is 0 at the bottom margin and gets smaller as printing moves down the page.
    int32_t Position() const { return target_ ? target_->y - BottomLimit(*target_) : 0; }
    // Job 0 has no status to set, so nothing is marked for it.
    void Fail() const
    {
        if (lock_)
            (*lock_)->status = JobStatus::Failed;
    }

private:
    void Begin(bool output) const
    {
        xp_job_def& job = *target_;
        if (job.page_state == PageState::NoDocument)
            xp_begin_document(job, false);
        if (!output)
            return;
        if (job.page_state == PageState::NewPageDue) {
            xp_next_page(job);
        } else if (job.page_number == 0) {
            // The first page belongs to the document just begun, so it is only numbered here and
            // does not go through xp_next_page.
            job.page_number = 1;
            if (job.cover_page)
                xp_cover_page(job, false);
        }
    }

    std::optional<LockedJob> lock_;
    xp_job_def* target_ = nullptr;
    bool opened_ = false;
};

// No page is larger, and so no sum of coordinates overflows.
int Bounded(int64_t units)
{
    return static_cast<int>(std::clamp<int64_t>(units, -UINT16_MAX, UINT16_MAX));
}

RECT OnDevice(const xp_job_def& job, const xp_rectangle& rect)
{
    // The left edge is unsigned, so it is taken as 64 bits: a value beyond the signed 32-bit range
    // is then held at the upper bound and does not turn negative.
    const auto across = [&](int64_t x) { return job.left_start + Bounded(x); };
    // Positions count upward but the device needs a distance from the top, so each edge is turned
    // around separately.
    const auto down = [&](int32_t y) { return DistanceFromTop(job, BottomLimit(job) + Bounded(y)); };
    return {across(rect.left), down(rect.top), across(rect.right), down(rect.bottom)};
}

// Recording jobs store the shape in margin coordinates, while devices get it converted by
// OnDevice. The answer is 1 even when nothing is drawn, for instance on a page out of range.
template <class Record, class Draw>
short DrawShape(short number, Record record, Draw draw)
{
    const Target job(number, Target::Output);
    if (!job.Prints() || !xp_page_in_range(*job))
        return 1;
    if (job->ToFile()) {
        CheckWritten(*job, record(job->print_file.get()));
    } else {
        draw(*job);
        // Drawing does not change the job's position, so the device is sent back to it for
        // whatever prints next.
        xp_move_to_position(*job);
    }
    return 1;
}

short NarrowedToWidth(xp_job_def& job, xp_font_spec spec, short width)
{
    // Height and width size shrink together, one point at a time, until a font fits. If 12 points
    // measure 120 units, 11 measure 110 and 10 measure 100, a width of 100 gives the 10-point
    // font. The answer is 0 when even one point is too wide.
    for (spec.width = 0; spec.height > 0; --spec.height, --spec.width_size) {
        const short font = xpf_fs_font_num(&spec);
        if (MeasuredCharacterWidth(job, font) <= width)
            return font;
    }
    return 0;
}

} // namespace

int32_t xpf_ptr_line_print(short number, const xp_print_line* line)
{
    const Target job(number, Target::Output);
    if (!job.Prints() || !PrintLine(*job, *line))
        return 0;
    // A line may end exactly at the bottom margin, where the position is 0. It is answered as 1,
    // because 0 means failure.
    return job.Position() != 0 ? job.Position() : 1;
}

int32_t xpf_ptr_vertical_skip(short number, short distance)
{
    const Target job(number, Target::Output);
    if (job.Prints())
        SkipDown(*job, distance);
    return job.Position();
}

void xpf_ptr_vertical_tab(short number, int32_t y)
{
    const Target job(number, Target::Output);
    if (!job.Prints())
        return;
    // Positions grow upward, so the smaller value is the lower one, and a tab cannot go above the
    // top of the page.
    job->y = std::min(BottomLimit(*job) + Bounded(y), job->top_start);
    if (!job->Records())
        xp_move_to_position(*job);
    else if (xp_page_in_range(*job))
        CheckWritten(*job, xp_pf_put_position(job->print_file.get(), job->x, y));
}

void xpf_ptr_new_page(short number)
{
    const Target job(number, Target::Output);
    if (job.Prints())
        xp_next_page(*job);
}

void xpf_ptr_reset(short number)
{
    const LockedJob job(number);
    job->line_pitch = 0;
    ComputePageGeometry(*job);
}

short xpf_ptr_draw_box(short number, const xp_rectangle* box, short colour, short pattern, short frame)
{
    return DrawShape(
        number, [&](xp_print_file_def* file) { return xp_pf_put_box(file, box, colour, pattern, frame); },
        [&](xp_job_def& job) { xp_draw_box(*job.device, OnDevice(job, *box), colour, pattern, frame); });
}

short xpf_ptr_draw_line(short number, const xp_rectangle* ends, short width)
{
    return DrawShape(
        number, [&](xp_print_file_def* file) { return xp_pf_put_line(file, ends, width); },
        [&](xp_job_def& job) { xp_draw_line(*job.device, OnDevice(job, *ends), width); });
}

int32_t xpf_ptr_vertical_pos(short number)
{
    return Target(number, Target::Document).Position();
}

short xpf_ptr_on_next_page(short number, const xp_print_line* line)
{
    const Target job(number, Target::Document);
    return job && job.Position() < HeightOf(*line, *job);
}

void xpf_ptr_print_location(short number, const xp_print_line* line, xp_rectangle* place)
{
    *place = {};
    const Target job(number, Target::Document);
    if (!job)
        return;
    place->top = job.Position();
    place->bottom = place->top - HeightOf(*line, *job);
    if (line->fields.empty())
        return;
    xpf_place_def first, last;
    // Left and right come from the first and last field alone, so the fields must be in order
    // across the line. A line without fields keeps both at 0.
    xpf_fd_place(&line->fields.front(), *job, true, &first);
    xpf_fd_place(&line->fields.back(), *job, true, &last);
    place->left = first.x;
    place->right = last.x + last.text_width;
}

short xpf_ptr_print_width(short number, const xp_field_desc* field)
{
    const Target job(number, Target::Measuring);
    // A field without a font cannot be measured, and a numbered job is stopped for it.
    if (field->font == 0) {
        job.Fail();
        WarnOfUnusableFont();
        return 0;
    }
    return job ? xp_text_width(*job, field->Text(), field->font) : short{0};
}

int32_t xpf_pl_line_height(const xp_print_line* line, short number)
{
    const Target job(number, Target::Measuring);
    return job ? HeightOf(*line, *job) : 0;
}

short xpf_font_default(short number)
{
    if (number != 0)
        return xp_job_default_font(*LockedJob(number));
    const Target preferred(0, Target::Measuring);
    return preferred ? xp_job_default_font(*preferred) : short{0};
}

short xpf_font_user_select(short number, short font)
{
    const Target job(number, Target::Measuring);
    xp_font_spec spec;
    if (!job || !xpf_font_get_spec(font > 0 ? font : xpf_font_default(number), &spec))
        return 0;
    return xp_choose_font_dialog(*job, number != 0, &spec) ? xpf_fs_font_num(&spec) : short{0};
}

short xpf_font_modify_width(short number, short font, short width)
{
    const Target job(number, Target::Document);
    // This turns a character width into the point size of the fixed-pitch font that has it: 100 *
    // 72 / 600 is 12. Widths below 9 units come out as 0 and are refused below.
    const short size = static_cast<short>(width * kPointsPerInch / kFixedPitchAdvance);
    xp_font_spec spec;
    if (!job || size <= 0 || !xpf_font_get_spec(font, &spec))
        return 0;
    spec.width_size = size;
    spec.width = width;
    if (spec.kind & FontKind::Scalable)
        spec.height = size;

    // Matching works on a copy, so that a failed match leaves the wanted font unchanged for the
    // steps below.
    xp_font_spec match = spec;
    match.kind |= FontKind::Changed;
    const bool printerFont = spec.kind & FontKind::Printer;
    // A printer font without a match ends with 0. Another font merely tries the printer's first,
    // when the job uses printer fonts, and then goes on as it was.
    if ((printerFont || job->printer_fonts) && xp_match_printer_font(*job, 0, &match))
        spec = match;
    else if (printerFont)
        return 0;

    if (spec.kind & (FontKind::Printer | FontKind::FixedPitch))
        return xpf_fs_font_num(&spec);
    // What is left is a proportional font, whose width follows from its height, so it is made
    // smaller until it fits.
    return NarrowedToWidth(*job, spec, width);
}
