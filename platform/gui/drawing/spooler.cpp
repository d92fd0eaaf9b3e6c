/*
 * Delivers a print job as bytes, either a PDF made in memory from recorded pages or data that the
 * caller has ready. PrintPages fits the mode to the printer, derives metrics and layout from it,
 * makes the PDF and hands it to Deliver; PrintRaw goes straight to Deliver. From there the bytes
 * go to the file that the document names, else to the host's spooler through its lp command, else
 * into a numbered file in the printouts folder.
 */
#include "platform/gui/drawing/internal/spooler.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing/detail/page_player.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

using namespace kn::gui;

namespace {

using Options = std::vector<std::string>;

// 1800 / 72 = 25 dots to the point, which makes the hairline 6.25 dots.
constexpr double kDotsPerPoint = kDotsPerInch / 72.0;
constexpr double kHairline = kDotsPerPoint / 4;
constexpr size_t kLongestName = 60;

// The metrics are already turned for landscape, while Qt wants the upright sheet and the
// orientation apart, so the size is turned back. Landscape Letter is 19800 by 15300 dots, or 792
// by 612 points, and is passed as 612 by 792. ExactMatch keeps Qt from putting a merely similar
// standard size in its place.
QPageLayout LayoutOf(const PageMetrics& metrics, bool landscape)
{
    const QSizeF points = QSizeF(metrics.paper.cx, metrics.paper.cy) / kDotsPerPoint;
    return {QPageSize(landscape ? points.transposed() : points, QPageSize::Point, {}, QPageSize::ExactMatch),
            landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            {}};
}

// Empty when Qt fails.
QByteArray MakePdf(const QPageLayout& layout, const PageMetrics& metrics, std::string_view title,
                   std::span<const RecordedPage> pages, int copies)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(kDotsPerInch);
    writer.setTitle(ToQString(title));
    // Declared after the writer and the buffer, so that on an early return it is destroyed before
    // the devices it paints on.
    QPainter painter;
    if (!writer.setPageLayout(layout) || !painter.begin(&writer))
        return {};

    const auto [left, top] = metrics.printableOffset;
    // Records count from the printable area's corner, so the origin moves there. The sheet's
    // rectangle shifts the opposite way and still covers the whole sheet.
    painter.translate(left, top);
    PagePlayer player(painter, RECT{0, 0, metrics.paper.cx, metrics.paper.cy}.Offset(-left, -top), kHairline);
    // Copies are collated: 3 pages in 2 copies play as 0, 1, 2, 0, 1, 2. The writer starts with a
    // page open, so the first needs no newPage.
    for (size_t n = 0; n < pages.size() * copies; ++n)
        if ((n > 0 && !writer.newPage()) || !player.Play(pages[n % pages.size()].Records()))
            return {};
    // The PDF is complete only once the painter has ended, so the buffer is read after that.
    return painter.end() ? pdf.data() : QByteArray();
}

// Leaves no part of a file behind.
bool Fill(kn::File file, std::string_view path, std::string_view bytes)
{
    if (!file)
        return false;
    if (file.Write(kn::AsBytes(bytes)) && file.Flush() && file.Close())
        return true;
    // Taken before the clean-up, so that the caller learns why the write failed and not how the
    // deletion went.
    const kn::KeepLastError reason;
    file = {};
    DeleteFile(path);
    return false;
}

// "Trial Balance 1.pdf", then "Trial Balance 2.pdf".
bool SavePrintout(std::string_view title, std::string_view bytes)
{
    // Whatever is not a letter or digit becomes a blank, so a slash, colon or dot in a title
    // cannot alter the path. A title with nothing left is saved as "Printout".
    std::string name(title.substr(0, kLongestName));
    std::ranges::replace_if(
        name, [](char c) { return !kn::IsCodePageAlnum(c); }, ' ');
    const std::string stem =
        kn::JoinPath(kPrintoutsFolder, kn::Trim(name).empty() ? "Printout" : kn::Trim(name));
    // Where the PDFs of the books lie.
    if (!kn::CreateFolders(kPrintoutsFolder, kn::Audience::Group))
        return false;
    for (int number = 1;; ++number) {
        const std::string path =
            kn::Format("%s %d.%s", stem.c_str(), number, bytes.starts_with("%PDF") ? "pdf" : "dev");
        // Named once it is whole: a printout cut short by a kill is not taken for one.
        if (kn::WriteNewFile(path, bytes))
            return true;
        // Only a name already taken is worth another number. Any other error ends the loop, which
        // would otherwise run on for as long as the error lasted.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
}

// Waits without a time limit. The error for a failed command is set last, after the handle is
// closed, so that closing cannot replace it.
bool RunToSuccess(const std::vector<std::string>& command)
{
    const HANDLE process = kn::StartHostProgram(command);
    if (process == INVALID_HANDLE_VALUE)
        return false;
    WaitForSingleObject(process, INFINITE);
    const bool succeeded = GetExitCodeProcess(process) == 0;
    CloseHandle(process);
    if (!succeeded)
        SetLastError(ERROR_NOT_READY);
    return succeeded;
}

// By the spooler's own command, which tells whether the job was taken. QPrinter does not.
bool Spool(const Printer& printer, std::string_view title, std::string_view bytes, const Options& options)
{
    const std::string path = kn::UniqueFileName(GetTempPath());
    // A company's printout, for the spooler's command, which runs as this user.
    if (!Fill(kn::File(path, GENERIC_WRITE, kn::kShareNone, CREATE_NEW, kn::Audience::Owner), path, bytes))
        return false;
    // The queue is the spooler's own name for the printer, not the cleaned one shown to users.
    std::vector<std::string> command{"lp", "-s", "-d", printer.queue, "-t", kn::ToUtf8(title)};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(kn::HostPathOf(path));
    const bool taken = RunToSuccess(command);
    const kn::KeepLastError reason;
    // The command has ended by now, because RunToSuccess waits for it, so the file is no longer
    // being read.
    DeleteFile(path);
    return taken;
}

// A named output file wins over the queue. PrintPages and Deliver must both decide by this, or
// copies would be made twice or not at all.
bool GoesToSpooler(const Printer& printer, const DOCINFO& document)
{
    return document.output.empty() && !printer.queue.empty();
}

bool Deliver(const Printer& printer, const DOCINFO& document, std::string_view bytes, const Options& options)
{
    if (GoesToSpooler(printer, document))
        return Spool(printer, document.title, bytes, options);
    return document.output.empty() ? SavePrintout(document.title, bytes)
                                   : kn::WriteWholeFile(document.output, bytes);
}

// The size is matched loosely, since rounding to dots and points shifts it a little: A4 comes to
// 595 by 842 points and goes out as "A4". A sheet of 100 by 200 mm matches none and becomes
// "Custom.283x567".
Options SpoolerOptions(const DEVMODE& mode, const QPageLayout& layout)
{
    const QSize points = layout.pageSize().sizePoints();
    const QPageSize standard(points, {}, QPageSize::FuzzyMatch);
    const std::string media = standard.id() == QPageSize::Custom
                                  ? kn::Format("Custom.%dx%d", points.width(), points.height())
                                  : standard.key().toStdString();
    Options options{"-n", std::to_string(mode.dmCopies), "-o", "collate=true",
                    "-o", "print-scaling=none",          "-o", "media=" + media};
    if (mode.dmPrintQuality == DMRES_DRAFT)
        options.insert(options.end(), {"-o", "print-quality=3"});
    return options;
}

} // namespace

// Without pages nothing is delivered, and that counts as success.
bool PrintPages(const Printer& printer, const DEVMODE& mode, const DOCINFO& document,
                std::span<const RecordedPage> pages)
{
    if (pages.empty())
        return true;
    QtApplication();
    const DEVMODE merged = MergeDeviceMode(printer, mode);
    const PageMetrics metrics = GetPageMetrics(printer, merged);
    const QPageLayout layout = LayoutOf(metrics, merged.dmOrientation == DMORIENT_LANDSCAPE);
    // The spooler makes the copies itself from "-n"; a file has to contain them. Three copies thus
    // mean one in the PDF for a queue, but three in a saved PDF.
    const int copiesInFile = GoesToSpooler(printer, document) ? 1 : merged.dmCopies;
    const QByteArray pdf = MakePdf(layout, metrics, document.title, pages, copiesInFile);
    if (pdf.isEmpty()) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return Deliver(printer, document, {pdf.begin(), pdf.end()}, SpoolerOptions(merged, layout));
}

// No device mode is applied here, so the bytes decide paper and copies. "raw" tells the spooler to
// pass data for the device on unconverted.
bool PrintRaw(const Printer& printer, const DOCINFO& document, std::string_view bytes)
{
    // A printout that was sent to a file is a PDF, which the spooler must still translate.
    return Deliver(printer, document, bytes, bytes.starts_with("%PDF") ? Options{} : Options{"-o", "raw"});
}
