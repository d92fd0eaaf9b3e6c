// Reading the small panels of the macro layer to their end.
#pragma once

#include "screen/buttons.h"
#include "screen/read.h"

namespace kn::macros {

// The button that ended the read: Enter is OK, and closing the window is Cancel.
inline short ReadButton()
{
    for (;;) {
        xw_read_def read{};
        xw_rd_panel(&read);
        if (read.type == InputEvent::Button)
            return read.button;
        if (read.type == InputEvent::Close)
            return ButtonId::Cancel;
        if (read.type == InputEvent::Key && read.key == KeyCode::Enter)
            return ButtonId::Ok;
    }
}

} // namespace kn::macros
