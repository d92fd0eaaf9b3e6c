// The cover page: what was printed, which pages, by whom and when, from which files, with which ranges and
// conditions, and the lines that the report added. Its lines are centred on the page, in five sections,
// and run on over further cover pages when they do not fit one.

#include "appframe/application.h"
#include "base/dates.h"
#include "base/internal/moment.h"
#include "datafile/definitions.h"
#include "datafile/xio.h"
#include "folders/security.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/report.h"
#include "select/conditions.h"
#include "select/ranges.h"

#include <algorithm>
#include <vector>

using namespace kn;
using namespace kn::print;

namespace {

constexpr int kSectionGap = 500;
constexpr short kListedFiles = 10; // the handles that the cover page looks at
constexpr short kConditionText = 256;

// The section mark is kept beside the line instead of being turned into space at once, because the
// page breaks are not known until PrintPages lays the lines out.
struct CoverLine {
    xp_print_line line;
    bool startsSection;
};

// xp_cover_page fills these before it builds CoverLines, which keeps a copy; later changes would
// not reach it.
struct Fonts {
    short base = 0;
    short bold = 0;
    short underlined = 0;
};

// Grows as the report needs: many ranges or conditions may take more than a page.
class CoverLines {
public:
    CoverLines(xp_job_def& job, Fonts fonts) : job_(job), fonts_(fonts) {}

    // The next line starts a section: heading, printed by, files used, ranges or conditions.
    void StartSection() { starts_ = true; }

    void Centred(std::string_view text, short font, short advance = 1)
    {
        xp_print_line line;
        line.advance = advance;
        // The field spans the whole printable width from position 0, so centring in the field
        // centres on the page.
        const xp_field_desc field = Field(text, font, 0, PrintableWidth(job_), FieldFormat::Centred);
        xpf_pl_insert_field(&line, &field);
        Add(std::move(line));
    }

    // A label that ends where the value column starts, and the value after it.
    void Labelled(std::string_view label, std::string_view value, uint16_t column, uint16_t width)
    {
        xp_print_line line;
        // The label's field runs from 0 to the column and is set to its right end, so labels of
        // different lengths meet the values at the same place.
        const xp_field_desc labelField = Field(label, fonts_.bold, 0, column, FieldFormat::Right);
        const xp_field_desc valueField = Field(value, fonts_.base, column, width, FieldFormat::Left);
        xpf_pl_insert_field(&line, &labelField);
        xpf_pl_insert_field(&line, &valueField);
        Add(std::move(line));
    }

    std::vector<CoverLine>& Lines() { return lines_; }

private:
    static xp_field_desc Field(std::string_view text, short font, uint16_t position, uint16_t width,
                               short format)
    {
        xp_field_desc field{};
        field.font = font;
        field.format = format;
        field.position = position;
        field.width = width;
        // The text is copied, so callers may reuse their buffers, as AddConditions does for each
        // condition.
        field.text = std::string(text);
        return field;
    }

    // Taking the mark also clears it, so one StartSection marks one line, however many follow.
    void Add(xp_print_line line) { lines_.push_back({std::move(line), std::exchange(starts_, false)}); }

    xp_job_def& job_;
    Fonts fonts_;
    bool starts_ = true;
    std::vector<CoverLine> lines_;
};

std::string OperatorName()
{
    xs_oper_def oper;
    xs_get_oper_def(&oper);
    // This is a view into oper, as is that of the id, so the result is copied into a string before
    // oper goes away. It is empty if both are, which AddPrintedBy handles.
    const std::string_view description = TextOf(oper.description);
    return std::string(description.empty() ? TextOf(oper.id) : description);
}

// The page selection comes as parameters, since xp_cover_page has already set the job's own fields
// to 0. From 3 to 7 gives "Pages 3 to 7 selected"; 3 with an end of 3 or less gives "Page 3
// selected"; a start of 0 gives no such line.
void AddHeading(CoverLines& lines, const xp_job_def& job, const Fonts& fonts, short saved_from,
                short saved_to)
{
    lines.StartSection();
    const knApplication* application = KNGetApplication();
    lines.Centred(application ? std::string(application->Name()) : std::string(), fonts.bold);
    lines.Centred(job.title, fonts.bold);
    if (saved_from > 0) {
        const std::string pages = saved_to > saved_from
                                      ? Format("Pages %d to %d selected", saved_from, saved_to)
                                      : Format("Page %d selected", saved_from);
        lines.Centred(pages, fonts.bold, 2);
    }
}

void AddPrintedBy(CoverLines& lines, const Fonts& fonts)
{
    lines.StartSection();
    const std::string name = OperatorName();
    lines.Centred(name.empty() ? "Printed On" : "Printed By " + name, fonts.underlined);
    // Date and time come from one reading of the clock, so they belong together even around
    // midnight.
    const auto [date, time] = Now();
    lines.Centred(DateText(date) + "  at  " + TimeText(time), fonts.base);
}

// A file open twice, for a window and for the report, is named once.
void AddFiles(CoverLines& lines, const Fonts& fonts)
{
    std::vector<std::string> listed;
    for (short file = 1; file <= kListedFiles; ++file) {
        if (!xio_file_open(file))
            continue;
        xio_file_def definition;
        xio_get_def(file, &definition);
        const std::string name(TextOf(definition.path));
        // The length is checked first, since size() - 4 would wrap for a shorter name.
        if (name.size() >= 4 && EqualNoCase(std::string_view(name).substr(name.size() - 4), ".DCT"))
            continue;
        if (std::ranges::any_of(listed, [&](const std::string& other) { return EqualNoCase(other, name); }))
            continue;
        // The heading waits for the first file that passes the tests, so a report without any gets
        // no empty section.
        if (listed.empty()) {
            lines.StartSection();
            lines.Centred("Files Used", fonts.underlined);
        }
        lines.Centred(name, fonts.base);
        listed.push_back(name);
    }
}

void AddRanges(CoverLines& lines, xp_job_def& job, const Fonts& fonts)
{
    const short ranges = job.range_set;
    if (ranges == 0 || !xr_ranges_selected(ranges))
        return;
    lines.StartSection();
    lines.Centred("Ranges Selected", fonts.underlined);
    std::string names;
    // Counts characters for the width of the value column: each description and two more. "Region"
    // and "Date" give 8 + 6 = 14, measured below as fourteen zeros in the base font.
    size_t room = 0;
    const short file = xr_get_file_num(ranges);
    for (short column = 0; column < xr_num_levels(ranges); ++column) {
        xio_fld_def field;
        xio_get_fld_def(file, xr_get_level_field(ranges, column), &field, 1);
        const std::string_view description = TextOf(field.description);
        names += (names.empty() ? "" : ", ") + std::string(description);
        room += description.size() + 2;
    }
    lines.Centred("(" + names + ")", fonts.base);
    const uint16_t width = static_cast<uint16_t>(xp_text_width(job, std::string(room, '0'), fonts.base));
    const uint16_t printable = PrintableWidth(job);
    // Centres the value column; the labels take the space to its left. With 7000 printable and a
    // width of 2000, values start at 2500. A column wider than the page starts at 0, since a
    // negative result would wrap in uint16_t.
    const uint16_t column = static_cast<uint16_t>(printable > width ? (printable - width) / 2 : 0);
    // The report may be reading through them: its walk goes on where it was.
    for (const xr_range_def& range : select::RangesOf(ranges)) {
        // Zeroed for each range, so nothing of the previous one can show through.
        char from[256]{}, to[256]{};
        xr_get_alpha_range(ranges, &range, from, to);
        lines.Labelled("From: ", from, column, width);
        lines.Centred("", fonts.base);
        lines.Labelled("To: ", to, column, width);
    }
}

void AddConditions(CoverLines& lines, const xp_job_def& job, const Fonts& fonts)
{
    const short conditions = job.condition_set;
    if (conditions == 0 || !xc_conditions_exist(conditions, 0, 0))
        return;
    lines.StartSection();
    lines.Centred("Conditions", fonts.underlined);
    // The walk through the conditions keeps its place in the set. It is reset here to begin with
    // the first, and again after the loop so that the next reader does too.
    xc_reset_conditions(conditions);
    char text[kConditionText];
    while (xc_get_alpha_condition(conditions, text, sizeof text, 0))
        lines.Centred(text, fonts.base);
    xc_reset_conditions(conditions);
}

// Lays the lines out, page after page, each page's block centred; a line taller than the page still takes
// a page of its own.
void PrintPages(xp_job_def& job, std::vector<CoverLine>& own, const std::vector<xp_print_line>& appended)
{
    const int usable = xp_print_area_height(job);
    size_t next = 0, nextAppended = 0;
    while (job.Ok() && (next < own.size() || nextAppended < appended.size())) {
        int used = 0;
        // These mark where the page begins. The loops below first measure how far it reaches,
        // because the space above the block must be known before the first line is printed.
        const size_t first = next, firstAppended = nextAppended;
        for (; next < own.size(); ++next) {
            const int height = HeightOf(own[next].line, job) + (own[next].startsSection ? kSectionGap : 0);
            // The first line of a page is taken whatever its height; otherwise a line taller than
            // the page would never be placed and the outer loop would not end. With 10000 usable
            // and 9800 used, a line of 300 goes to the next page.
            if (next > first && used + height > usable)
                break;
            used += height;
        }
        // The report's own lines follow once all cover lines are placed, and may share the last
        // page with them.
        if (next == own.size()) {
            for (; nextAppended < appended.size(); ++nextAppended) {
                const int height =
                    HeightOf(appended[nextAppended], job) + (nextAppended == 0 ? kSectionGap : 0);
                // Lines of either kind count, so a page that starts with an appended line also
                // takes at least one.
                const bool pageHasLines = next > first || nextAppended > firstAppended;
                if (pageHasLines && used + height > usable)
                    break;
                used += height;
            }
        }
        // Half of what is left goes above the block: 10000 usable and 4000 used skip 3000. An
        // overfull page starts at the top.
        if (usable > used)
            SkipDown(job, (usable - used) / 2);
        for (size_t i = first; i < next && job.Ok(); ++i) {
            if (own[i].startsSection && i > first)
                SkipDown(job, kSectionGap);
            PrintLine(job, own[i].line);
        }
        for (size_t i = firstAppended; i < nextAppended && job.Ok(); ++i) {
            if (i == 0)
                SkipDown(job, kSectionGap);
            PrintLine(job, appended[i]);
        }
        // The last cover page is ended too, so what is printed next starts on a new page.
        xp_next_page(job);
    }
}

} // namespace

void xp_cover_page(xp_job_def& job, short mark_page_setup)
{
    // A document that is already open is used as it is. A failed start returns before any of the
    // job's settings are set aside, so there is nothing to restore.
    if (job.page_state == PageState::NoDocument && !xp_begin_document(job, mark_page_setup))
        return;
    // Remembered now, because the state is overwritten below and the second release needs the old
    // answer.
    const bool scaled = job.scaling.state == Scaling::Scaled;
    if (scaled)
        xp_release_device_fonts(job);
    // The new value is built before the exchange, so it takes over the width of the old scaling.
    // The fonts and measurements below must come after this, as the cover is laid out with this
    // scaling and not the report's.
    const Scaling scaling = std::exchange(job.scaling, {Scaling::Fits, 1, job.scaling.width});

    Fonts fonts;
    fonts.base = xp_job_default_font(job);
    fonts.bold = xpf_font_modify(fonts.base, FontStyle::Bold, 0);
    fonts.underlined = xpf_font_modify(fonts.base, FontStyle::Underline, 0);

    const short page = job.page_number;
    // Both limits are set to 0 while the cover prints, so the selection made for the report's
    // pages is not in force for it. The old values still go into the heading.
    const short from = std::exchange(job.from_page, short{0});
    const short to = std::exchange(job.to_page, short{0});

    CoverLines lines(job, fonts);
    AddHeading(lines, job, fonts, from, to);
    AddPrintedBy(lines, fonts);
    AddFiles(lines, fonts);
    AddRanges(lines, job, fonts);
    AddConditions(lines, job, fonts);
    PrintPages(job, lines.Lines(), job.cover_lines);

    // PrintPages returns here even when the job fails midway, so the report's settings come back
    // in either case. The page number is put back as well, which keeps cover pages out of the
    // report's count.
    job.page_number = page;
    job.from_page = from;
    job.to_page = to;
    job.scaling = scaling;
    // The counterpart of the release above: the scaling has changed back, so device fonts are
    // released once more.
    if (scaled)
        xp_release_device_fonts(job);
}
