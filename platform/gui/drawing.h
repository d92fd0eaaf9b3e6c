// Drawing: the handles of the drawing layer, fonts of the screen and of pages, pictures, the printers, and
// the page that printers and previews draw on.
//
// In this order: handles; fonts of the screen; fonts of pages; pictures; printers; pages.
#pragma once

#include "platform/gui/geometry.h"
#include "platform/sys/text.h"

#include <optional>
#include <span>
#include <string_view>

// --- Handles -----------------------------------------------------------------------------------------------
// The handles of the drawing layer.

using HDC = struct DeviceContext*;
// Fonts and pictures live as long as the process.
using HFONT = const struct Font*;
using HBITMAP = const struct Picture*;
using HICON = HBITMAP;

// --- Fonts of the screen -----------------------------------------------------------------------------------
// Fonts of the screen, and measuring text in them. Sizes are pixels.

// A font is told by how it differs from the stock one.
struct ScreenFont {
    int heightPercent = 100;
    int widthPercent = 100;
    bool bold = false;
    bool italic = false;
    int pitch = 0; // not 0: every character is exactly this wide

    auto operator<=>(const ScreenFont&) const = default;
};

// Asking twice gives the same handle.
HFONT GetScreenFont(const ScreenFont& font = {});

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmInternalLeading = 0; // of a page font: its height less the em
};

TEXTMETRIC GetTextMetrics(HFONT font);
SIZE GetTextExtent(HFONT font, std::string_view text);

// --- Fonts of pages ----------------------------------------------------------------------------------------
// Fonts of printed pages, and measuring text in them. Sizes are dots (kDotsPerInch).
//
// They are the same for every printer, and need no document, no display and no particular thread.
// Widths are unhinted and unkerned: that of a text is the sum of its characters'.

// Lives as long as the process.
using HPAGEFONT = const struct PageFont*;

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE OUT_STROKE_PRECIS = 3;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_DEVICE_PRECIS = 5;

struct LOGFONT {
    LONG lfHeight = 0; // of the em, whatever its sign; 0 is 12 points
    LONG lfWidth = 0;  // not 0: stretched until the average character is this wide
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0; // chooses the stand-in for a face that is not installed
    char lfFaceName[32]{};

    auto operator<=>(const LOGFONT&) const = default;
};
static_assert(sizeof(LOGFONT) == 60);

inline constexpr DWORD DEVICE_FONTTYPE = 2;
inline constexpr DWORD TRUETYPE_FONTTYPE = 4;

struct FontFamily {
    LOGFONT font;
    TEXTMETRIC metrics{}; // of a device font only: an outline has no size of its own
    DWORD type = TRUETYPE_FONTTYPE;
};

// One record for each family; all are outlines, and come in every size and style. The faces that every
// installation has are first, and the very first is "Courier", whose characters are 0.6 em wide.
std::span<const FontFamily> EnumFontFamilies();

// Never null. Asking twice gives the same handle.
HPAGEFONT GetPageFont(const LOGFONT& font);
// With the face and height that it really has.
LOGFONT GetLogFont(HPAGEFONT font);

// In a fixed-pitch font the average and the greatest width are equal.
TEXTMETRIC GetTextMetrics(HPAGEFONT font);
SIZE GetTextExtent(HPAGEFONT font, std::string_view text);

// --- Pictures ----------------------------------------------------------------------------------------------
// Bitmaps and icons, made from pictures drawn as text.

// The lines of an XPM picture; the colour "None" is transparent. Null when they are malformed.
HBITMAP CreatePicture(std::span<const char* const> xpm);
SIZE GetPictureSize(HBITMAP picture);
// Black when there is no such pixel.
COLORREF GetPicturePixel(HBITMAP picture, POINT point);
// White where the picture has that colour or is transparent, black elsewhere. Asking twice gives the same
// handle.
HBITMAP GetPictureMask(HBITMAP picture, COLORREF transparent);
// Every colour but the transparent one made black, grey, light grey or white by its brightness. Asking
// twice gives the same handle.
HBITMAP GetGreyPicture(HBITMAP picture, COLORREF transparent);
// The picture as a disabled control shows it, on a transparent ground: what is dark in it embossed in the
// highlight and shadow colours. Asking twice gives the same handle.
HBITMAP GetDisabledPicture(HBITMAP picture, COLORREF transparent);

// --- Printers ----------------------------------------------------------------------------------------------
// The printers, and the device mode that says how one of them is to print.
//
// The host's printers come first. The PDF printer is always there: it puts each printout into
// kPrintoutsFolder under a fresh name. All of this works on any thread and without a display.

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

// --- Pages -------------------------------------------------------------------------------------------------
// A page: the device context of printers and previews. It records what is drawn on it, to be printed
// (spooler.h), kept in a file or played into a window.
//
// Places are dots (kDotsPerInch) from the top left corner of the printable area. A page is a plain value:
// one thread may draw it and another play it.

enum class Hatch : uint8_t { Solid, Horizontal, Vertical, Rising, Falling };

struct Brush {
    COLORREF colour;
    Hatch hatch = Hatch::Solid;
};

class RecordedPage {
public:
    POINT Position() const { return position_; }
    void MoveTo(POINT point) { position_ = point; }

    // On the baseline from the current point, which moves to the text's end. What is there shows through.
    void TextOut(std::string_view text, HPAGEFONT font, COLORREF colour = 0);
    // Lines are black. Width 0 is the thinnest that can be seen.
    void LineTo(POINT end, int width);
    // The corners may come in any order.
    void FillRect(const RECT& rect, Brush brush);
    void FrameRect(const RECT& rect, int width);

    bool IsBlank() const { return records_.Size() == 0; }
    kn::ByteView Records() const { return records_.View(); }

private:
    kn::ByteWriter records_;
    POINT position_;
    HPAGEFONT font_ = nullptr;
    COLORREF colour_ = 0;
};

// Plays a page's records, which may have lain in a file. The area of the page (dots; what lies outside it
// is cut off) is stretched to the rectangle of the context. False when they are damaged.
bool PlayPage(HDC context, const RECT& rect, kn::ByteView records, const RECT& area);
