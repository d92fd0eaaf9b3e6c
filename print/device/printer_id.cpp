#include "print/device.h"

#include "base/errors.h"
#include "base/internal/hooks.h"
#include "platform/gui/classes/internal/print_dialogs.h"
#include "print/units.h"
#include "resources/messages/screen.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr size_t kMaxListedPrinters = 100;

int16_t ToTenthsOfMillimetre(short units)
{
    return static_cast<int16_t>(MulDiv(254, units, kUnitsPerInch));
}

bool AreClose(SIZE a, SIZE b)
{
    constexpr double kTolerance = 0.02;
    return xp_ratio_close(a.cx, b.cx, kTolerance) && xp_ratio_close(a.cy, b.cy, kTolerance);
}

void AskForProperties(const Printer& printer, DEVMODE& mode)
{
    if (base::InBackground())
        Fatal(screen::Fault::InBackground);
    if (!base::OnPrimaryThread())
        Fatal(screen::Fault::NotPrimaryThread);
    PrinterProperties(printer, mode);
}

} // namespace

short xp_printer_id_complete(const xp_printer_id* id)
{
    return !id->device.empty() && !id->driver.empty() && !id->port.empty();
}

short xp_complete_printer_id(xp_printer_id* id)
{
    if (id->device.empty())
        xp_read_printer_pref(id);
    if (xp_printer_id_complete(id))
        return 1;
    const std::optional<Printer> printer = FindPrinter(id->device);
    if (!printer)
        return 0;
    if (id->driver.empty())
        id->driver = printer->driver;
    if (id->port.empty())
        id->port = printer->port;
    return 1;
}

void xp_copy_printer_id(xp_printer_id* id, const xp_printer_id* source)
{
    *id = *source;
}

void xp_default_printer(xp_printer_id* id)
{
    const Printer printer = GetDefaultPrinter();
    *id = {.device = printer.name,
           .driver = printer.driver,
           .port = printer.port,
           .mode = MergeDeviceMode(printer)};
}

short xp_printer_exists(const xp_printer_id* id)
{
    return FindPrinter(id->device).has_value();
}

short xp_printer_can_copy(xp_printer_id* id)
{
    // The platform makes the copies, for every printer.
    return xp_complete_printer_id(id) && xp_printer_exists(id);
}

void xp_list_printers(xp_printer_list* list, const char* select, short no_preference)
{
    xp_printer_id selected{.device = std::string(TextOrEmpty(select))};
    if (!select && !no_preference)
        xp_read_printer_pref(&selected);
    *list = {};
    for (const Printer& printer : EnumPrinters())
        if (list->names.size() < kMaxListedPrinters)
            list->names.push_back(printer.name);
    if (const auto found = std::ranges::find(list->names, selected.device); found != list->names.end())
        list->selected = static_cast<short>(found - list->names.begin());
}

void xp_document_properties(xp_printer_id* id, short mode)
{
    if ((mode == PropertiesMode::Default && id->mode) || id->driver.empty())
        return;
    const std::optional<Printer> printer = FindPrinter(id->device);
    if (!printer)
        return;
    id->mode = MergeDeviceMode(*printer, id->mode.value_or(DEVMODE{}));
    if (mode == PropertiesMode::Ask)
        AskForProperties(*printer, *id->mode);
}

void xp_printer_properties(xp_printer_id* id)
{
    if (xp_complete_printer_id(id))
        xp_document_properties(id, PropertiesMode::Ask);
}

void xp_merge_device_mode(xp_printer_id* id)
{
    xp_document_properties(id, PropertiesMode::Merge);
}

void xp_set_paper_size(xp_printer_id* id, short length, short width, short landscape)
{
    const std::optional<Printer> printer = FindPrinter(id->device);
    if (!printer || !id->mode)
        return;
    if (landscape)
        std::swap(length, width);
    DEVMODE& mode = *id->mode;
    const SIZE wanted{ToTenthsOfMillimetre(width), ToTenthsOfMillimetre(length)};
    if (AreClose({mode.dmPaperWidth, mode.dmPaperLength}, wanted))
        return;

    if (std::ranges::any_of(printer->papers,
                            [&](const Paper& paper) { return AreClose(paper.size, wanted); })) {
        mode.dmPaperSize = 0;
        mode.dmFields = DM_ORIENTATION;
    } else if (printer->takesUserPaper) {
        mode.dmPaperSize = DMPAPER_USER;
    } else {
        return;
    }
    mode.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    mode.dmPaperWidth = static_cast<int16_t>(wanted.cx);
    mode.dmPaperLength = static_cast<int16_t>(wanted.cy);
    xp_merge_device_mode(id);
}
