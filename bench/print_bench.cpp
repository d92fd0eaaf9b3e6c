// A report of 1,000 pages, against the least that puts the same fields on the same pages; a page of the
// preview shown in its window, against drawing the same fields into an image of the window's size; and the
// system log printed in its columns, against the same lines put field by field.

#include "appframe/macros.h"
#include "base/path.h"
#include "bench/measure.h"
#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/internal/display.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/files.h"
#include "print/jobs.h"
#include "print/report.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/root.h"

#include <ranges>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

using namespace kn;
using namespace kn::print;
using kn::bench::Require;

namespace {

constexpr int kLinesOnPage = 58;
constexpr int kLines = 1000 * kLinesOnPage;
constexpr char kOutput[] = R"(C:\report.out)";
constexpr char kName[] = "Northern Timber and Hardware";
constexpr char kNote[] = "Invoice";

double Cents(int line)
{
    return line * 1237 % 10'000'000;
}

// The report's letter page, of its own size and margins.
xp_setup_def ReportSetup(short kind)
{
    // Lengths are in thousandths of an inch: 11000 less two margins of 500 leaves ten inches, or
    // 60 lines at six to the inch, enough for the 58 of a page.
    return {.page_length = 11000,
            .top_margin = 500,
            .bottom_margin = 500,
            .no_headings = 1,
            .report_margins = 1,
            .options = PrintOption::Given | PrintOption::OwnPageSize,
            .kind = kind};
}

// One line of the report: its number, the customer, the note and an amount.
short WriteReportLine(short job, int line, bool newPage)
{
    // Columns count from 1. The number takes 1 to 6, and the amount 60 to 71. The two reference
    // writers repeat these places by hand, so a change here has to be made there too.
    xp_field_def number{.type = FieldType::Numeric, .column = 1, .width = 6};
    xp_field_def name{.column = 9}, note{.column = 42};
    xp_field_def amount{.type = FieldType::Numeric, .column = 60, .width = 12, .decimals = 2};
    // One value serves all four fields, so each must be put before the next is assigned.
    x_value_def value{};
    value.num = line;
    xp_put_field(job, &number, &value);
    std::strcpy(value.alpha, kName);
    xp_put_field(job, &name, &value);
    std::strcpy(value.alpha, kNote);
    xp_put_field(job, &note, &value);
    // Whole cents: the field's two decimals place the point, so there is no division here as there
    // is in the reference writers.
    value.num = Cents(line);
    xp_put_field(job, &amount, &value);
    return xp_wr_line(job, 1, false, newPage);
}

void PrintReport(short kind)
{
    xp_setup_def setup = ReportSetup(kind);
    CopyText(setup.file_name, kOutput);
    const short job = xp_open_printer(&setup);
    for (int line = 0; line < kLines; ++line)
        Require(WriteReportLine(job, line, line % kLinesOnPage == 0) == JobStatus::Ok);
    xp_cls_printer(job);
}

void DrawWithQt()
{
    // At the PDF writer's default of 1200 dots to the inch, this makes ten columns and six lines
    // to the inch. The painter is declared after the writer, so it ends first and the writer is
    // still there to finish the file.
    constexpr int kColumn = 120, kLine = 200;
    QPdfWriter pdf(QString::fromStdString(HostPathOf(kOutput)));
    QPainter painter(&pdf);
    painter.setFont(QFont("Liberation Mono", 12));
    for (int line = 0; line < kLines; ++line) {
        if (line > 0 && line % kLinesOnPage == 0)
            pdf.newPage();
        // drawText takes the baseline, so the first line stands at 200 and not at 0, where it
        // would be cut off. The column offsets 8, 41 and 59 are the report's 9, 42 and 60 counted
        // from zero.
        const int y = (line % kLinesOnPage + 1) * kLine;
        painter.drawText(0, y, QString::asprintf("%6d", line));
        painter.drawText(8 * kColumn, y, kName);
        painter.drawText(41 * kColumn, y, kNote);
        painter.drawText(59 * kColumn, y, QString::asprintf("%12.2f", Cents(line) / 100));
    }
}

void WriteWithStdio()
{
    FILE* file = std::fopen(HostPathOf(kOutput).c_str(), "wb");
    // The widths add up to the report's columns: 6 and two spaces put the name at 9, 33 more put
    // the note at 42, and 18 more the amount at 60.
    for (int line = 0; line < kLines; ++line)
        std::fprintf(file, "%s%6d  %-33s%-18s%12.2f\r\n", line % kLinesOnPage == 0 ? "\f" : "", line, kName,
                     kNote, Cents(line) / 100);
    std::fclose(file);
}

constexpr int kLogLines = 100'000;
constexpr unsigned short kLogTask = 9110;
constexpr char kLogOutput[] = R"(C:\log.txt)";

void WriteLog()
{
    FILE* file = std::fopen(HostPathOf(std::string_view(knPath::Miscellaneous("kn.log"))).c_str(), "wb");
    // The remainders keep each number at a fixed width, so each line is 85 characters before its
    // line end and reaches into the last column, which starts at 71.
    for (int line = 0; line < kLogLines; ++line)
        std::fprintf(file, "12-28-26 10:%02d OPERATOR EX %04d Task %-26s ended with status %d\r\n", line % 60,
                     line % 10'000, kName, line % 5);
    std::fclose(file);
}

// As a replayed step prints it: at once, onto a text file.
void PrintSystemLog()
{
    // The options and the printer are stored for the task before the print starts, and the status
    // makes it run as a macro's step. The status is put back afterwards, so that later work is not
    // taken for a replay.
    uint8_t entry[845]{};
    xm_put_options(kLogTask, entry, sizeof entry, 1, 1);
    xm_print_def printer{.kind = Destination::TextFile};
    CopyText(printer.file_name, kLogOutput);
    xm_put_printer(kLogTask, 1, &printer);
    _xm_set_status(knApplication::RunningMacro);
    xp_print_system_log(9, 110);
    _xm_set_status(knApplication::NoMacro);
}

// The same lines read and put in the same six columns, without the print run.
void PutLogLines()
{
    xp_setup_def setup{
        .page_width = -1, .columns = 121, .options = PrintOption::Given, .kind = Destination::TextFile};
    CopyText(setup.file_name, kLogOutput);
    const short job = xp_open_printer(&setup);
    // Pairs of a column, counted from 1, and the most characters to take from there. The last
    // width reaches past the end of the line, and substr stops at the end by itself.
    constexpr std::pair<short, size_t> kColumns[] = {{1, 8}, {10, 5}, {16, 9}, {25, 10}, {36, 34}, {71, 80}};
    FILE* file = std::fopen(HostPathOf(std::string_view(knPath::Miscellaneous("kn.log"))).c_str(), "rb");
    char line[352];
    x_value_def value{};
    while (std::fgets(line, sizeof line, file)) {
        // The file is opened in binary, so both characters of the line end are still there and are
        // cut off here.
        const std::string_view text(line, std::strcspn(line, "\r\n"));
        for (const auto& [column, width] : kColumns) {
            // A line may end before a column begins. Without this test, substr would throw for a
            // start beyond the end.
            if (static_cast<size_t>(column - 1) >= text.size())
                break;
            xp_field_def field{.column = column};
            CopyText(value.alpha, text.substr(column - 1, width));
            xp_put_field(job, &field, &value);
        }
        Require(xp_wr_line(job, 1, false, false) == JobStatus::Ok);
    }
    std::fclose(file);
    xp_cls_printer(job);
}

// One page of the report, as the preview keeps it.
std::string RecordPreviewPage()
{
    xp_setup_def setup = ReportSetup(Destination::Preview);
    xp_init_printer(&setup);
    const short job = xp_open_printer(&setup);
    for (int line = 0; line < kLinesOnPage; ++line)
        WriteReportLine(job, line, false);
    // Ends the page, as no second page is begun that would do so. The records are read after this.
    xpf_ptr_new_page(job);
    std::string records;
    {
        const LockedJob locked(job);
        // The preview keeps a page in a file, so its content is copied into the string before the
        // pages are discarded and the job is freed.
        records = ReadWholeFile(locked->preview.pages.at(0)).value();
        xp_preview_discard(*locked);
    }
    xp_free_job(job);
    return records;
}

struct PageWindow {
    short job = 0;
    short window = 0;
    SIZE client;
};

PreviewPlacement placement;
// The size in cells that the preview last asked for: columns in cx, rows in cy. It reaches
// SecondsToPlay through this global, as the message function returns nothing but 1.
SIZE askedCells;

short OnPageWindow(short, short message, short a1, short a2, short, short, short)
{
    // The message gives rows first and columns second, while SIZE has the width first, hence the
    // swapped order.
    if (message == PreviewEvent::WrongSize)
        askedCells = {a2, a1};
    return 1;
}

// Draws into an image of the window's size, as painting the window would.
double SecondsToPlay(const PageWindow& page, const std::string& records, short zoom)
{
    {
        const LockedJob job(page.job);
        // Assigning a whole new view also sets its rows and columns back to their defaults, so
        // nothing is left over from the run at the other zoom.
        job->preview.view = {.zoom = zoom};
    }
    QImage image(page.client.cx, page.client.cy, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QPainter painter(&image);
    const gui::PainterContext context(painter);
    const auto play = [&] {
        xp_play_preview_page(page.job, page.window, context.Handle(), AsBytes(records));
    };
    // An untimed round first: playing can bring a message that the size is wrong, dispatching
    // delivers it to OnPageWindow, and the size asked for is then stored in the view for the timed
    // rounds.
    play();
    xw_dispatch_messages();
    {
        const LockedJob job(page.job);
        job->preview.view.rows = static_cast<short>(askedCells.cy);
        job->preview.view.columns = static_cast<short>(askedCells.cx);
    }
    const double seconds = bench::Seconds([&] {
        for (int time = 0; time < 200; ++time)
            play();
    });
    // Paper in the top margin, and print below it: the page was drawn, not put off.
    const QImage shown = image.copy();
    // One index walks the whole image: the remainder by the width is the column and the quotient
    // the row.
    const auto black =
        std::ranges::count_if(std::views::iota(0, page.client.cx * page.client.cy), [&](int at) {
            return shown.pixel(at % page.client.cx, at / page.client.cx) == qRgb(0, 0, 0);
        });
    // The gap above the paper grows with the zoom, so the point tested lies at row 60 when zoomed
    // and at row 20 otherwise.
    Require(shown.pixel(page.client.cx / 2, zoom > 0 ? 60 : 20) == qRgb(255, 255, 255) && black >= 1000);
    return seconds;
}

// The same fields, in the same font at the same scale, onto white paper.
double SecondsToDraw(const PageWindow& page, short zoom)
{
    // Zoom 0 gives 1, the whole page in the window, and zoom 2 gives 4.
    const int times = std::max(2 * zoom, 1);
    // 11300 is the page of 11000 with a gap of 150 above and below. A window 565 pixels high gives
    // 0.05 pixels to the unit at zoom 0 and 0.2 at zoom 2.
    const double scale = static_cast<double>(page.client.cy) / 11300 * times;
    QImage image(page.client.cx, page.client.cy, QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font("Liberation Mono");
    // Twelve points in thousandths of an inch, 166 after the integer division, then scaled: at
    // 0.05 that is 8 pixels. The lower bound of 1 is there because Qt wants a pixel size above
    // zero.
    font.setPixelSize(std::max(1, static_cast<int>(12 * 1000 / 72 * scale)));
    painter.setFont(font);
    const auto at = [&](int units) { return static_cast<int>(units * scale); };
    return bench::Seconds([&] {
        for (int time = 0; time < 200; ++time) {
            painter.fillRect(image.rect(), Qt::lightGray);
            painter.fillRect(at(150), at(150), at(8500), at(11000), Qt::white);
            for (int line = 0; line < kLinesOnPage; ++line) {
                // 650 is the gap of 150 and the margin of 500. The first baseline falls at 816 and
                // the last at 10316, above the bottom margin. Multiplying before dividing keeps
                // the rounding from adding up. Across, a column is 100 units, so column 9 starts
                // at 150 + 800 = 950.
                const int y = at(650 + (line + 1) * 1000 / 6);
                painter.drawText(at(150), y, QString::asprintf("%6d", line));
                painter.drawText(at(950), y, kName);
                painter.drawText(at(4250), y, kNote);
                painter.drawText(at(6050), y, QString::asprintf("%12.2f", Cents(line) / 100));
            }
        }
    });
}

// The time takes in the whole job, with the opening and closing of its output. The work is
// captured by value, so the Run can outlive the argument.
bench::Run Timed(std::function<void()> work)
{
    return [work] { return bench::Seconds(work); };
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    gui::StartGraphics();
    // Three runs in place of the usual five; the median is then the middle one.
    bench::Figure("print.pdf", 1.5, Timed([] { PrintReport(Destination::DeviceFile); }), Timed(DrawWithQt),
                  3);
    {
        test::Application application;
        new test::Task("Wendmarrow System Log", knTask::Flag::AllowMacro, kLogTask);
        WriteLog();
        bench::Figure("print.system_log", 2.0, Timed(PrintSystemLog), Timed(PutLogLines));
    }
    bench::Figure("print.text", 5.0, Timed([] { PrintReport(Destination::TextFile); }),
                  Timed(WriteWithStdio));

    const gui::TestDriver user;
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    // The page is recorded by a job of its own, which is freed before the job that plays it is
    // opened.
    const std::string records = RecordPreviewPage();
    xp_setup_def setup{.page_length = 11000,
                       .report_margins = 1,
                       .options = PrintOption::Given | PrintOption::OwnPageSize,
                       .kind = Destination::Preview};
    xp_init_printer(&setup);
    PageWindow page{.job = xp_open_printer(&setup)};
    // Set before the window opens, as the window is given the address of placement as its user
    // data.
    placement.job = page.job;
    xw_wind_def definition{
        .rows = 40, .columns = 70, .popup = 1, .message_fun = OnPageWindow, .user_data = &placement};
    page.window = xw_open_window(&definition);
    xw_refresh();
    // Read once the window is open and refreshed. Both sides size their images by it, so they fill
    // the same number of pixels.
    page.client = GetClientRect(_xw_get_hwnd(page.window)).Size();
    bench::Figure(
        "print.preview_page", 2.0,
        [&] { return SecondsToPlay(page, records, 0) + SecondsToPlay(page, records, 2); },
        [&] { return SecondsToDraw(page, 0) + SecondsToDraw(page, 2); });
}
