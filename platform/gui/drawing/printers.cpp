/*
 * Builds Printer records from the host's print queues, as Qt reports them, and from one built-in
 * PDF printer, then fits device modes to them and measures their pages. The functions that ask Qt
 * about printers take LockHostPrinters first; those that handle device modes and page metrics work
 * on their arguments alone. Lengths stay in tenths of a millimetre until GetPageMetrics turns them
 * into dots. It runs the mode through MergeDeviceMode itself, so a caller may pass one that does
 * not suit the printer.
 */
#include "platform/gui/drawing.h"

#include "platform/gui/detail/qt_application.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <mutex>

using namespace kn::gui;

namespace {

constexpr int kTenthsPerMillimetre = 10;
constexpr int kTenthsPerInch = 254;
constexpr int kSmallestPaper = kTenthsPerInch;
// 80 columns of 12 points, rounded up to the whole millimetres in which the printable area is told.
constexpr int kReportWidth = 2040;
// Tenths of a millimetre, like every length here until Dots converts it: 3 mm and 6 mm.
constexpr int kNarrowestStrip = 30;
constexpr int kWidestStrip = 60;

int Tenths(double millimetres)
{
    return qRound(millimetres * kTenthsPerMillimetre);
}

// Rounds to the nearest dot: Letter's width of 2159 tenths gives 2159 * 1800 / 254 = 15300 dots.
int Dots(int tenths)
{
    return MulDiv(tenths, kDotsPerInch, kTenthsPerInch);
}

Paper ToPaper(const QPageSize& page)
{
    const QSizeF size = page.size(QPageSize::Millimeter);
    return {FromQString(page.name()), {Tenths(size.width()), Tenths(size.height())}};
}

// Leaves the queue empty, which is how GetPageMetrics and the spooler tell this printer from a
// host's. Letter comes first and so is the default paper.
Printer PdfPrinter()
{
    Printer printer;
    printer.name = printer.driver = kPdfPrinter;
    printer.port = "FILE:";
    printer.takesUserPaper = printer.colour = true;
    for (const auto id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid, QPageSize::Executive,
                          QPageSize::A3, QPageSize::A4, QPageSize::A5})
        printer.papers.push_back(ToPaper(QPageSize(id)));
    return printer;
}

// As wide as they can be while a report still fits.
RECT PdfStrips(int paperWidth)
{
    // Letter gives (2159 - 2040) / 2 = 59, A4 gives (2100 - 2040) / 2 = 30. Tabloid is held to 60,
    // and A5, too narrow for a report, still gets 30.
    const int strip = std::clamp((paperWidth - kReportWidth) / 2, kNarrowestStrip, kWidestStrip);
    return {strip, strip, strip, strip};
}

// FindPrinter compares against this result too, so a name taken from a Printer finds its queue
// again. The suffix keeps a host queue called "pdf" from being hidden by the built-in printer.
std::string NameOfQueue(QString queue)
{
    const std::string name = FromQString(queue.replace(',', ' '));
    return kn::EqualNoCase(name, kPdfPrinter) ? name + " (host)" : name;
}

// Call it with the host printers locked.
Printer HostPrinter(const QPrinterInfo& info)
{
    Printer printer;
    printer.name = NameOfQueue(info.printerName());
    printer.driver = FromQString(info.makeAndModel().replace(',', ' ').trimmed());
    if (printer.driver.empty())
        printer.driver = "Generic";
    printer.port = "SPOOL:";
    // Unlike the name, this keeps its commas, since the spooler knows the queue only by its exact
    // name.
    printer.queue = info.printerName().toStdString();

    const QPageSize usual = info.defaultPageSize();
    // The default goes first and Letter stands in for a missing one, so the list is never empty.
    // The loop below skips the default to avoid listing it twice.
    printer.papers = {ToPaper(usual.isValid() ? usual : QPageSize(QPageSize::Letter))};
    for (const QPageSize& page : info.supportedPageSizes())
        if (page != usual)
            printer.papers.push_back(ToPaper(page));
    printer.takesUserPaper = info.supportsCustomPageSizes();
    printer.colour = info.supportedColorModes().contains(QPrinter::Color);

    QPageLayout layout = QPrinter(info).pageLayout();
    // The margins are told in the layout's units, so these are set before the margins are read.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF strips = layout.minimumMargins();
    printer.strips = {Tenths(strips.left()), Tenths(strips.top()), Tenths(strips.right()),
                      Tenths(strips.bottom())};
    return printer;
}

// Qt's printer support serves one thread at a time.
[[nodiscard]] std::unique_lock<std::mutex> LockHostPrinters()
{
    static std::mutex mutex;
    QtApplication();
    return std::unique_lock(mutex);
}

// The size is that of the upright sheet. A printer with custom sizes takes anything from one inch
// a side; others need a listed paper within 2 percent on both sides. For A4's width of 2100 that
// allows 42 either way, so Letter's 2159 is not taken for it.
bool TakesPaper(const Printer& printer, SIZE size)
{
    constexpr int kTolerancePercent = 2;
    const auto close = [](int a, int b) { return std::abs(a - b) * 100 <= b * kTolerancePercent; };
    if (printer.takesUserPaper)
        return size.cx >= kSmallestPaper && size.cy >= kSmallestPaper;
    return std::ranges::any_of(printer.papers, [&](const Paper& paper) {
        return close(size.cx, paper.size.cx) && close(size.cy, paper.size.cy);
    });
}

} // namespace

std::vector<Printer> EnumPrinters()
{
    const auto lock = LockHostPrinters();
    std::vector<Printer> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.push_back(HostPrinter(info));
    printers.push_back(PdfPrinter());
    return printers;
}

// Builds a record only for the queue that matches. If Qt no longer knows that queue, the search
// goes on.
std::optional<Printer> FindPrinter(std::string_view name)
{
    const auto lock = LockHostPrinters();
    if (kn::EqualNoCase(name, kPdfPrinter))
        return PdfPrinter();
    for (const QString& queue : QPrinterInfo::availablePrinterNames())
        if (kn::EqualNoCase(name, NameOfQueue(queue)))
            if (const QPrinterInfo info = QPrinterInfo::printerInfo(queue); !info.isNull())
                return HostPrinter(info);
    return {};
}

Printer GetDefaultPrinter()
{
    // The lock lasts only as long as this if statement. EnumPrinters below takes the same mutex,
    // which is not recursive, so holding on to it would deadlock.
    if (const auto lock = LockHostPrinters(); !QPrinterInfo::defaultPrinterName().isEmpty())
        if (const QPrinterInfo info = QPrinterInfo::defaultPrinter(); !info.isNull())
            return HostPrinter(info);
    return EnumPrinters().front();
}

// Merging a merged mode again changes nothing, so callers need not track whether it was done. The
// printer must have at least one paper.
DEVMODE MergeDeviceMode(const Printer& printer, DEVMODE mode)
{
    kn::CopyText(mode.dmDeviceName, printer.name);
    mode.dmSize = sizeof mode;
    mode.dmDriverExtra = 0;
    mode.dmFields |= DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH;
    mode.dmCopies = std::clamp<int16_t>(mode.dmCopies, 1, kMaxCopies);
    if (mode.dmOrientation != DMORIENT_LANDSCAPE)
        mode.dmOrientation = DMORIENT_PORTRAIT;
    // A fresh mode has a 0 by 0 sheet, which no printer takes, and so ends up with the default
    // paper.
    if (!TakesPaper(printer, {mode.dmPaperWidth, mode.dmPaperLength})) {
        mode.dmPaperSize = 0;
        mode.dmPaperWidth = static_cast<int16_t>(printer.papers.front().size.cx);
        mode.dmPaperLength = static_cast<int16_t>(printer.papers.front().size.cy);
    }
    return mode;
}

std::optional<DEVMODE> ReadDeviceMode(kn::ByteView stored)
{
    if (stored.size() < sizeof(DEVMODE))
        return {};
    auto mode = kn::Load<DEVMODE>(stored.data());
    // A block of 156 bytes that claims 156 plus 20 private ones is refused as cut short.
    if (mode.dmSize == 0 || size_t{mode.dmSize} + mode.dmDriverExtra > stored.size())
        return {};
    mode.dmSize = sizeof mode;
    mode.dmDriverExtra = 0;
    return mode;
}

PageMetrics GetPageMetrics(const Printer& printer, const DEVMODE& mode)
{
    const DEVMODE merged = MergeDeviceMode(printer, mode);
    SIZE paper{merged.dmPaperWidth, merged.dmPaperLength};
    RECT strips = printer.queue.empty() ? PdfStrips(paper.cx) : printer.strips;
    // The upright sheet's top and bottom become the left and right. As either may land on either
    // side, both get the larger strip: a top of 40 and a bottom of 120 give 120 on the left and on
    // the right.
    if (merged.dmOrientation == DMORIENT_LANDSCAPE) {
        std::swap(paper.cx, paper.cy);
        // Which way the sheet is turned is up to the spooler.
        const int ends = std::max(strips.top, strips.bottom), sides = std::max(strips.left, strips.right);
        strips = {ends, sides, ends, sides};
    }
    // The printable size is cut to whole millimetres: A4 on the PDF printer leaves 2100 - 60 =
    // 2040 tenths, so 204 mm. Strips wider than the sheet give 0.
    return {{Dots(paper.cx), Dots(paper.cy)},
            {Dots(strips.left), Dots(strips.top)},
            {std::max(paper.cx - strips.left - strips.right, 0) / kTenthsPerMillimetre,
             std::max(paper.cy - strips.top - strips.bottom, 0) / kTenthsPerMillimetre}};
}
