// A printout prepared for a background process, or recorded in a macro step, is printed later where and as
// it was set up, whatever the set-up of the run that plays it.

#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "appframe/macros/internal/step_image.h"
#include "platform/sys/files.h"
#include "print/units.h"
#include "tests/print/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using testing::SizeIs;

constexpr unsigned short kLedgerTask = 1300;
constexpr short kDeviceModeOption = 12345;

template <typename T>
T At(const xm_print_def& record, size_t offset)
{
    return Load<T>(reinterpret_cast<const char*>(&record) + offset);
}
std::string TextAt(const xm_print_def& record, size_t offset)
{
    return reinterpret_cast<const char*>(&record) + offset;
}

// A ledger task that runs, and may hand its printout over to a background process.
class InAStep : public Printing {
protected:
    InAStep()
    {
        task->Start();
        EXPECT_TRUE(task->AllowBackground());
    }
    ~InAStep() override { _xm_set_status(knApplication::NoMacro); }

    static xm_print_def Recorded(short position = 1)
    {
        xm_print_def record;
        xm_get_printer(0, position, &record);
        return record;
    }

    // The job that a played step makes from a set-up that asks for something else altogether.
    short Replayed()
    {
        _xm_set_status(knApplication::RunningMacro);
        other = SetupFor(Destination::PrintFile, kRecorded);
        other.task = kLedgerTask;
        other.copies = 7;
        other.top_margin = other.bottom_margin = other.left_margin = other.right_margin = 0;
        return xp_init_printer(&other);
    }

    Task* task = new Task("Ledger", knTask::Flag::AllowMacro, kLedgerTask);
    xp_setup_def other{};
};

TEST_F(InAStep, APrinterJobIsPlayedOnItsPrinterWithItsPageAndItsCopies)
{
    xp_setup_def setup = SetupFor(Destination::Printer, "", PrintOption::HeaderDate);
    setup.task = kLedgerTask;
    setup.copies = 2;
    setup.no_page_number = 1;
    PrintLedger(Open(setup), 3);

    const xm_print_def record = Recorded();
    EXPECT_EQ(At<short>(record, 0), Destination::Printer);
    EXPECT_EQ(TextAt(record, 258), "Ledger");
    EXPECT_EQ(At<short>(record, 289), 80);
    EXPECT_EQ(At<short>(record, 291), kLetterLength);
    EXPECT_EQ(At<short>(record, 295), 500) << "a printer's margins are kept as they are";
    EXPECT_EQ(At<short>(record, 299), 250);
    EXPECT_EQ(At<short>(record, 303), 2);
    EXPECT_EQ(At<short>(record, 311), 1);
    EXPECT_EQ(At<short>(record, 315), 0);
    EXPECT_EQ(At<short>(record, 319), 1);
    EXPECT_EQ(TextAt(record, 333), kPdfPrinter);
    EXPECT_EQ(TextAt(record, 890), kPdfPrinter);
    EXPECT_NE(TextAt(record, 961), "") << "the default font's face";
    EXPECT_EQ(xm_option_size(0, kDeviceModeOption + 1), sizeof(DEVMODE));

    const short job = Replayed();
    {
        const LockedJob played(job);
        EXPECT_EQ(played->kind, Destination::Printer);
        EXPECT_EQ(played->printer.device, kPdfPrinter);
        ASSERT_TRUE(played->printer.mode);
        EXPECT_EQ(played->margins, (Margins{500, 500, 250, 250}));
        EXPECT_EQ(played->page_length, kLetterLength);
        EXPECT_EQ(played->copies, 2);
        EXPECT_TRUE(played->headings.system_date);
        EXPECT_TRUE(played->headings.no_page_number);
    }
    EXPECT_EQ(other.copies, 2) << "written back for the caller";
    ASSERT_EQ(xp_open_printer(&other), job);
    WriteLedger(job, 3);
    xp_cls_printer(job);
    EXPECT_THAT(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")), SizeIs(2));
    EXPECT_FALSE(FileExists(kRecorded)) << "the played step's own set-up is not used";
}

// The step keeps its jobs by their place in the run: played while another printout holds job 1, the run's
// first job is job 2 and still finds the first record and its device mode.
TEST_F(InAStep, AStepIsPlayedWhileAnotherPrintoutHoldsItsJobNumbers)
{
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    setup.task = kLedgerTask;
    setup.copies = 3;
    PrintLedger(Open(setup), 3);
    ASSERT_EQ(xm_option_size(0, kDeviceModeOption + 1), sizeof(DEVMODE));

    xp_setup_def blocking = SetupFor(Destination::TextFile, kText);
    blocking.job = 0;
    const short other = xp_open_printer(&blocking);
    ASSERT_EQ(other, 1);
    xm_reset_step_options(); // as when the step is read to be played
    const short job = Replayed();
    EXPECT_EQ(job, 2);
    {
        const LockedJob played(job);
        EXPECT_EQ(played->kind, Destination::Printer);
        EXPECT_EQ(played->copies, 3);
        EXPECT_TRUE(played->printer.mode) << "its device mode, by its place too";
    }
    xp_free_job(job);
    xp_cls_printer(other);
}

// A damaged step still plays: an unknown destination is the printer, and numbers out of range are sane.
TEST_F(InAStep, ADamagedPrinterRecordPlaysSanely)
{
    xm_print_def record{.kind = 77};
    char* bytes = reinterpret_cast<char*>(&record);
    for (const auto& [offset, value] :
         {std::pair{289, -4}, {295, -500}, {297, -1}, {303, -3}, {317, -6000}, {327, -2}})
        Store<short>(bytes + offset, static_cast<short>(value));
    ASSERT_EQ(xm_put_printer(kLedgerTask, 1, &record), 1);
    const short job = Replayed();
    {
        const LockedJob played(job);
        EXPECT_EQ(played->kind, Destination::Printer);
        EXPECT_EQ(played->columns, 80);
        EXPECT_EQ(played->margins.top, 0);
        EXPECT_EQ(played->margins.bottom, 0);
        EXPECT_EQ(played->copies, 1);
        EXPECT_EQ(played->line_pitch, 0);
        EXPECT_EQ(played->from_page, 0);
    }
    xp_free_job(job);
}

TEST_F(InAStep, AFileStaysClearOfWhereItsPrinterCannotPrintAndKeepsItsLandscape)
{
    xp_setup_def setup = SetupFor(Destination::PrintFile, kRecorded);
    setup.task = kLedgerTask;
    setup.top_margin = setup.bottom_margin = setup.left_margin = setup.right_margin = 0;
    const short job = Open(setup);
    ASSERT_NE(job, 0);
    // As a printer in landscape would have it.
    const Margins strips{300, 400, 250, 350};
    {
        const LockedJob open(job);
        open->paper.strips = strips;
        open->paper.landscape = true;
        EXPECT_FALSE(open->options & PrintOption::Landscape);
    }
    PrintLedger(job, 3);

    const xm_print_def record = Recorded();
    EXPECT_EQ(TextAt(record, 2), kRecorded);
    EXPECT_EQ((Margins{At<short>(record, 295), At<short>(record, 297), At<short>(record, 299),
                       At<short>(record, 301)}),
              strips);
    EXPECT_TRUE(At<short>(record, 313) & PrintOption::Landscape);
    EXPECT_EQ(xm_option_size(0, kDeviceModeOption + 1), 0) << "a file has no device mode of its own";
}

TEST_F(InAStep, AFileNamedAtEachRunIsMarkedAndLeftUnnamedWhileTheStepIsChanged)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, "");
    setup.task = kLedgerTask;
    // As the print hub does for a run that goes to the background: nothing is opened.
    xp_cls_printer(xp_init_printer(&setup));
    EXPECT_EQ(At<short>(Recorded(), 315), 1);

    _xm_set_status(knApplication::ChangingStep);
    xp_setup_def changed = SetupFor(Destination::Printer, kPdf);
    changed.task = kLedgerTask;
    const short job = xp_init_printer(&changed);
    EXPECT_EQ(LockedJob(job)->kind, Destination::TextFile);
    EXPECT_EQ(LockedJob(job)->file_name, "");
    xp_free_job(job);
}

// A mode stored with a driver's own part is used as it is; one without is made to fit the printer.
TEST_F(InAStep, AStoredDeviceModeIsCheckedUnlessItHasADriversPart)
{
    xm_print_def record{.kind = Destination::Printer};
    const Printer pdf = *FindPrinter(kPdfPrinter);
    CopyText(std::span(reinterpret_cast<char*>(&record) + 333, 45), pdf.name);
    CopyText(std::span(reinterpret_cast<char*>(&record) + 378, 256), pdf.driver);
    CopyText(std::span(reinterpret_cast<char*>(&record) + 634, 256), pdf.port);
    Store<short>(reinterpret_cast<char*>(&record) + 291, 14000);
    for (const uint16_t driverPart : {0, 20}) {
        xm_reset_step_options();
        ASSERT_EQ(xm_put_printer(kLedgerTask, 1, &record), 1);
        DEVMODE mode{.dmDriverExtra = driverPart, .dmCopies = 0};
        Bytes stored(sizeof mode + driverPart);
        Store<DEVMODE>(stored.data(), mode);
        xm_put_options(kLedgerTask, stored.data(), static_cast<unsigned short>(stored.size()),
                       kDeviceModeOption + 1, 0);

        const short job = Replayed();
        {
            const LockedJob played(job);
            ASSERT_TRUE(played->printer.mode) << driverPart;
            EXPECT_EQ(played->printer.mode->dmCopies, driverPart ? 0 : 1) << driverPart;
            EXPECT_EQ(TextOf(played->printer.mode->dmDeviceName), driverPart ? "" : kPdfPrinter);
            EXPECT_EQ(played->page_length, 14000) << "the recorded paper is the page";
        }
        xp_free_job(job);
        _xm_set_status(knApplication::NoMacro);
    }
}

} // namespace
} // namespace kn::test

namespace kn::test {
namespace {

// A background process reads its step from the step file: the page width and the printer's flags, which lie
// in the record beside its texts, come back as they were stored, and the page prints at its type size.
TEST_F(InAStep, AStepReadBackFromItsFileKeepsThePageWidthAndPrintsAtItsSize)
{
    xp_setup_def setup{.task = kLedgerTask, .title = "Ledger", .kind = Destination::Printer};
    const short job = Open(setup);
    ASSERT_NE(job, 0);
    LockedJob(job)->printer.flags = 0x1234;
    xp_cls_printer(job);
    ASSERT_EQ(At<short>(Recorded(), 293), kLetterWidth);

    macros::State& state = macros::CurrentState();
    const Bytes image = macros::EncodeStep(state.step, state.data);
    state.data = macros::DecodeData(state.step, ByteView(image).subspan(sizeof(xm_step_def)));
    EXPECT_EQ(At<short>(Recorded(), 293), kLetterWidth);
    EXPECT_EQ(At<short>(Recorded(), 955), 0x1234);

    const short played = Replayed();
    ASSERT_EQ(xp_open_printer(&other), played);
    WriteLedger(played, 1);
    xp_cls_printer(played);
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_THAT(printed, SizeIs(1)) << "the recording run printed nothing";
    const auto pages = ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name));
    const PdfWord& entry = pages.at(0).Word("e1");
    EXPECT_GT(entry.bottom - entry.top, 5.0) << "points high";
}

} // namespace
} // namespace kn::test
