// The headings that every page gets unless the report says otherwise.

#include "print/report/detail/pages.h"

#include "appframe/application.h"
#include "base/internal/moment.h"
#include "base/log.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/fonts.h"
#include "print/report.h"

#include <algorithm>

using namespace kn;
using namespace kn::print;

namespace {

constexpr int kGap = 100;
// Joins the subtitle to the title before it; a subtitle that opens the second line goes without.
constexpr std::string_view kSubtitleDash = " - ";

// At position 0, and as wide as its text and the gap.
xp_field_desc Heading(xp_job_def& job, std::string text, short format, int gap = 0)
{
    const short font = xp_job_default_font(job);
    const auto width = static_cast<uint16_t>(xp_text_width(job, text, font) + gap);
    return {{.font = font, .format = format, .width = width}, std::move(text)};
}

// Works on its own copy of the field. Positions are unsigned, so a negative one, from a field
// wider than its line, becomes 0 instead of wrapping to a huge value.
void Put(xp_print_line& line, xp_field_desc field, int position)
{
    field.position = static_cast<uint16_t>(std::max(position, 0));
    xpf_pl_insert_field(&line, &field);
}

// Answers nothing when the report wants neither date nor page number; the titles then get that
// room as well.
std::optional<xp_field_desc> DateAndPage(xp_job_def& job)
{
    std::string text;
    if (!job.headings.no_date) {
        // A copy, so that a job without a date keeps it unset.
        x_date_type date = job.date;
        if (date.month == 0)
            xd_get_date(&date);
        text = DateText(date);
    }
    short format = FieldFormat::Right;
    if (!job.headings.no_page_number) {
        // The placeholder stays in the text, and the format bit marks it for replacement when the
        // line is printed. The width is measured with the placeholder still in.
        text += "  Page %d";
        format |= FieldFormat::PageNumber;
    }
    return text.empty() ? std::nullopt : std::optional(Heading(job, text, format, kGap));
}

std::string ApplicationName(const xp_job_def& job)
{
    // A blank stands in for a name that is missing or unwanted, so there is still a field to place
    // ahead of the title.
    const knApplication* application = KNGetApplication();
    return application && !job.headings.no_application_name ? std::string(application->Name()) : " ";
}

// The application's name and the titles, spread over the two lines.
struct Titles {
    std::vector<xp_field_desc> first;
    std::vector<xp_field_desc> second;
    // The widths still unused on each line. The first may start out negative when company and
    // corner fill the line, and then takes nothing.
    int firstFree;
    int secondFree;

    // The first line is closed once the second has a text; a short later title would otherwise
    // jump ahead of an earlier one.
    bool TakeOnFirst(const xp_field_desc& field) { return second.empty() && Take(first, firstFree, field); }
    bool TakeOnSecond(const xp_field_desc& field)
    {
        // Two at most, as PutSecondLine has places for only a left and a right text.
        return second.size() < 2 && Take(second, secondFree, field);
    }

    static bool Take(std::vector<xp_field_desc>& line, int& free, const xp_field_desc& field)
    {
        if (field.width > free)
            return false;
        free -= field.width;
        line.push_back(field);
        return true;
    }
};

// Texts are offered in reading order, to the first line and then to the second. One that fits on
// neither is left out.
Titles SpreadTitles(xp_job_def& job, int firstFree, int width)
{
    Titles titles{.firstFree = firstFree, .secondFree = width};
    for (const std::string& text : {ApplicationName(job), " " + job.title}) {
        const xp_field_desc field = Heading(job, text, FieldFormat::Left);
        if (!titles.TakeOnFirst(field))
            titles.TakeOnSecond(field);
    }
    if (job.subtitle.empty())
        return titles;
    const xp_field_desc dashed = Heading(job, std::string(kSubtitleDash) + job.subtitle, FieldFormat::Left);
    // With the second line begun, the subtitle can only join it there.
    if (!titles.second.empty())
        titles.TakeOnSecond(dashed);
    else if (!titles.TakeOnFirst(dashed))
        titles.TakeOnSecond(Heading(job, job.subtitle, FieldFormat::Left));
    return titles;
}

// A single text is centred over the whole width. Of two, the first starts at the left and the
// second ends at the right: on a width of 6000, one 1500 wide starts at 4500.
void PutSecondLine(xp_print_line& line, std::vector<xp_field_desc> fields, int width)
{
    if (fields.size() == 1) {
        fields[0].format = FieldFormat::Centred;
        fields[0].width = static_cast<uint16_t>(width);
    } else if (fields.size() == 2) {
        fields[1].format = FieldFormat::Right;
        Put(line, fields[1], width - fields[1].width);
    }
    if (!fields.empty())
        Put(line, fields[0], 0);
}

// Expects at least one of the two settings to be on; SystemHeadings asks only then.
std::string SystemDateAndTime(const Headings& headings)
{
    const auto [date, time] = Now();
    if (!headings.system_time)
        return "System date " + DateText(date);
    if (!headings.system_date)
        return "System time " + TimeText(time, true);
    return "System date and time " + DateText(date) + "  " + TimeText(time, true);
}

// The paths of the data files open now, by file number.
std::vector<std::string> OpenFilePaths()
{
    std::vector<std::string> paths;
    for (short file = 1; file <= kMaxOpenFiles; ++file) {
        if (!xio_file_open(file))
            continue;
        xio_file_def definition;
        xio_get_def(file, &definition);
        paths.emplace_back(TextOf(definition.path));
    }
    return paths;
}

// A file open twice, for a window and for the report, is named once.
std::vector<std::string> FilesUsed()
{
    std::vector<std::string> names, seen;
    for (const std::string& name : OpenFilePaths()) {
        if (name.find("$$$") != name.npos ||
            std::ranges::any_of(seen, [&](const std::string& other) { return EqualNoCase(other, name); }))
            continue;
        // Only the first name carries the label. The bare path goes into seen, since a labelled
        // one would never match a second opening of the same file.
        names.push_back(std::string(names.empty() ? "Files Used: " : "").append(name));
        seen.emplace_back(name);
    }
    return names;
}

// The company whose folder holds every data file open for the report, when that is another than the open
// folder's, as a macro step recorded in another company reads that company's files; otherwise the open
// folder's company. Dictionaries and temporary files lie elsewhere and do not count.
std::string HeadingCompany()
{
    // Unset until a data file counts, which keeps "no file yet" apart from a folder with an empty
    // name.
    std::optional<std::string> folder;
    for (const std::string& name : OpenFilePaths()) {
        if (name.find("$$$") != name.npos || EqualNoCase(ExtensionOf(name), ".dct"))
            continue;
        const std::string_view in = TrimRight(FolderOf(name), "\\");
        if (!folder)
            folder = in;
        else if (!EqualNoCase(*folder, in))
            return CompanyName();
    }
    if (!folder || EqualNoCase(*folder, TrimRight(GetCurrentDirectory(), "\\")))
        return CompanyName();
    const std::string company = CompanyNameOf(*folder);
    return company.empty() ? CompanyName() : company;
}

} // namespace

void kn::print::BuildStandardHeadings(xp_job_def& job)
{
    // Replaces lines built earlier. From here on both lines exist, even if they stay empty because
    // the corner alone is too wide.
    auto& [first, second] = job.headings.lines.emplace();
    // In a text file the report's own columns set the width, not the paper's.
    const int width = job.ToText() && job.columns > 0 ? job.columns * kTextColumnWidth : PrintableWidth(job);
    const std::optional<xp_field_desc> corner = DateAndPage(job);
    const int free = width - (corner ? corner->width : 0);
    if (free < 0)
        return x_log(0, "No room for standard headers!");

    const xp_field_desc company = Heading(job, HeadingCompany(), FieldFormat::Left, kGap);
    Titles titles = SpreadTitles(job, free - company.width, width);
    Put(first, company, 0);
    // Half of the room left over goes before the titles, which centres them between company and
    // corner: with 800 free they start 400 behind the company.
    int position = company.width + titles.firstFree / 2;
    for (xp_field_desc& field : titles.first) {
        // Later titles follow the end of the text printed before them, so differences between
        // measured and printed widths leave no gaps.
        if (&field != &titles.first.front())
            field.format = FieldFormat::Follows;
        Put(first, field, position);
        position += field.width;
    }
    // Starts where the free width ends, so that its right edge meets the line's.
    if (corner)
        Put(first, *corner, free);
    PutSecondLine(second, titles.second, width);
}

std::vector<xp_print_line> kn::print::SystemHeadings(xp_job_def& job)
{
    std::vector<std::string> texts = job.headings.files ? FilesUsed() : std::vector<std::string>();
    // Date and time go ahead of the files, whose label sits on the first file's line.
    if (job.headings.system_date || job.headings.system_time)
        texts.insert(texts.begin(), SystemDateAndTime(job.headings));

    std::vector<xp_print_line> lines;
    for (const std::string& text : texts) {
        const xp_field_desc field = Heading(job, text, FieldFormat::Right, kGap);
        // A path wider than the page gives a negative position, which Put turns into 0.
        Put(lines.emplace_back(), field, PrintableWidth(job) - field.width);
    }
    return lines;
}
