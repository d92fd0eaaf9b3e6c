#include "screen/drawing.h"

#include "platform/gui/windows.h"
#include "screen/detail/window_table.h"

using namespace kn;
using namespace kn::screen;

// Texts

void xw_wr_string(short number, short row, short column, short kind, short attribute, short flags,
                  const char* text)
{
    const Changing window(number);
    Require(kind >= TextKind::Left && kind <= TextKind::Continued, Fault::BadRunMark);
    if (kind == TextKind::Continued) {
        row = row ? row : window->writePosition.row;
        column = column ? column : window->writePosition.column;
        Require(window->cells.At(row, column - 1).mark != Mark::None, Fault::NothingToContinue);
    }
    window->WriteText(
        row, column, TextOrEmpty(text),
        {.font = static_cast<uint8_t>(flags), .attribute = attribute, .mark = static_cast<Mark>(kind)});
    window->writePosition = {row, static_cast<short>(column + TextOrEmpty(text).size())};
}

void xw_get_alpha(short number, short row, short column, short length, char* buffer)
{
    const CellBuffer& cells = Checked(number)->cells;
    cells.Check(Part::Run(row, column, length));
    std::strcpy(buffer, cells.Text(row, column, length).c_str());
}

short xw_get_color(short number, short row, short column)
{
    const CellBuffer& cells = Checked(number)->cells;
    cells.Check(Part::Run(row, column, 1));
    return cells.At(row, column).attribute;
}

short xw_string_length(short flags, const char* text)
{
    const int width = TextWidth(TextOrEmpty(text), flags);
    return static_cast<short>(width > 0 ? (2 * width - 2) / CellMetrics().cellWidth + 1 : 0);
}

char xw_get_symbol(short number)
{
    constexpr std::string_view kSymbols = "\xB7\xB6\xBB";
    Require(number >= 1 && number <= std::ssize(kSymbols), Fault::BadSymbol);
    return kSymbols[number - 1];
}

void xw_set_origin(short window, short row, short column)
{
    Changing(window)->SetOrigin({row, column});
}

void xw_get_origin(short window, short* row, short* column)
{
    const CellPosition origin = Checked(window)->origin;
    *row = origin.row;
    *column = origin.column;
}

// Parts

void xw_clr_window(short number)
{
    const Changing window(number);
    window->ClearPart(window->cells.Whole(), true);
}

void xw_clr_part(short window, short first_row, short last_row, short first_column, short last_column,
                 short edges)
{
    Changing(window)->ClearPart({first_row, last_row, first_column, last_column}, edges);
}

void xw_scroll_part(short window, short first_row, short last_row, short first_column, short last_column,
                    short rows, short columns, short edges)
{
    Changing(window)->ScrollPart({first_row, last_row, first_column, last_column}, -rows, -columns, edges);
}

void xw_color_part(short number, short first_row, short last_row, short first_column, short last_column,
                   short attribute)
{
    const Changing window(number);
    const Part part{first_row, last_row, first_column, last_column};
    window->cells.GrowToHold(part);
    window->cells.Recolour(part, attribute);
    window->artwork.Colour(part, attribute);
    window->RedrawTexts(part);
}

void xw_invert_part(short number, short first_row, short last_row, short first_column, short last_column)
{
    const Changing window(number);
    const Part part{first_row, last_row, first_column, last_column};
    window->cells.GrowToHold(part);
    window->artwork.Invert(part);
}

void xw_prime_window(short number)
{
    const Changing window(number);
    window->Redraw(window->cells.Whole());
}

void xw_prime_part(short window, short first_row, short last_row, short first_column, short last_column)
{
    Changing(window)->Redraw(Part{first_row, last_row, first_column, last_column});
}

// Lines and boxes

void xw_draw_line(short window, short row1, short column1, short row2, short column2, short style,
                  short attribute, short layer, short replace)
{
    Changing(window)->artwork.AddShape(
        {ShapeKind::Line, {row1, column1, row2, column2}, style, attribute, layer}, replace);
}

void xw_draw_box(short window, short row1, short column1, short row2, short column2, short style,
                 short attribute, short layer, short replace)
{
    Changing(window)->artwork.AddShape(
        {ShapeKind::Box, {row1, column1, row2, column2}, style, attribute, layer}, replace);
}

void xw_draw_group_box(short window, short row1, short column1, short row2, short column2, const char* title)
{
    Changing(window)->artwork.AddShape({ShapeKind::GroupBox, {row1, column1, row2, column2}}, false,
                                       TextOrEmpty(title));
}

void xw_draw_inset_box(short window, short row1, short column1, short row2, short column2)
{
    Changing(window)->artwork.AddShape({ShapeKind::InsetBox, {row1, column1, row2, column2}}, false);
}

void xw_draw_outset_box(short window, short row1, short column1, short row2, short column2)
{
    Changing(window)->artwork.AddShape({ShapeKind::OutsetBox, {row1, column1, row2, column2}}, false);
}

void xw_clr_line(short window, short row1, short column1, short row2, short column2)
{
    Changing(window)->artwork.RemoveShape(ShapeKind::Line, {row1, column1, row2, column2});
}

void xw_clr_box(short window, short row1, short column1, short row2, short column2)
{
    Changing(window)->artwork.RemoveShape(ShapeKind::Box, {row1, column1, row2, column2});
}

void xw_chg_group_box_title(short window, short row1, short column1, short row2, short column2,
                            const char* title)
{
    SetWindowText(Changing(window)->artwork.GroupBox({row1, column1, row2, column2}),
                  LiteralLabel(TextOrEmpty(title)));
}

void xw_disable_group_box(short window, short row1, short column1, short row2, short column2)
{
    EnableWindow(Changing(window)->artwork.GroupBox({row1, column1, row2, column2}), false);
}

void xw_enable_group_box(short window, short row1, short column1, short row2, short column2)
{
    EnableWindow(Changing(window)->artwork.GroupBox({row1, column1, row2, column2}), true);
}

// Icons and tabs

short xw_draw_icon(short window, short row, short column, unsigned short icon, short display, short extent)
{
    return Changing(window)->artwork.AddIcon({row, column, icon, display, extent});
}

void xw_chg_icon(short window, short number, unsigned short icon, short display, short extent)
{
    Changing(window)->artwork.ChangeIcon(number, icon, display, extent);
}

void xw_clr_icon(short window, short number)
{
    Changing(window)->artwork.RemoveIcon(number);
}

void xw_draw_tab_control(short window, short row, short column, short height, short width)
{
    Changing(window)->artwork.DrawTabs({row, column, row + height, column + width});
}

void xw_add_tab(short window, const char* text)
{
    TabCtrl_AddItem(Changing(window)->artwork.Tabs(), TextOrEmpty(text));
}

void xw_select_tab(short window, short tab)
{
    TabCtrl_SetCurSel(Changing(window)->artwork.Tabs(), tab - 1);
}
