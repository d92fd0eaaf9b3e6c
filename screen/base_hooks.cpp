// The window layer's answers to the base runtime.

#include "base/upcalls.h"

#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/message_box.h"

namespace kn::base {

short ShowError(const char* text)
{
    return xw_wr_message(0, MessageKind::Error, text);
}

void ShowWarning(const char* text)
{
    xw_wr_message(0, MessageKind::Warning, text);
}

void ShowFatalError(const char* text)
{
    xw_wr_message(0, MessageKind::Fatal, text);
}

int TextWidthInHalfCells(short font, const char* text)
{
    return xw_string_length(font, text);
}

} // namespace kn::base
