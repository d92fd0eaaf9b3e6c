/*
 * Finds icons and cursors by resource number and stops with a fault when IconOf or
 * SetProgramCursor gets none. The library's own icons are compiled in as a table, and the number
 * decides which module is searched.
 */
#include "screen/detail/pictures.h"

#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "screen/detail/faults.h"

namespace kn::screen {

namespace {

constexpr unsigned short kProgramIcon = 1, kFirstLibraryIcon = 15000, kAttachmentIcons = 15500;

#include "resources/pictures/screen_icons.xpm"

// The last entry is number 15504, so it lies just above the attachment icons at 15500 and 15501.
const Resource<IconResource> kIcons[] = {
    {kProgramIcon, {{kLedger}}},
    {kFirstLibraryIcon, {{kArrowUp}}},
    {kFirstLibraryIcon + 1, {{kArrowDown}}},
    {kFirstLibraryIcon + 2, {{kArrowLeft}}},
    {kFirstLibraryIcon + 3, {{kArrowRight}}},
    {kFirstLibraryIcon + 4, {{kNote}}},
    {kFirstLibraryIcon + 5, {{kTick}}},
    {kAttachmentIcons, {{kNoAttachments}}},
    {kAttachmentIcons + 1, {{kAttachments}}},
    {kFirstLibraryIcon + 504, {{kInsertionPoint}}},
};

} // namespace

HICON IconOf(unsigned short resource)
{
    // The address of the table stands for the module that contains it, which is how the library's
    // icons are found.
    const HICON icon =
        resource == kProgramIcon
            ? ProgramIcon()
            : LoadIcon(resource, resource >= kFirstLibraryIcon ? ModuleOf(kIcons) : GetModuleHandle());
    Require(icon, Fault::IconMissing);
    return icon;
}

HICON ProgramIcon()
{
    return LoadIcon(kProgramIcon);
}

void SetProgramCursor(HWND window, unsigned short resource)
{
    const auto* const cursor = FindResource<CursorResource>(resource, GetModuleHandle());
    Require(cursor, Fault::CursorMissing);
    SetWindowCursor(window, cursor->Handle(), cursor->hotSpot);
}

} // namespace kn::screen
