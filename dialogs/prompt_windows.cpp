/*
 * Builds small modal questions on one shared window class that opens the window, draws OK and
 * Cancel and reads the answer. Each specific prompt adds its own input field to that window in its
 * constructor, so that Ask can then run the panel and fetch the field's value. The file code
 * prompt also turns the chosen line into a bit mask before handing it back.
 */
#include "dialogs/detail/prompt_windows.h"

#include "base/values.h"
#include "dialogs/internal/file_info.h"
#include "platform/gui/internal/display.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/internal/dialog_window.h"
#include "screen/message_box.h"
#include "screen/window.h"

#include <algorithm>

using namespace kn;

namespace {

// Ask reads this field number, so a prompt must insert its input field under it.
constexpr short kAnswerField = 1;
constexpr short kButtonWidth = 15;
constexpr short kPasswordLength = 8;
constexpr short kFileCodeHelp = 9760;
// Said after a question that no window could show, so that the user knows how to answer it.
constexpr char kNeedsDisplay[] = "\rAnswering it needs a display: set DISPLAY or WAYLAND_DISPLAY.";

} // namespace

knafPromptWindow::knafPromptWindow(short task, const CString& title, const CString& subtitle,
                                   const CString& message, short rows, short columns, short helpId)
{
    // Widens the window for long captions: lengths of 20 and 40 give 60 / 2 + 5 = 35 cells, which
    // wins over a requested width of 30.
    const short captionCells =
        static_cast<short>((xw_string_length(0, title) + xw_string_length(0, subtitle)) / 2 + 5);
    xw_wind_def window = DialogWindow(rows, std::max(columns, captionCells), helpId, title);
    window.context_help = 1;
    window.subtitle = subtitle;
    window.owner = task;
    window_ = xw_open_window(&window);
    // Kept for Ask, which shows it as a message when no window may open.
    question_ = message.IsEmpty() ? subtitle : message;
    if (!message.IsEmpty())
        xw_wr_string(window_, 2, 2, 1, Attribute::ButtonText, 0, message);
    xw_draw_button(window_, ButtonId::Ok, 0, 0, 0, kButtonWidth, "~OK", true);
    xw_draw_button(window_, ButtonId::Cancel, 0, 0, 0, kButtonWidth, "Cancel", false);
}

knafPromptWindow::~knafPromptWindow()
{
    if (window_ > 0)
        xw_cls_window(window_);
}

bool knafPromptWindow::Ask(x_value_def& value)
{
    if (!gui::WindowsMayOpen()) {
        xw_wr_message(0, MessageKind::Warning, question_ + kNeedsDisplay);
        return false;
    }
    // False leaves value untouched, here as without a display.
    xw_read_def read{};
    if (!xw_rd_panel(&read))
        return false;
    xw_get_field(window_, kAnswerField, &value);
    return true;
}

knafPasswordPrompt::knafPasswordPrompt(short task, const CString& title, const CString& subtitle)
    : window_(task, title, subtitle, {}, 3, 30, 0)
{
    // The empty message above leaves row 2 free for this label and makes the subtitle the
    // question.
    xw_wr_string(window_.Window(), 2, 2, 1, Attribute::ButtonText, 0, "Password");
    const xw_field_def field{.type = FieldType::Alpha,
                             .row = 2,
                             .column = 12,
                             .width = 12,
                             .text_length = kPasswordLength,
                             .password = 1};
    xw_ins_field(window_.Window(), kAnswerField, &field);
}

// Takes the subtitle before the title, unlike the other constructors; swapped arguments would
// still compile.
knafFileCodePrompt::knafFileCodePrompt(short task, const CString& subtitle, const CString& title,
                                       const CString& message, const knafFileInfo& type, short mask)
    : window_(task, title, subtitle, message, static_cast<short>(type.CodeCount() + 4), 36, kFileCodeHelp)
{
    for (short code = 1; code <= type.CodeCount(); ++code) {
        if (mask != 0 && !dialogs::HoldsCode(mask, code))
            continue;
        // Code 3 is stored as 1 << 2 = 4. Pushing before writing the name puts the first one on
        // row 3 + 1 = 4, where the radio field starts.
        masks_.push_back(static_cast<short>(1 << (code - 1)));
        xw_wr_string(window_.Window(), static_cast<short>(3 + masks_.size()), 13, 1, 0, 0,
                     type.FileCodeName(code));
    }
    const auto choices = static_cast<short>(masks_.size());
    const xw_field_def field{.type = FieldType::Radio, .row = 4, .column = 13, .width = 15, .lines = choices};
    xw_ins_field(window_.Window(), kAnswerField, &field);
    xw_draw_group_box(window_.Window(), 5, 18, static_cast<short>(2 * (4 + choices) - 1), 53, "");
}

bool knafFileCodePrompt::Ask(x_value_def& value)
{
    // Each call starts on the first choice, whatever value holds on entry.
    x_value_def first{.num = 1};
    xw_put_field(window_.Window(), kAnswerField, &first);
    xw_wr_panel(window_.Window());
    if (!window_.Ask(value))
        return false;
    const auto chosen =
        static_cast<size_t>(std::clamp<double>(value.num, 1, static_cast<double>(masks_.size())));
    // The radio answer counts from 1 among the offered codes only: with codes 1 and 3 offered,
    // masks_ holds 1 and 4, and choice 2 returns 4.
    value.num = masks_.empty() ? 0 : masks_[chosen - 1];
    return true;
}
