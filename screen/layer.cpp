#include "screen/layer.h"

#include "base/preferences.h"
#include "platform/gui/windows.h"
#include "screen/detail/frame.h"
#include "screen/detail/pictures.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

using namespace kn;
using namespace kn::screen;

namespace {

bool fixedDecimal = false;

} // namespace

void _xw_initialize()
{
    RegisterClass({kPopupClass, kn_popup_wind_proc});
    RegisterClass({kDocumentClass, kn_mdi_wind_proc});
    RegisterClass({kBarClass, button_area_proc});
    RegisterClass({kBareCheckClass, nobox_check_proc});
    SetApplicationIcon(ProgramIcon());
    fixedDecimal = PreferenceFlag(PrefStore::User, "General", "Fixed Decimal");
}

// Colours are looked up as they are painted.
void _xw_load_sys_colors()
{
    for (const WindowRef& window : Windows().Stack())
        InvalidateRect(window->hwnd);
}

short _xw_cell_width()
{
    return static_cast<short>(CellMetrics().cellWidth);
}

short _xw_average_width()
{
    return static_cast<short>(CellMetrics().averageWidth);
}

short _xw_row_height()
{
    return static_cast<short>(CellMetrics().rowHeight);
}

short _xw_text_height()
{
    return static_cast<short>(CellMetrics().textHeight);
}

short _xw_fixed_decimal()
{
    return fixedDecimal;
}

void _xw_set_fixed_decimal(short on)
{
    fixedDecimal = on;
}

bool kn::TranslateLibraryAccelerator(const MSG& message)
{
    constexpr UINT kNew = 1010, kOpen = 1020, kSave = 1040, kPrint = 1210;
    static constexpr ACCEL kKeys[] = {
        {'N', kNew, true},
        {'O', kOpen, true},
        {'S', kSave, true},
        {'P', kPrint, true},
        {'X', UINT(EditAction::Cut), true},
        {'C', UINT(EditAction::Copy), true},
        {'V', UINT(EditAction::Paste), true},
        {'Z', UINT(EditAction::Undo), true},
        {'Y', UINT(EditAction::Redo), true},
    };
    const WindowRef active = Windows().Active();
    return !(active && active->def.popup) && FrameWindow() &&
           TranslateAccelerator(FrameWindow(), kKeys, message);
}
