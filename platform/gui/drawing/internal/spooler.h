// Handing printouts to a printer. Nothing leaves the process before the whole printout is there, so to
// abort one is to drop its pages. A failure answers false and sets the last error. Any thread may print.
#pragma once

#include "platform/gui/drawing.h"

struct DOCINFO {
    std::string title;
    // Not empty: the printout replaces this file, and does not go to the printer.
    std::string output{};
};

// As a PDF on the mode's paper. Copies are collated. Without pages nothing is printed or written.
[[nodiscard]] bool PrintPages(const Printer& printer, const DEVMODE& mode, const DOCINFO& document,
                              std::span<const RecordedPage> pages);
// Bytes that the printer understands as they are.
[[nodiscard]] bool PrintRaw(const Printer& printer, const DOCINFO& document, std::string_view bytes);
