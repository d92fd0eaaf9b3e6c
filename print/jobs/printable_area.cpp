// Whether a job of its own page size fits the printer's page; when it does not, the user decides.

#include "base/text_utilities.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/jobs.h"
#include "print/messages.h"
#include "print/report.h"
#include "print/units.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::print;

namespace {

// The two summaries stand side by side, each of a label and a size in inches.
constexpr short kRows = 9, kColumns = 72, kHelpId = 9460;
constexpr short kSummaryColumns = 35, kValueColumn = 13;
constexpr int kLetterLength = 11000, kLegalLength = 14000, kSmallPage = 8000;

// To the nearest multiple of the step, ties downward, in inches.
double Rounded(int units, int step)
{
    const int lower = units / step * step;
    return (units - lower > step / 2 ? lower + step : lower) / 1000.0;
}

std::string Size(int width, int widthStep, int height, int heightStep)
{
    return Format("%1.2f by %1.2f inches", Rounded(width, widthStep), Rounded(height, heightStep));
}

// A job that does not fit may be larger than the printable area, or smaller.
struct Fit {
    bool fits = true;
    bool wider = false;
    bool taller = false;
};

Fit FitOf(const xp_job_def& job)
{
    const int printableWidth = xp_print_area_width(job), printableHeight = xp_print_area_height(job);
    const int printHeight = job.page_length - job.margins.top - job.margins.bottom;
    Fit fit;
    if (!xp_ratio_close(printHeight, printableHeight, 0.02) &&
        !((printHeight == kLetterLength || printHeight == kLegalLength) &&
          xp_ratio_close(printHeight, job.paper.height, 0.02))) {
        fit.fits = false;
        fit.taller = printHeight > printableHeight;
    }
    if ((job.options & PrintOption::OwnPageSize) && job.page_width > 0) {
        const int printWidth = job.page_width - job.margins.left - job.margins.right;
        if (!xp_ratio_close(printWidth, printableWidth, 0.15)) {
            fit.fits = false;
            fit.wider = printWidth > printableWidth;
        }
    }
    return fit;
}

// Broken at blanks, and at each carriage return.
std::vector<std::string> Wrapped(std::string_view text, size_t width)
{
    std::vector<std::string> lines;
    for (const std::string_view paragraph : Split(text, '\r')) {
        std::string line;
        for (const std::string_view word : Split(paragraph, ' ')) {
            if (word.empty())
                continue;
            if (!line.empty() && line.size() + 1 + word.size() > width)
                lines.push_back(std::exchange(line, {}));
            line += (line.empty() ? "" : " ") + std::string(word);
        }
        lines.push_back(line);
    }
    return lines;
}

class Confirmation {
public:
    Confirmation(const xp_job_def& job, const Fit& fit) : job_(job), fit_(fit) {}

    bool Ask()
    {
        const std::string title =
            job_.title.empty() ? "Printer Setup Confirmation" : "Printer Setup Confirmation - " + job_.title;
        xw_wind_def definition = JobWindow(job_, kRows, kColumns, kHelpId, title.c_str());
        window_ = xw_open_window(&definition);
        Draw();
        xw_draw_button(window_, ButtonId::Ok, 0, 0, 0, 15, "~OK", 0);
        xw_highlight_button(window_, ButtonId::Ok);
        xw_draw_button(window_, ButtonId::Cancel, 0, 0, 0, 15, "Cancel", 0);
        xw_stop_wait();
        const bool ok = Answered();
        xw_cls_window(window_);
        return ok;
    }

private:
    static bool Answered()
    {
        for (;;) {
            xw_read_def read{};
            xw_rd_key(&read);
            if (read.type == InputEvent::Close)
                return false;
            if (read.type == InputEvent::Key && read.key == KeyCode::Enter) // OK is the default
                return true;
            if (read.type == InputEvent::Button &&
                (read.button == ButtonId::Ok || read.button == ButtonId::Cancel))
                return read.button == ButtonId::Ok;
        }
    }

    bool JobLandscape() const { return (job_.options & PrintOption::Landscape) != 0; }

    std::string Warning() const
    {
        std::string text = "Notice that";
        if (JobLandscape() != job_.paper.landscape) {
            text += " the orientations do not match. ";
        } else if (fit_.wider || fit_.taller) {
            text += " the printer may not be able to handle a job";
            if (fit_.wider)
                text += " this wide";
            if (fit_.wider && fit_.taller)
                text += " or";
            if (fit_.taller)
                text += " this tall";
            text += ". ";
        } else {
            text += " the printer's print area exceeds the print area needed by this print job. ";
        }
        return text + "\rSelect [OK] to proceed anyway or [Cancel] to quit.";
    }

    void Line(int row, int column, const std::string& text, bool highlighted = false)
    {
        xw_wr_string(window_, static_cast<short>(row), static_cast<short>(column), 1,
                     highlighted ? Attribute::Red | Attribute::OnButtonFace : Attribute::ButtonText, 0,
                     text.c_str());
    }

    void Draw()
    {
        const bool orientation = JobLandscape() != job_.paper.landscape;
        const bool area = !orientation && (fit_.wider || fit_.taller);
        xw_draw_group_box(window_, 1, 3, 9, 2 * kColumns - 3, "Warning!");
        short row = 2;
        for (const std::string& line : Wrapped(Warning(), kColumns - 4))
            Line(row++, 3, line);

        const Sheet& paper = job_.paper;
        const int printableWidth = xp_print_area_width(job_), printableHeight = xp_print_area_height(job_);
        std::string printer;
        xp_printer_name(const_cast<xp_job_def&>(job_), &printer);
        Summary(1, (printer + " setup summary").c_str(), paper.landscape,
                Size(paper.width, 50, paper.height, 50),
                Size(printableWidth, paper.width < kSmallPage ? 10 : 50, printableHeight,
                     paper.height < kSmallPage ? 10 : 50),
                orientation, area);

        const int width = job_.page_width > 0 ? job_.page_width : paper.width;
        const int widthStep = job_.page_width > 0 ? 10 : 50;
        const int heightStep = job_.page_length < kSmallPage ? 10 : 50;
        const Margins& margins = job_.margins;
        Summary(2, "Print Job Summary", JobLandscape(), Size(width, widthStep, job_.page_length, heightStep),
                Size(width - margins.left - margins.right, widthStep,
                     job_.page_length - margins.top - margins.bottom, heightStep),
                orientation, area);
    }

    // The first or the second group of the lower half.
    void Summary(short place, const char* title, bool landscape, const std::string& page,
                 const std::string& print, bool orientation, bool area)
    {
        const auto left = static_cast<short>(2 + (place - 1) * kSummaryColumns);
        xw_draw_group_box(window_, 11, static_cast<short>(2 * left - 1), 18,
                          static_cast<short>(2 * (left + kSummaryColumns) - 3), title);
        Line(7, left + 1, "Orientation:");
        Line(7, left + kValueColumn, landscape ? "landscape" : "portrait", orientation);
        Line(8, left + 1, "Page size:");
        Line(8, left + kValueColumn, page);
        Line(9, left + 1, "Print area:");
        Line(9, left + kValueColumn, print, area);
    }

    const xp_job_def& job_;
    Fit fit_;
    short window_ = 0;
};

} // namespace

short xp_check_printable_area(xp_job_def& job)
{
    if (xp_print_area_width(job) == 0 || xp_print_area_height(job) == 0) {
        Warn("There is no printable area available,\rcheck your margins.");
        return 0;
    }
    const Fit fit = FitOf(job);
    if (!(job.options & PrintOption::OwnPageSize) || job.page_length <= 0 || Unattended() || fit.fits)
        return 1;
    if (Confirmation(job, fit).Ask())
        return 1;
    xp_delete_printer_dc(job);
    xp_preview_discard(job);
    return 0;
}
