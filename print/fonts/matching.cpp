// Matching a spec on a job's printer, and making the font that is drawn with.

#include "print/fonts.h"

#include "print/device.h"
#include "print/jobs.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr char kFallbackFace[] = "Courier";

short DefaultSize(xp_job_def& job)
{
    if (job.point_size == 0)
        job.point_size = kDefaultPointSize;
    return job.point_size;
}

bool FindOnPrinter(xp_job_def& job, xp_font_spec& spec)
{
    const xp_job_def* opened = JobWithDevice(job);
    return opened && xp_find_device_font(opened->device->fonts, DefaultSize(job), &spec);
}

void AddRequestedStyles(xp_font_spec& spec, short request)
{
    if (request & FontRequest::Underline)
        spec.style |= FontStyle::Underline;
    if (request & FontRequest::Bold)
        spec.style |= FontStyle::Bold;
}

void StartAfresh(xp_font_spec& spec, short size, short kind, short request)
{
    spec.height = spec.width_size = size;
    spec.width = WidthOfSize(size);
    spec.kind = FontKind::FixedPitch | kind;
    spec.style = 0;
    AddRequestedStyles(spec, request);
    if (request & FontRequest::HalfWidth)
        xp_halve_font_width(&spec);
    if (request & FontRequest::DoubleWidth)
        xp_double_font_width(&spec);
}

void CompleteWidths(xp_font_spec& spec)
{
    if (spec.width_size == 0)
        spec.width_size = spec.height;
    spec.width = CharacterWidthOf(spec);
}

void MatchOutlineFont(xp_job_def& job, short request, xp_font_spec& spec)
{
    spec.kind = (spec.kind & ~FontKind::Printer) | FontKind::Scalable;
    if (spec.height == 0) {
        CopyText(spec.face, kFallbackFace);
        StartAfresh(spec, DefaultSize(job), FontKind::Scalable, request);
    }
    if (spec.width_size != 0)
        spec.height = spec.width_size;
    CompleteWidths(spec);
    if (FindOnPrinter(job, spec))
        return;

    CopyText(spec.face, kFallbackFace);
    spec.height = DefaultSize(job);
    spec.width = WidthOfSize(spec.height);
    spec.kind = FontKind::FixedPitch;
    AddRequestedStyles(spec, request);
}

// An outline font whose characters are as wide as the printer font's.
xp_font_spec OutlineStandIn(xp_job_def& job, xp_font_spec spec)
{
    if (spec.width > 0) {
        spec.height = spec.width_size = SizeOfWidth(spec.width);
        spec.width = 0;
    }
    MatchOutlineFont(job, 0, spec);
    return spec;
}

std::optional<xp_font_spec> RematchedPrinterFont(xp_job_def& job, const xp_font_spec& given)
{
    xp_font_spec spec = given;
    if (xp_match_printer_font(job, 0, &spec))
        return spec;
    if (!(given.kind & FontKind::Printer))
        return std::nullopt;
    spec = given;
    spec.width = 0;
    spec.width_size = spec.height;
    spec.kind &= ~FontKind::Printer;
    return FindOnPrinter(job, spec) ? std::optional(spec) : std::nullopt;
}

xp_font_spec SpecForPrinterFonts(xp_job_def& job, const xp_font_spec& given)
{
    if (given.kind & FontKind::Changed) {
        xp_font_spec spec = given;
        if (xp_match_printer_font(job, 0, &spec))
            return spec;
        // An outline font needs no stand-in.
        return given.kind & FontKind::Scalable ? given : OutlineStandIn(job, given);
    }
    const std::optional<xp_font_spec> spec = RematchedPrinterFont(job, given);
    if (spec && given == SpecOf(job.fonts[JobStyle::Plain])) {
        xp_take_default_font(job, *spec);
        if (job.scaling.state != Scaling::Undecided && !(spec->kind & FontKind::Scalable))
            xp_fit_columns(job, CharacterWidthOf(*spec), spec->kind & FontKind::Printer);
    }
    return spec.value_or(given);
}

xp_font_spec SpecToDrawWith(xp_job_def& job, xp_font_spec spec)
{
    const bool printerFont = spec.kind & FontKind::Printer;
    if (!job.ToPreview() && (job.printer_fonts || printerFont))
        return SpecForPrinterFonts(job, spec);
    if (printerFont)
        return OutlineStandIn(job, spec);
    if (!(spec.kind & FontKind::Scalable) && job.scaling.state == Scaling::Scaled) {
        spec.width = 0;
        // A printer without fonts of its own can still narrow the text.
        if (xp_font_spec narrower = spec; xp_match_printer_font(job, 0, &narrower))
            return narrower;
        return OutlineStandIn(job, spec);
    }
    return spec;
}

} // namespace

short xp_match_printer_font(xp_job_def& job, short request, xp_font_spec* spec)
{
    const bool scaled = job.scaling.state == Scaling::Scaled;
    // A spec that only now becomes a printer font has never been matched as one.
    const bool matched = (spec->kind & (FontKind::Printer | FontKind::Changed)) == FontKind::Printer &&
                         spec->height != 0 && spec->width_size > 0 && spec->width > 0 &&
                         spec->face[0] != '\0';
    spec->match_word = 0;
    if (matched && !scaled)
        return 1;

    if (spec->height == 0)
        StartAfresh(*spec, DefaultSize(job), FontKind::Printer, request);
    spec->kind = (spec->kind | FontKind::Printer) & ~FontKind::Changed;
    CompleteWidths(*spec);
    if (scaled)
        spec->width = static_cast<short>(spec->width * job.scaling.factor + 0.5f);
    return FindOnPrinter(job, *spec);
}

short xp_match_font(xp_job_def& job, short request, xp_font_spec* spec)
{
    spec->match_word = 0;
    if (job.ToPrinter() && (job.printer_fonts || (spec->kind & FontKind::Printer))) {
        if (xp_font_spec match = *spec; xp_match_printer_font(job, request, &match)) {
            *spec = match;
            return 1;
        }
    }
    MatchOutlineFont(job, request, *spec);
    return 1;
}

HPAGEFONT xp_create_device_font(xp_job_def& job, xp_font_spec spec)
{
    if (!job.device)
        return nullptr;
    spec = SpecToDrawWith(job, spec);

    LOGFONT font;
    xp_spec_to_logfont(&spec, &font);
    font.lfOutPrecision = spec.kind & FontKind::Printer ? OUT_DEVICE_PRECIS : OUT_TT_PRECIS;
    if (spec.kind & FontKind::Scalable) {
        const float factor = job.scaling.Factor();
        font.lfHeight = static_cast<LONG>(static_cast<float>(font.lfHeight) * factor);
        // Half-width text must stay half as wide in a scaled job too, or its fields would overlap.
        if (spec.width_size > 0 && spec.width_size != spec.height)
            font.lfWidth = static_cast<LONG>(static_cast<float>(ToDots(CharacterWidthOf(spec))) * factor);
    }
    return GetPageFont(font);
}
