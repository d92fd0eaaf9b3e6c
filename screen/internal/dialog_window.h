// The window most dialogs open in.
#pragma once

#include "screen/drawing.h"
#include "screen/window.h"

namespace kn {

// A popup with a border, a caption, a system menu and one row of buttons, drawn on the face of the buttons.
// The caller adds what its dialog has beyond that: an owner, context help, a message function.
inline xw_wind_def DialogWindow(short rows, short columns, short helpId, const char* title)
{
    return {.rows = rows,
            .columns = columns,
            .button_rows = 1,
            .border = 1,
            .caption = 1,
            .system_menu = 1,
            .popup = 1,
            .attribute = Attribute::OnButtonFace,
            .help_id = helpId,
            .title = title};
}

} // namespace kn
