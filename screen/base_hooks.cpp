// The window layer's answers to the base runtime, set as this library is loaded.

#include "base/internal/hooks.h"

#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/message_box.h"

namespace kn::base {
namespace {

class Answers final : public WindowHooks {
    short ShowError(const char* text) const override { return xw_wr_message(0, MessageKind::Error, text); }

    void ShowWarning(const char* text) const override { xw_wr_message(0, MessageKind::Warning, text); }

    void ShowFatalError(const char* text) const override { xw_wr_message(0, MessageKind::Fatal, text); }

    int TextWidthInHalfCells(short font, const char* text) const override
    {
        return xw_string_length(font, text);
    }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetWindowHooks(&answers), true);

} // namespace

} // namespace kn::base
