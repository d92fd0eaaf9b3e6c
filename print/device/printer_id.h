// Which printer a job prints on, and how; and the printer that the user prefers.
#pragma once

#include "platform/gui/drawing/printers.h"

// An empty name is a missing one.
struct xp_printer_id {
    std::string device;
    std::string driver;
    std::string port;
    short flags = 0;
    std::optional<DEVMODE> mode;
};

struct xp_printer_list {
    short selected = 0;
    std::vector<std::string> names;
};

namespace kn::print {

inline constexpr short kPrintsColour = 1; // of xp_printer_id::flags

struct PropertiesMode {
    enum : short { Default = 0, Ask = 1, Merge = 2 };
};

} // namespace kn::print

// Whether it has all three names.
short xp_printer_id_complete(const xp_printer_id* id);
// Without a device name it becomes the preferred printer. 0 when there is no such printer.
short xp_complete_printer_id(xp_printer_id* id);
void xp_copy_printer_id(xp_printer_id* id, const xp_printer_id* source);
void xp_default_printer(xp_printer_id* id);
short xp_printer_exists(const xp_printer_id* id);
short xp_printer_can_copy(xp_printer_id* id);
// Without a name to select, the preferred printer is selected unless that is switched off.
void xp_list_printers(xp_printer_list* list, const char* select, short no_preference);

// Default gives it a device mode when it has none; Ask shows the printer's dialog.
void xp_document_properties(xp_printer_id* id, short mode);
void xp_printer_properties(xp_printer_id* id);
void xp_merge_device_mode(xp_printer_id* id);
// In print units. A size that the printer cannot take changes nothing.
void xp_set_paper_size(xp_printer_id* id, short length, short width, short landscape);

// The preferred printer, or else the default one.
void xp_read_printer_pref(xp_printer_id* id);
void xp_write_printer_pref(const xp_printer_id* id);
void xp_free_printer_pref(xp_printer_id* id);
short xp_have_printer_pref();
