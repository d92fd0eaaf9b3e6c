#include "formula/internal/messages.h"

#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "formula/definitions.h"
#include "screen/message_box.h"

#include <utility>

namespace kn::formula {
namespace {

ScopedListener::Listener currentListener;

std::string StatusText(short status, const std::string& missingPart)
{
    switch (status) {
    case FormulaStatus::NotFound: return "Formula not found.";
    case FormulaStatus::Exists: return "Formula cannot be replaced.";
    case FormulaStatus::PartMissing:
        return "Internal formula not found" + (missingPart.empty() ? "" : " - " + missingPart) + ".";
    case FormulaStatus::InvalidAccumulation: return "Formula contains an invalid accumulation.";
    case FormulaStatus::FilesNotBound: return "Data files required by formula not available.";
    case FormulaStatus::IncompatibleFile: return "Incompatible formula file";
    case FormulaStatus::SortSpansRecords: return "Unable to accumulate formula - multiple record sort.";
    default: return "Formula error.";
    }
}

} // namespace

short Tell(short window, short kind, const std::string& text)
{
    if (currentListener)
        return currentListener(kind, text);
    if (window == 0 && kind < MessageKind::Information)
        return Answer::None;
    return xw_wr_message(window, kind, text.c_str());
}

ScopedListener::ScopedListener(Listener listener)
    : previous_(std::exchange(currentListener, std::move(listener)))
{}

ScopedListener::~ScopedListener()
{
    currentListener = std::move(previous_);
}

void ReportStatus(short status, const std::string& formula, const std::string& missingPart)
{
    if (status == FormulaStatus::FileError) {
        x_io_error("Formula file");
        return;
    }
    const std::string text =
        (formula.empty() ? "" : "Formula error - " + formula + ".\r\r") + StatusText(status, missingPart);
    if (base::InBackground())
        x_log(0, text.c_str());
    else
        Tell(0, MessageKind::Warning, text);
}

} // namespace kn::formula
