/*
 * Finds the fonts of a job and settles the scale at which they print. The default font comes from
 * the user's preferences or from a match on the job's printer, and the variants are derived from
 * it on demand; job.fonts keeps their table numbers. job.device_fonts holds what was made from
 * such numbers at the job's scale, so a change of scale has to release them before one is selected
 * again. xp_settle_font_scaling runs the whole sequence: measure at full size, fit the columns,
 * perhaps turn to a printer's own font, and prepare the fonts anew.
 */
#include "print/fonts.h"

#include "base/preferences.h"
#include "print/device.h"
#include "print/jobs.h"
#include "print/report.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr char kSection[] = "General";
constexpr char kDefaultFont[] = "Default Font";
constexpr short kSmallestDefaultSize = 8;
// A printer's own font is rather left a little too wide than replaced.
constexpr float kCloseEnoughForPrinterFont = 0.95f;

void LimitSize(xp_font_spec& spec, uint32_t options)
{
    short size = spec.height;
    // SmallFont wins over TwelvePoints: with it 16 points become 12, 6 become 8, and no size
    // becomes 12.
    if (options & PrintOption::SmallFont)
        size = size == 0 ? kDefaultPointSize : std::clamp(size, kSmallestDefaultSize, kDefaultPointSize);
    else if (options & PrintOption::TwelvePoints)
        size = kDefaultPointSize;
    if (size == spec.height)
        return;
    // The characters keep their proportions.
    spec.width_size = spec.height > 0 ? MulDiv(spec.width_size, size, spec.height) : size;
    // With 0 the width is worked out from the new width size: 16 points with a width size of 8
    // become 12 with 6.
    spec.width = 0;
    spec.height = size;
}

std::optional<xp_font_spec> BuildDefaultFont(xp_job_def& job)
{
    xp_font_spec spec{};
    const bool stored = xpref_get_data(PrefStore::User, kSection, kDefaultFont, &spec, sizeof spec);
    if (stored) {
        LimitSize(spec, job.options);
        if (!job.fixed_pitch_only || (spec.kind & FontKind::FixedPitch))
            return spec;
    }
    // A stored font that will do needs no printer; matching does.
    if (!job.device)
        return std::nullopt;
    if (job.fixed_pitch_only)
        spec.kind |= FontKind::FixedPitch;
    xp_match_font(job, 0, &spec);
    // Only a first font is saved, so a fixed-pitch substitute for one job does not replace the
    // user's choice.
    if (!stored)
        xpref_put_data(PrefStore::User, kSection, kDefaultFont, &spec, sizeof spec);
    return spec;
}

std::optional<xp_font_spec> BuildVariant(xp_job_def& job, short style)
{
    xp_font_spec spec;
    if (!xpf_font_get_spec(xp_job_default_font(job), &spec))
        return std::nullopt;
    xpf_fs_modify(&spec,
                  (style & JobStyle::Bold ? FontStyle::Bold : 0) |
                      (style & JobStyle::Underline ? FontStyle::Underline : 0),
                  0);
    if (style & JobStyle::HalfWidth)
        xp_halve_font_width(&spec);
    if (style & JobStyle::DoubleWidth)
        xp_double_font_width(&spec);
    // The variant of a built-in font has to be one that the printer has too, so it is looked up
    // again.
    if (spec.kind & FontKind::Printer)
        xp_match_printer_font(job, 0, &spec);
    return spec;
}

short SelectedFontNumber(const xp_job_def& job)
{
    if (!job.device)
        return 0;
    LOGFONT font = GetLogFont(job.device->font);
    // The device's font is measured in dots, but xp_logfont_to_spec expects print units.
    font.lfHeight = DotsToUnits(font.lfHeight);
    xp_font_spec spec;
    xp_logfont_to_spec(&font, &spec);
    spec.kind |= FontKind::Scalable;
    return xpf_font_register(&spec);
}

void PreferPrinterFont(xp_job_def& job)
{
    xp_font_spec spec = SpecOf(xp_job_default_font(job));
    const bool wanted = job.printer_fonts && !(spec.kind & FontKind::Printer);
    // Reads the scaling, so xp_fit_columns must have run before.
    const bool needed = job.scaling.state == Scaling::Scaled && !(spec.kind & FontKind::Scalable);
    if ((wanted || needed) && xp_match_printer_font(job, 0, &spec)) {
        xp_take_default_font(job, spec);
        // The earlier fit was worked out with the width of the font just replaced.
        xp_fit_columns(job, CharacterWidthOf(spec), spec.kind & FontKind::Printer);
    }
}

} // namespace

short xp_job_font(xp_job_def& job, short style)
{
    if (style == JobStyle::Selected)
        return SelectedFontNumber(job);
    if (style < 0 || style >= kFontStyles)
        return 0;
    // 0 stands for not built, so a font that could not be had without a printer is tried again at
    // the next call.
    if (job.fonts[style] == 0) {
        const auto spec = style == JobStyle::Plain ? BuildDefaultFont(job) : BuildVariant(job, style);
        job.fonts[style] = spec ? xpf_font_register(&*spec) : short{0};
    }
    return job.fonts[style];
}

short xp_job_default_font(xp_job_def& job)
{
    // A number from the context's job serves here as well, since the font table is common to the
    // process.
    if (xp_job_font(job, JobStyle::Plain) == 0 && !job.device)
        if (xp_job_def* context = xp_printer_context(&job))
            job.fonts[JobStyle::Plain] = xp_job_font(*context, JobStyle::Plain);
    const short font = job.fonts[JobStyle::Plain];
    if (job.point_size == 0)
        job.point_size = font != 0 ? SpecOf(font).height : kDefaultPointSize;
    return font;
}

void xp_take_default_font(xp_job_def& job, xp_font_spec spec)
{
    if (spec.face[0] == '\0')
        return;
    // Sets the variants back to 0, so that xp_job_font builds them again from this font.
    job.fonts = {xpf_font_register(&spec)};
    job.point_size = spec.height;
    if (job.number != 0)
        xp_discard_printer_context(0);
}

void xp_setup_font_state(xp_font_state* state, xp_job_def& job)
{
    *state = {job.number, job.kind, job.file_name};
    xp_font_spec& spec = state->font;
    if (!xpf_font_get_spec(xp_job_default_font(job), &spec)) {
        CopyText(spec.face, "<FALSE FONTS>");
    } else if (job.fixed_pitch_only && !(spec.kind & FontKind::FixedPitch)) {
        // Changes only the state's copy; the job keeps its font.
        spec.kind |= FontKind::FixedPitch;
        xp_match_font(job, 0, &spec);
    }
}

void kn::print::PrepareFonts(xp_job_def& job)
{
    // This comes first, or xp_select_job_font would find a device font of the earlier scale.
    xp_release_device_fonts(job);
    xp_select_job_font(job, xp_job_default_font(job));
}

short kn::print::MeasuredCharacterWidth(xp_job_def& job, short font)
{
    constexpr std::string_view kSample = "mMw01";
    return static_cast<short>(MulDiv(xp_text_width(job, kSample, font), 1, kSample.size()));
}

short xpf_font_char_width(xp_job_def& job, short font)
{
    const xp_font_spec& spec = SpecOf(font);
    if (!(spec.kind & FontKind::Scalable) && spec.width != 0)
        return spec.width;
    // Fixed pitch is worked out from the size, without a printer; a proportional font has to be
    // measured on the device.
    if (spec.kind & FontKind::FixedPitch)
        return WidthOfSize(spec.width_size != 0 ? spec.width_size : spec.height);
    return MeasuredCharacterWidth(job, font);
}

// A pitch does not set lines closer than the points need: at factor 1, 12 points with a pitch of
// 8,000 give 166 and not 125. Without a pitch they give 1200 * 12 / 72 = 200.
int xp_line_height(short points, short pitch, float factor)
{
    constexpr double kUnitsPerThousandInches = 1'000'000;
    // One division, so that a whole result is exact.
    const double height = points > 0 && pitch > 0
                              ? std::max(xp_points_to_units(points), kUnitsPerThousandInches / pitch)
                              : 1200.0 * std::max<short>(points, 0) / kPointsPerInch;
    return static_cast<int>(height * factor);
}

short xp_line_pitch_from_size(short points)
{
    constexpr int kSixToTheInch = 6000;
    constexpr int kPitchOfOnePoint = 60000;
    // The division below would give 12 points only 5,000; they get six lines to the inch, as 10
    // points do.
    if (points <= 0 || points == 10 || points == 12)
        return kSixToTheInch;
    // 8 points give 7,500. 1 point would give 60,000, more than a short holds, hence the limit.
    return static_cast<short>(std::min(kPitchOfOnePoint / points, int{INT16_MAX}));
}

void xp_settle_font_scaling(xp_job_def& job)
{
    if (job.scaling.state != Scaling::Undecided || job.ToText())
        return;
    // Measure at full size, whatever an earlier decision left behind.
    job.scaling = {Scaling::Fits};
    xp_release_device_fonts(job);
    xp_discard_printer_context(job.number);
    xp_fit_columns(job, xpf_font_char_width(job, xp_job_default_font(job)), false);
    PreferPrinterFont(job);

    // What was made while measuring is at full size, and the scale may have changed since.
    xp_discard_printer_context(job.number);
    PrepareFonts(job);
}

void xp_fit_columns(xp_job_def& job, short character_width, short printer_font)
{
    int available = PrintableWidth(job);
    if (job.page_width > 0)
        available = std::min(available, job.page_width - job.margins.left - job.margins.right);
    const int needed = character_width * job.columns;

    // Reset first, since a second fit with a narrower font may need no scaling. Without columns 0
    // units are needed, which fits, so the division below is never by 0.
    job.scaling = {Scaling::Fits};
    if (available <= 0 || available >= needed)
        return;
    // 8,000 units for 100 columns of 100 give 0.8. At 0.97 a printer's own font stays at full
    // size, while another font is scaled.
    const float factor = static_cast<float>(available) / static_cast<float>(needed);
    if (!printer_font || factor <= kCloseEnoughForPrinterFont)
        job.scaling = {Scaling::Scaled, factor, character_width};
}

HPAGEFONT xp_job_device_font(xp_job_def& job, short font)
{
    // Looked up by number alone, not by scale, so fonts of an old scale must be released before
    // this is called.
    if (const auto found = job.device_fonts.find(font); found != job.device_fonts.end())
        return found->second;
    xp_font_spec spec;
    if (!job.device || !xpf_font_get_spec(font, &spec))
        return nullptr;
    const HPAGEFONT made = xp_create_device_font(job, spec);
    return job.device_fonts[font] = made;
}

void xp_release_device_font(xp_job_def& job, short font)
{
    job.device_fonts.erase(font);
}

void xp_release_device_fonts(xp_job_def& job)
{
    job.device_fonts.clear();
}

short xp_select_job_font(xp_job_def& job, short font)
{
    // A file that is not recorded needs no device font, which counts as success.
    if (job.ToFile() && !job.Records())
        return 1;
    const HPAGEFONT made = job.device ? xp_job_device_font(job, font) : nullptr;
    // On failure the device keeps the font it had.
    if (made)
        job.device->font = made;
    return made != nullptr;
}

short xp_font_is_fixed_pitch(const xp_job_def& job)
{
    if (!job.device)
        return 0;
    const TEXTMETRIC metrics = GetTextMetrics(job.device->font);
    // Asks the device's font and not the spec's kind: where the average character is as wide as
    // the widest, all have one width.
    return metrics.tmAveCharWidth == metrics.tmMaxCharWidth;
}
