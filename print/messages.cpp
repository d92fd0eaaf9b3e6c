/*
 * Brings the printing layer's messages to the user or the log, depending on whether somebody is
 * there to answer and on the thread that calls.
 */
#include "print/messages.h"

#include "appframe/macros.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "platform/gui/windows.h"
#include "platform/sys/errors.h"
#include "screen/message_box.h"

using namespace kn;

// The posted call runs after this one has returned, so it takes its own copy of the text, and
// window 0.
short xp_show_message(short window, short kind, const char* text)
{
    if (print::Unattended())
        x_log(0, text);
    else if (base::OnPrimaryThread())
        return xw_wr_message(window, kind, text);
    else
        PostCall([kind, text = std::string(text)] { xw_wr_message(0, kind, text.c_str()); });
    return Answer::None;
}

namespace kn::print {

bool Unattended()
{
    return base::InBackground() || xm_get_status() == knApplication::RunningMacro;
}

void Warn(const char* text)
{
    xp_show_message(0, MessageKind::Warning, text);
}

void WarnOfUnusableFont()
{
    Warn("One of the fonts in this report cannot\rbe used. There may be a problem with\r"
         "the report design. Try loading the design\rand printing it again.");
}

void ReportPrinterFailure()
{
    xp_show_message(0, MessageKind::Error, "Cannot access printer.");
}

void ReportFileFailure()
{
    // The error is taken before another call can replace it, and set again where the report runs,
    // because each thread has its own last error.
    const auto report = [error = GetLastError()] {
        SetLastError(error);
        x_io_error("");
    };
    if (base::OnPrimaryThread() || base::InBackground())
        report();
    else
        PostCall(report);
}

} // namespace kn::print
