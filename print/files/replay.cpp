// Playing a recorded print file on a job. Nothing in the file is trusted.

#include "print/files.h"

#include "print/device.h"
#include "print/files/detail/records.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/report.h"

using namespace kn;
using namespace kn::print;

namespace {

// Farther than any page reaches.
constexpr int32_t kFarthest = UINT16_MAX;

class Replay {
public:
    Replay(short job, xp_print_file_def& file) : job_(job), file_(file) {}

    void Run()
    {
        if (file_.header && file_.header->line_pitch > 0)
            LockedJob(job_)->line_pitch = file_.header->line_pitch;
        Tag tag;
        while (Read(tag) && Play(tag) && xp_status(job_) == JobStatus::Ok) {
        }
    }

private:
    template <Storable... Values>
    bool Read(Values&... values)
    {
        return (xp_pf_read(&file_, &values, sizeof values) && ...);
    }

    // Reads a record's values, and acts on them when they are all there.
    template <Storable... Values>
    bool With(auto action)
    {
        std::tuple<Values...> values;
        if (!std::apply([this](Values&... each) { return Read(each...); }, values))
            return false;
        std::apply(action, values);
        return true;
    }

    bool Play(Tag tag)
    {
        switch (tag) {
        case Tag::PageSetup: SetUpPage(); return true;
        case Tag::Box:
            return With<xp_rectangle, short, short, short>(
                [this](xp_rectangle box, auto... look) { xpf_ptr_draw_box(job_, &box, look...); });
        case Tag::Line:
            return With<xp_rectangle, short>(
                [this](xp_rectangle ends, short width) { xpf_ptr_draw_line(job_, &ends, width); });
        case Tag::Columns: return With<short>([this](short columns) { xp_set_num_columns(job_, columns); });
        case Tag::StartLine: return With<short>([this](short advance) { StartLine(advance); });
        case Tag::Field: return AddField();
        case Tag::PrintLine:
            if (line_)
                xpf_ptr_line_print(job_, &*line_);
            return true;
        case Tag::Font:
            return With<short, xp_font_spec>(
                [this](short font, const xp_font_spec& spec) { Define(font, spec); });
        case Tag::Skip:
            return With<short>([this](short distance) {
                xpf_ptr_vertical_skip(
                    job_, static_cast<short>(std::clamp(OnTextLines(distance), -INT16_MAX, int{INT16_MAX})));
            });
        case Tag::Tab: return With<int32_t, int32_t>([this](int32_t, int32_t y) { TabTo(y); });
        case Tag::NewPage: xpf_ptr_new_page(job_); return true;
        }
        return true;
    }

    void SetUpPage()
    {
        const LockedJob job(job_);
        if (file_.header)
            xp_take_default_font(*job, file_.header->Font());
        xp_begin_document(*job, true);
        pageSetUp_ = true;
    }

    void StartLine(short advance)
    {
        line_ = xp_print_line{.advance = std::clamp<short>(advance, 0, kMaxLineAdvance)};
    }

    void Define(short font, const xp_font_spec& spec)
    {
        const bool isDefault = pageSetUp_ && file_.header && spec == file_.header->Font();
        if (font > 0)
            file_.fonts[font] = isDefault ? xpf_font_default(job_) : xpf_fs_font_num(&spec);
    }

    bool AddField()
    {
        StoredField stored;
        if (!Read(stored))
            return false;
        if (stored.length < 0)
            return true;
        std::string text(stored.length, '\0');
        if (!xp_pf_read(&file_, text.data(), text.size()))
            return false;
        text.resize(std::min<size_t>(text.size(), kMaxColumns));
        xp_pf_unscramble_text(text);

        xp_field_desc field{stored.look, std::string(TextOf(text))};
        const auto font = file_.fonts.find(field.font);
        field.font = font != file_.fonts.end() && font->second != 0 ? font->second : short{1};
        WidenForText(field);
        if (line_)
            xpf_pl_insert_field(&*line_, &field);
        return true;
    }

    // The width of a column on the recorded page, when its columns had to be fitted to it.
    std::optional<double> FittedColumn(xp_job_def& job) const
    {
        if (!pageSetUp_ || !file_.header || job.columns <= 0)
            return std::nullopt;
        const xp_print_file_head_def& page = *file_.header;
        return double(page.page_width - page.left_margin - page.right_margin) / job.columns;
    }

    // As the recording measured it: on the printer, where a text file would count every character 100 wide.
    static double CharacterWidth(xp_job_def& job, short font)
    {
        xp_job_def* printer = job.ToText() ? xp_printer_context(&job) : &job;
        return xpf_font_char_width(printer ? *printer : job, font);
    }

    // What the recorded fonts were scaled by to fit the columns.
    double Scale(xp_job_def& job) const
    {
        const std::optional<double> fitted = FittedColumn(job);
        if (!fitted || *fitted <= 0)
            return 1;
        const double unscaled = CharacterWidth(job, xp_job_default_font(job));
        return unscaled > *fitted ? *fitted / unscaled : 1;
    }

    // The width of a column in a field's font. A report's columns are those of its default font, which its
    // bold and underlined fields keep too, and a double-width line has columns of its own font; these are
    // measured as they were recorded. A half-width line was laid out in columns of exactly half the default
    // font's, which its own font may measure wider, rounded to whole points or in letters that differ in
    // width: its fields would then cut the ends of those before them. A font of the field's own is measured
    // on the text file, as it always was.
    static double ColumnOf(xp_job_def& job, short font)
    {
        const short base = xp_job_default_font(job);
        const xp_font_spec& own = SpecOf(font);
        const xp_font_spec& report = SpecOf(base);
        if (std::string_view(own.face) != report.face || own.height != report.height)
            return xpf_font_char_width(job, font);
        const int ownWidth = WidthSizeOf(own);
        const int reportWidth = WidthSizeOf(report);
        if (ownWidth == reportWidth)
            return CharacterWidth(job, base);
        const double column = CharacterWidth(job, font);
        return ownWidth < reportWidth ? std::min(column, CharacterWidth(job, base) / 2) : column;
    }

    // As the half- and double-width fonts take it.
    static int WidthSizeOf(const xp_font_spec& spec)
    {
        return spec.width_size > 0 ? spec.width_size : std::abs(spec.height);
    }

    // The columns of a text file are wider than those of a small font, or of one that was scaled to fit.
    void WidenForText(xp_field_desc& field) const
    {
        const LockedJob job(job_);
        if (!job->ToText())
            return;
        double column = ColumnOf(*job, field.font) * Scale(*job);
        if (const std::optional<double> fitted = FittedColumn(*job))
            column = std::min(column, *fitted);
        if (column <= 0 || column >= kTextColumnWidth)
            return;
        for (uint16_t* units : {&field.position, &field.width})
            *units = static_cast<uint16_t>(std::min(*units * kTextColumnWidth / column, double{UINT16_MAX}));
    }

    // A recorded move down is in the lines of the recorded page, which a text file prints as its own lines:
    // were it taken as it stands, a report that goes back up to print beside its lines would print over
    // others. The replay begins the job as the recording did, and so has the pitch that its lines had; a move
    // that comes first began the recording's job, and so begins this one before its pitch is read.
    int OnTextLines(int distance) const
    {
        if (!LockedJob(job_)->ToText())
            return distance;
        xpf_ptr_vertical_pos(job_);
        const LockedJob job(job_);
        const short points = file_.header ? file_.header->Font().height : job->point_size;
        const int recorded = xp_line_height(points, job->line_pitch, static_cast<float>(Scale(*job)));
        return recorded > 0 ? MulDiv(distance, kTextLineHeight, recorded) : distance;
    }

    // A height on the page is as far below the top of the text file as it was below the top of its page.
    void TabTo(int32_t y)
    {
        const bool toText = LockedJob(job_)->ToText();
        if (!toText || !file_.header)
            return xpf_ptr_vertical_tab(job_, y);
        const xp_print_file_head_def& page = *file_.header;
        const int recordedTop = page.page_height - page.top_margin - page.bottom_margin;
        const int below = recordedTop - std::clamp(y, -kFarthest, kFarthest);
        // A tab goes no higher than the top, which the job knows once it has begun.
        xpf_ptr_vertical_tab(job_, kFarthest);
        xpf_ptr_vertical_tab(job_, xpf_ptr_vertical_pos(job_) - OnTextLines(below));
    }

    short job_;
    xp_print_file_def& file_;
    std::optional<xp_print_line> line_;
    bool pageSetUp_ = false;
};

} // namespace

void xpf_replay_print_file(short job, xp_print_file_def* file)
{
    Replay(job, *file).Run();
}
