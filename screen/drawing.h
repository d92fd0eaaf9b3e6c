// Texts, colours, lines, boxes, icons and tabs on a window.
//
// Texts and parts are placed by cell, from row 1 and column 1; the buffer of cells grows to hold them, up to
// 1000 rows of 350. The rest is placed by half cell: 2r - 2 is the top of row r, 2r - 1 its middle and 2r
// its bottom, and likewise for columns.
#pragma once

namespace kn {

// Bits of a colour. What an attribute leaves open comes from the window's, and then from the system.
struct Attribute {
    enum : short {
        Bright = 0x0004,
        Black = 0x0008,
        Blue = 0x0010,
        Green = 0x0020,
        Red = 0x0040,
        OnBright = 0x0080,
        OnBlack = 0x0100,
        OnBlue = 0x0200,
        OnGreen = 0x0400,
        OnRed = 0x0800,
        FrameColour = 0x1000,
        ButtonText = 0x2000,
        OnButtonFace = 0x4000,
    };
};

struct FontFlag {
    enum : short { Grey = 0x01, Bold = 0x02, Small = 0x04, Wide = 0x08, Italic = 0x10, FixedPitch = 0x20 };
};

// The font is proportional, so a text is aligned within the cells of its characters.
struct TextKind {
    enum : short { Left = 1, Centred = 2, Right = 3, Continued = 4 };
};

struct LineStyle {
    enum : short { Solid = 0, Grey = 1, Dotted = 2 };
};

struct LineLayer {
    enum : short { UnderText = 0, OverText = 1 };
};

struct IconDisplay {
    enum : short { Plain = 0, Inverted = 2 };
};

// How much of an icon's place counts as the icon, for clicks, clearing and scrolling.
struct IconExtent {
    enum : short { Whole = 0, TopHalf = 1, LeftHalf = 2, TopLeftQuarter = 3, NotClickable = 4 };
};

} // namespace kn

// A continued text at row 0 or column 0 goes on where the last one ended.
void xw_wr_string(short window, short row, short column, short kind, short attribute, short flags,
                  const char* text);
// The buffer needs room for the characters and an ending zero.
void xw_get_alpha(short window, short row, short column, short length, char* buffer);
short xw_get_color(short window, short row, short column);
// In half cells, rounded up.
short xw_string_length(short flags, const char* text);
// 1 is a dot, 2 a paragraph sign and 3 a pointer to the right.
char xw_get_symbol(short number);

// The cell that is shown at the top left.
void xw_set_origin(short window, short row, short column);
void xw_get_origin(short window, short* row, short* column);

// A part takes along the lines, boxes, icons and colours inside it; with `edges` also the lines on its
// border.
void xw_clr_window(short window);
void xw_clr_part(short window, short first_row, short last_row, short first_column, short last_column,
                 short edges);
// Up and to the left; fields move too, and those that are covered are deleted unless they are hidden.
void xw_scroll_part(short window, short first_row, short last_row, short first_column, short last_column,
                    short rows, short columns, short edges);
void xw_color_part(short window, short first_row, short last_row, short first_column, short last_column,
                   short attribute);
// A second call with the same part restores it.
void xw_invert_part(short window, short first_row, short last_row, short first_column, short last_column);
// Priming has it painted again.
void xw_prime_window(short window);
void xw_prime_part(short window, short first_row, short last_row, short first_column, short last_column);

// With `replace`, one that has the same corners is changed rather than doubled.
void xw_draw_line(short window, short row1, short column1, short row2, short column2, short style,
                  short attribute, short layer, short replace);
void xw_draw_box(short window, short row1, short column1, short row2, short column2, short style,
                 short attribute, short layer, short replace);
void xw_draw_group_box(short window, short row1, short column1, short row2, short column2, const char* title);
void xw_draw_inset_box(short window, short row1, short column1, short row2, short column2);
void xw_draw_outset_box(short window, short row1, short column1, short row2, short column2);
// These find it by its corners, and do nothing when it is not there.
void xw_clr_line(short window, short row1, short column1, short row2, short column2);
void xw_clr_box(short window, short row1, short column1, short row2, short column2);
void xw_chg_group_box_title(short window, short row1, short column1, short row2, short column2,
                            const char* title);
void xw_disable_group_box(short window, short row1, short column1, short row2, short column2);
void xw_enable_group_box(short window, short row1, short column1, short row2, short column2);

// Centred on the point. Icons from 15000 up are the library's, the others the program's. Answers the
// number by which the window knows it.
short xw_draw_icon(short window, short row, short column, unsigned short icon, short display, short extent);
void xw_chg_icon(short window, short number, unsigned short icon, short display, short extent);
void xw_clr_icon(short window, short number);

// A window has one tab control. Tabs count from 1.
void xw_draw_tab_control(short window, short row, short column, short height, short width);
void xw_add_tab(short window, const char* text);
void xw_select_tab(short window, short tab);

// The system's colours as the nearest attributes.
struct xw_sys_colors {
    short workspace;
    short menu;
    short menu_text;
    short window;
    short button_face;
    short window_text;
    short button_text;
    short active_caption;
    short inactive_caption;
    short caption_text;
    short window_frame;
    short active_border;
    short inactive_border;
    short scroll_bar;
};

void xw_get_sys_colors(xw_sys_colors* colors);
