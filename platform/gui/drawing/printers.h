// The printers, and the device mode that says how one of them is to print.
//
// The host's printers come first. The PDF printer is always there: it puts each printout into
// kPrintoutsFolder under a fresh name. All of this works on any thread and without a display.
#pragma once

#include "platform/gui/geometry.h"
#include "platform/sys/bytes.h"

#include <optional>

inline constexpr std::string_view kPdfPrinter = "PDF";
inline constexpr std::string_view kPrintoutsFolder = R"(C:\Printouts)";

// Of everything on a page. Whole points are whole dots, and thousandths of an inch survive the way there
// and back.
inline constexpr int kDotsPerInch = 1800;
inline constexpr int16_t kMaxCopies = 999;

inline constexpr int16_t DMORIENT_PORTRAIT = 1;
inline constexpr int16_t DMORIENT_LANDSCAPE = 2;
inline constexpr int16_t DMRES_DRAFT = -1;
inline constexpr int16_t DMPAPER_USER = 256;

inline constexpr DWORD DM_ORIENTATION = 0x1;
inline constexpr DWORD DM_PAPERLENGTH = 0x4;
inline constexpr DWORD DM_PAPERWIDTH = 0x8;

// Stored as it is in preferences and macro files. No driver has a private part.
struct DEVMODE {
    char dmDeviceName[32]{};
    uint16_t dmSpecVersion = 0;
    uint16_t dmDriverVersion = 0;
    uint16_t dmSize = sizeof(DEVMODE);
    uint16_t dmDriverExtra = 0;
    DWORD dmFields = 0; // kept, but every field counts whether it is named here or not
    int16_t dmOrientation = DMORIENT_PORTRAIT;
    int16_t dmPaperSize = 0;
    // Of the upright sheet, in tenths of a millimetre.
    int16_t dmPaperLength = 0;
    int16_t dmPaperWidth = 0;
    int16_t dmScale = 0;
    int16_t dmCopies = 1;
    int16_t dmDefaultSource = 0;
    int16_t dmPrintQuality = 0;
    uint8_t dmReserved[96]{};

    bool operator==(const DEVMODE&) const = default;
};
static_assert(sizeof(DEVMODE) == 156);

// Sizes are tenths of a millimetre, of the upright sheet.
struct Paper {
    std::string name;
    SIZE size;
};

struct Printer {
    // None is empty or holds a comma.
    std::string name;
    std::string driver;
    std::string port;
    // What the host's spooler calls it, in UTF-8. Empty for the PDF printer.
    std::string queue;

    std::vector<Paper> papers; // the first is the default; never empty
    bool takesUserPaper = false;
    bool colour = false;
    // How far in from each edge a host's printer cannot print, in tenths of a millimetre.
    RECT strips;
};

std::vector<Printer> EnumPrinters();
// Without regard to case.
std::optional<Printer> FindPrinter(std::string_view name);
// The host's default, else its first printer, else the PDF printer.
Printer GetDefaultPrinter();

// The mode with whatever the printer cannot do replaced. Without a mode, the printer's default.
DEVMODE MergeDeviceMode(const Printer& printer, DEVMODE mode = {});
// From stored bytes. None when they are too few, or fewer than the block itself claims.
std::optional<DEVMODE> ReadDeviceMode(kn::ByteView stored);

// The sheet as it is read: turned, in landscape. Drawing counts from the printable area's top left corner.
struct PageMetrics {
    SIZE paper;            // dots
    POINT printableOffset; // dots
    SIZE printableMillimetres;
};

PageMetrics GetPageMetrics(const Printer& printer, const DEVMODE& mode);
