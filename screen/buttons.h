// Push buttons, on a window's button bar or in its body. Pressing one gives InputEvent::Button with its id.
// What is done to the bar buttons of a window is also done in the windows related to it.
#pragma once

namespace kn {

struct ButtonId {
    enum : short {
        Cancel = 1, // Esc
        Help = 2,
        Ok = 3,     // F2; the ids up to 10 are F3 to F9
        Second = 4, // stands between OK and Cancel
        FirstFree = 11,
    };
};

} // namespace kn

// Row and column are the half cell of a body button's centre, or both 0 for the bar; the size is in half
// cells, and a width of 0 fits the text. The text has at most 30 characters, with "~" before its hot key.
// With `validate`, the fields must be valid before the button ends a read. Id 0 asks for a free id.
short xw_draw_button(short window, short id, short row, short column, short height, short width,
                     const char* text, short validate);
// Id 0 clears the bar, but for Help.
void xw_clr_button(short window, short id);
void xw_chg_button(short window, short id, const char* text);
void xw_disable_button(short window, short id);
void xw_enable_button(short window, short id);
void xw_highlight_button(short window, short id);
void xw_unhighlight_button(short window, short id);

// The cells that the texts of the bar's buttons take.
short xw_button_area_width(short window);
