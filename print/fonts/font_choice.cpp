// Letting the user choose a font for a job.

#include "print/fonts.h"

#include "platform/gui/classes/internal/print_dialogs.h"
#include "platform/gui/windows.h"
#include "print/jobs.h"
#include "print/messages.h"

using namespace kn::print;

// Every font that the platform offers is an outline, so there is nothing to leave out for a caller that
// wants only those.
short xp_choose_font_dialog(xp_job_def& job, short /*all_fonts*/, xp_font_spec* spec)
{
    if (job.ToFile()) {
        xpf_font_get_spec(xp_job_default_font(job), spec);
        return 1;
    }
    if (!GetActiveWindow() || !job.device) {
        Warn("Printer not ready for output.");
        return 0;
    }

    CHOOSEFONT choice{.colour = spec->colour, .fixedPitchOnly = job.fixed_pitch_only};
    xp_spec_to_logfont(spec, &choice.font);
    if (spec->height > 0)
        choice.points = spec->height;
    if (job.options & (PrintOption::SmallFont | PrintOption::TwelvePoints))
        choice.mostPoints = kDefaultPointSize;
    if (job.options & PrintOption::TwelvePoints)
        choice.fewestPoints = kDefaultPointSize;
    if (!ChooseFont(choice))
        return 0;

    choice.font.lfHeight = -choice.points * kUnitsPerInch / kPointsPerInch;
    xp_logfont_to_spec(&choice.font, spec);
    spec->kind |= FontKind::Scalable;
    spec->colour = choice.colour;
    return 1;
}
