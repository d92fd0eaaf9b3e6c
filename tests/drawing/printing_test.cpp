#include "platform/gui/drawing/internal/spooler.h"
#include "platform/gui/internal/display.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "tests/support/child.h"
#include "tests/support/pdf.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <thread>

using namespace kn::test;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Dots in a point. The division is in whole numbers, so dots per inch must be a multiple of 72 for
// the sizes to be exact.
constexpr int kPoint = kDotsPerInch / 72;

HPAGEFONT Font(std::string_view face, int points, LOGFONT font = {})
{
    kn::CopyText(font.lfFaceName, face);
    // A negative height asks for the size of the letters themselves, without the space above them,
    // which is what a point size means.
    font.lfHeight = -points * kPoint;
    return GetPageFont(font);
}

RecordedPage PageSaying(std::string_view text)
{
    RecordedPage page;
    // Text stands on the current position as its baseline. At y = 0 the letters would stick out
    // above the page, so it starts an inch down.
    page.MoveTo({0, kDotsPerInch});
    page.TextOut(text, Font("Courier", 12));
    return page;
}

std::vector<std::string> FilesIn(std::string_view folder)
{
    std::vector<std::string> names;
    for (const kn::FolderEntry& entry : kn::FindFiles(kn::JoinPath(folder, "*.*")))
        if (!entry.IsFolder())
            names.push_back(entry.name);
    return names;
}

class Printing : public testing::Test {
protected:
    // Static, because it runs while the member pdf is being initialised. The display is ruled out
    // before graphics start, and value() throws if the PDF printer is missing.
    static Printer Start()
    {
        kn::gui::RunWithoutDisplay();
        kn::gui::StartGraphics();
        return FindPrinter("pdf").value();
    }

    const Printer pdf = Start();
};

TEST_F(Printing, AWorkerMeasuresAndWritesAPdfWithEveryWordInItsPlace)
{
    struct Sample {
        std::string text;
        int points;
        const char* face;
        LOGFONT style{};
        POINT origin{};
        int width = 0;
    };
    // No sample contains a space, so each comes back from the PDF as one word. Brackets and the
    // backslash have a meaning of their own in PDF strings and must be escaped there; the bytes
    // above 127 belong to the code page.
    std::vector<Sample> samples = {
        {std::string(80, '8'), 12, "Courier"},
        {"AVAWAY,office", 10, "Arial"},
        {"Caf\xE9\x80(1\\2)", 24, "Times New Roman", {.lfWeight = FW_BOLD, .lfItalic = 1}},
        {"Narrow", 12, "Courier", {.lfWidth = 90, .lfStrikeOut = 1}},
        {"Wide", 12, "Arial", {.lfWidth = 360, .lfUnderline = 1}}};
    // The thread is joined at once, so it may write widths and origins into samples by reference,
    // and they are complete when the PDF is compared.
    std::thread([&] {
        std::vector<RecordedPage> pages(2);
        POINT origin{0, 0};
        for (Sample& sample : samples) {
            const HPAGEFONT font = Font(sample.face, sample.points, sample.style);
            // Each sample stands 900 dots lower and, after the first, 300 further right: (0, 900),
            // (300, 1800), (600, 2700) and so on. The origin is kept for the comparison.
            pages[0].MoveTo(sample.origin = origin = {origin.y / 3, origin.y + 900});
            pages[0].TextOut(sample.text, font);
            sample.width = GetTextExtent(font, sample.text).cx;
            // TextOut moves the position to the end of the text, and the second page relies on
            // that to continue its line.
            EXPECT_EQ(pages[0].Position(), (POINT{origin.x + sample.width, origin.y}));
        }
        pages[1] = PageSaying("Carried ");
        pages[1].TextOut("forward", Font("Arial", 12), RGB(255, 0, 0));
        EXPECT_TRUE(PrintPages(pdf, {}, {"Ledger"}, pages));
    }).join();

    const std::vector<PdfPage> pages = ReadPdf(R"(C:\Printouts\Ledger 1.pdf)");
    ASSERT_EQ(pages.size(), 2u);
    // 8.5 by 11 inches at 72 points to the inch, the paper used when the mode is left empty.
    EXPECT_EQ(std::pair(pages[0].width, pages[0].height), std::pair(612.0, 792.0));
    EXPECT_EQ(pages[0].words.size(), samples.size());
    // Page positions start at the printable area, those in the PDF at the edge of the sheet; this
    // offset lies between them.
    const POINT offset = GetPageMetrics(pdf, {}).printableOffset;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.text);
        const PdfWord& word = pages[0].Word(sample.text);
        EXPECT_NEAR(word.left, double(offset.x + sample.origin.x) / kPoint, 0.05);
        EXPECT_NEAR(word.right - word.left, double(sample.width) / kPoint, 0.05);
        // These faces descend by a fifth to a third of the em.
        EXPECT_NEAR(word.bottom - sample.points * 0.26, double(offset.y + sample.origin.y) / kPoint,
                    sample.points * 0.06);
    }
    // A Courier letter is 0.6 of its size wide, so 80 of them at 12 points take 80 * 7.2 = 576
    // points, or 8 inches.
    EXPECT_EQ(samples[0].width, 8 * kDotsPerInch);
    // lfWidth sets the width of a letter directly: six letters of 90 dots.
    EXPECT_EQ(samples[3].width, 6 * 90);
    EXPECT_NEAR(pages[1].Word("forward").left - pages[1].Word("Carried").left, 8 * 7.2, 0.05);
}

TEST_F(Printing, APageOutlivesTheThreadThatDrewItAndGoesToANamedFileInLandscapeCopies)
{
    std::vector<RecordedPage> pages;
    // The thread that drew the pages and asked for their fonts has ended before they are printed.
    std::thread([&] { pages = {PageSaying("one"), PageSaying("two")}; }).join();
    const DEVMODE mode{
        .dmOrientation = DMORIENT_LANDSCAPE, .dmPaperLength = 2970, .dmPaperWidth = 2100, .dmCopies = 2};
    ASSERT_TRUE(PrintPages(pdf, mode, {"Ledger", "out.dev"}, pages));

    std::vector<std::string> words;
    for (const PdfPage& page : ReadPdf("out.dev")) {
        // A4 turned on its side: 297 mm is 841.9 points and 210 mm is 595.3, rounded to whole
        // points.
        EXPECT_EQ(std::pair(page.width, page.height), std::pair(842.0, 595.0));
        words.push_back(page.words.at(0).text);
    }
    // Copies repeat the whole set, not page after page.
    EXPECT_THAT(words, ElementsAre("one", "two", "one", "two"));
    // That is how a device file is told from a text file.
    EXPECT_TRUE(std::ranges::any_of(Contents("out.dev").substr(0, 200), [](uint8_t c) { return c > 127; }));
    EXPECT_THAT(FilesIn(kPrintoutsFolder), ElementsAre());
}

TEST_F(Printing, PrintoutsGetFreshHarmlessNamesAndAFullDiskLeavesNoPartOfOne)
{
    const RecordedPage page[] = {PageSaying("one")};
    // The letters of the code page stay, those without another case too.
    for (const char* title : {"..\\A/R: 100%s", "..\\A/R: 100%s", "",
                              "Stra\xDF"
                              "e N\xBA 5"})
        EXPECT_TRUE(PrintPages(pdf, {}, {title}, page));
    EXPECT_TRUE(PrintRaw(pdf, {"Align"}, "** **\r"));
    EXPECT_TRUE(PrintRaw(pdf, {"Align", "out.dev"}, "\x1B old"));
    // Without pages there is nothing to print. The call succeeds, yet no file called Nothing is in
    // the list below.
    EXPECT_TRUE(PrintPages(pdf, {}, {"Nothing"}, {}));

    for (const char* output : {"", "out.dev"}) {
        // The first write stops halfway as if the disk were full. The fault lasts for one round,
        // so both kinds of output meet it.
        const kn::ScopedFault full(kn::DiskOperation::Write, 1, kn::FaultEffect::FailHalfway);
        EXPECT_FALSE(PrintPages(pdf, {}, {"Lost", output}, page));
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    }
    // The failed printout to the same name must leave the earlier contents as they were.
    EXPECT_EQ(Contents("out.dev"), "\x1B old");
    // Leading dots and the backslash go, other characters unfit for a name become spaces, and an
    // empty title becomes Printout. A number keeps equal titles apart. The literal is broken after
    // \xDF because the e would otherwise be read as one more hex digit.
    EXPECT_THAT(FilesIn(kPrintoutsFolder),
                ElementsAre("A R  100 s 1.pdf", "A R  100 s 2.pdf", "Align 1.dev", "Printout 1.pdf",
                            "Stra\xDF"
                            "e N\xBA 5 1.pdf"));
}

// A printout killed at any write leaves under the name of a printout either nothing or the whole PDF.
TEST_F(Printing, APrintoutKilledWhileItIsWrittenLeavesNoPartOfOne)
{
    const RecordedPage page[] = {PageSaying("one")};
    // Each round kills the child one write later than the last, until a round ends with no write
    // left to strike.
    for (int write = 1;; ++write) {
        Child run([&] {
            const kn::ScopedFault kill(kn::DiskOperation::Write, write, kn::FaultEffect::Kill);
            const bool printed = PrintPages(pdf, {}, {"Ledger"}, page);
            return printed && !kill.Struck() ? 0 : 1;
        });
        const int ended = run.Wait();
        // Looked at before the clean-up, and whichever way the child ended: a PDF under its final
        // name must be readable and have its one page.
        for (const kn::FolderEntry& printout : kn::FindFiles(kn::JoinPath(kPrintoutsFolder, "*.pdf")))
            ASSERT_EQ(ReadPdf(kn::JoinPath(kPrintoutsFolder, printout.name)).size(), 1u)
                << printout.name << " after a kill at write " << write;
        // What the kill left beside it goes too.
        for (const std::string& name : FilesIn(kPrintoutsFolder))
            ASSERT_TRUE(DeleteFile(kn::JoinPath(kPrintoutsFolder, name)));
        // Zero means that the printout was finished before the chosen write came, so every write
        // has had its turn.
        if (ended == 0)
            break;
        // A child that failed without being killed ends the test here instead of keeping the loop
        // going.
        ASSERT_EQ(ended, Child::kKilled) << write;
    }
}

// The PDFs of the books are the company's: nobody else may enter the folder, whatever the umask.
TEST_F(Printing, ThePrintoutsFolderIsMadeForTheCompanysGroupAlone)
{
    // This umask takes away just the right to write, so a folder left to it would stay open to
    // everybody for reading.
    umask(022);
    const RecordedPage page[] = {PageSaying("one")};
    EXPECT_TRUE(PrintPages(pdf, {}, {"Ledger"}, page));
    EXPECT_EQ(ModeOf(kPrintoutsFolder), kCompanyFolderMode);
}

TEST_F(Printing, TheSpoolerGetsAnArgumentListAndItsRefusalIsAFailure)
{
    // The script puts each argument in brackets, and its empty loop leaves the last one, the job,
    // in file. Its exit code comes from the final test, so it fails as soon as a file called
    // offline lies beside it.
    PutHostProgram("lp", R"(printf '[%s]' "$@" >arguments
                            for file; do :; done
                            cp "$file" job && test ! -e offline)");
    Printer office = pdf;
    office.queue = "office";

    // The title would run a command if it passed through a shell. It has to arrive as one
    // argument, letter for letter.
    const RecordedPage page[] = {PageSaying("one")};
    ASSERT_TRUE(PrintPages(office, {.dmCopies = 3}, {"a; $(b)"}, page));
    EXPECT_THAT(Contents(R"(C:\bin\arguments)"),
                AllOf(HasSubstr("[-d][office][-t][a; $(b)][-n][3]"), HasSubstr("[media=Letter]")));
    EXPECT_EQ(ReadPdf(R"(C:\bin\job)").size(), 1u);

    // The length is given because the data contains a zero byte, at which a plain literal would
    // end.
    const std::string bytes("\x1B@\0\r", 4);
    ASSERT_TRUE(PrintRaw(office, {"raw"}, bytes));
    EXPECT_THAT(Contents(R"(C:\bin\arguments)"), HasSubstr("[-o][raw]"));
    EXPECT_EQ(Contents(R"(C:\bin\job)"), bytes);

    PutFile(R"(C:\bin\offline)", "");
    EXPECT_FALSE(PrintRaw(office, {"raw"}, bytes));
    // The job's temporary file has to go after a refusal too.
    EXPECT_THAT(FilesIn(GetTempPath()), testing::SizeIs(1)); // what ReadPdf left
}

// What waits for the spooler in the temporary folder is a company's printout: nobody else may read it,
// whatever the umask.
TEST_F(Printing, WhatWaitsForTheSpoolerIsReadByNobodyElse)
{
    const ScopedUmask othersRead(022);
    PutHostProgram("lp", R"(for file; do :; done
                            stat -c %a "$file" >mode)");
    Printer office = pdf;
    office.queue = "office";
    ASSERT_TRUE(PrintRaw(office, {"raw"}, "payroll"));
    // A file made with the usual 666 would come out as 644 under this umask. 600 leaves it to its
    // owner.
    EXPECT_EQ(Contents(R"(C:\bin\mode)"), "600\n");
}

TEST_F(Printing, ThePdfPrinterIsAlwaysThereAndLeavesRoomForEightyColumns)
{
    const std::vector<Printer> printers = EnumPrinters();
    EXPECT_EQ(printers.back().name, kPdfPrinter);
    // The PDF printer comes last and is the default just when there is no other.
    EXPECT_EQ(GetDefaultPrinter().name == kPdfPrinter, printers.size() == 1);
    EXPECT_FALSE(FindPrinter("no such printer"));
    for (const auto& [width, length] : {std::pair<int16_t, int16_t>{2159, 2794}, {2100, 2970}}) {
        const PageMetrics page = GetPageMetrics(pdf, {.dmPaperLength = length, .dmPaperWidth = width});
        // Eighty columns at ten to the inch need 8 inches, here 8000 thousandths. The width is in
        // whole millimetres, so 203 gives 7992 and fails while 204 passes; A4, 210 wide, has 6
        // left for its margins.
        EXPECT_GE(MulDiv(10000, page.printableMillimetres.cx, 254), 8000) << width;
        EXPECT_GT(page.printableOffset.x, 0);
    }
}

TEST_F(Printing, AStoredDeviceModeIsCheckedAndFittedToItsPrinter)
{
    const auto read = [](DEVMODE mode, size_t length) {
        // The buffer has room for a whole mode even when fewer bytes are passed on, so a short
        // length cuts off the view and not the store.
        kn::Bytes stored(std::max(length, sizeof mode));
        kn::Store<DEVMODE>(stored.data(), mode);
        return ReadDeviceMode({stored.data(), length});
    };
    const DEVMODE usual = MergeDeviceMode(pdf);
    EXPECT_EQ(read(usual, 156), usual);
    // The driver's own 44 bytes follow the 156 of the mode, which makes 200. They are accepted but
    // not kept; 45 would need 201 and is refused below.
    EXPECT_EQ(read({.dmDriverExtra = 44}, 200), DEVMODE{});
    EXPECT_FALSE(read(usual, 155));
    EXPECT_FALSE(read({.dmSize = 9000}, 156));
    EXPECT_FALSE(read({.dmDriverExtra = 45}, 200));

    // Values out of range are replaced by the printer's usual ones and do not make the call fail.
    EXPECT_EQ(MergeDeviceMode(pdf, {.dmOrientation = 7, .dmPaperLength = -1, .dmCopies = -5}), usual);
    const DEVMODE cheque{.dmPaperLength = 889, .dmPaperWidth = 2159};
    Printer sheetsOnly = pdf;
    sheetsOnly.takesUserPaper = false;
    EXPECT_EQ(MergeDeviceMode(pdf, cheque).dmPaperLength, 889);
    // Paper of 88.9 mm is a size of the user's own. A printer that takes none gets its usual
    // length of 2794 instead.
    EXPECT_EQ(MergeDeviceMode(sheetsOnly, cheque).dmPaperLength, 2794);
}

TEST_F(Printing, EveryFamilyIsAnOutlineOfThePitchThatItClaims)
{
    EXPECT_STREQ(EnumFontFamilies().front().font.lfFaceName, "Courier");
    for (const FontFamily& family : EnumFontFamilies().first(7)) {
        const TEXTMETRIC metrics = GetTextMetrics(GetPageFont(family.font));
        EXPECT_EQ(family.type, TRUETYPE_FONTTYPE);
        // Average and widest letter are equal in a face of fixed pitch and differ in the others,
        // so the claim is checked both ways.
        EXPECT_EQ(metrics.tmAveCharWidth == metrics.tmMaxCharWidth,
                  family.font.lfPitchAndFamily == FIXED_PITCH)
            << family.font.lfFaceName;
    }
    // An unknown face is replaced according to the pitch asked for: Arial normally, Courier for
    // fixed pitch.
    EXPECT_STREQ(GetLogFont(Font("Absent", 9)).lfFaceName, "Arial");
    EXPECT_STREQ(GetLogFont(Font("Absent", 9, {.lfPitchAndFamily = FIXED_PITCH})).lfFaceName, "Courier");
    // Five characters of 0.6 are 3 times the size, so 12 points give 36. Bold must not widen them,
    // and the tab counts as one character.
    for (int points = 2; points <= 14; ++points)
        EXPECT_EQ(GetTextExtent(Font("Courier", points, {.lfWeight = FW_BOLD}), "mMw0\t").cx,
                  3 * points * kPoint);
    const HPAGEFONT font = Font("Arial", 12);
    // The pair is not drawn closer together than its letters measured singly; one dot is allowed
    // for rounding.
    EXPECT_NEAR(GetTextExtent(font, "AV").cx, GetTextExtent(font, "A").cx + GetTextExtent(font, "V").cx, 1);
}

} // namespace
