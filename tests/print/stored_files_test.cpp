// Printing a file that exists already and the system log: a replayed step prints without asking, in the
// log's six columns; a file is never printed onto itself; a named file that cannot be opened ends the task.

#include "appframe/macros.h"
#include "base/log.h"
#include "base/path.h"
#include "composition/commands.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "print/files.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/print/fixture.h"
#include "tests/support/child.h"
#include "tests/support/photograph.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>

namespace kn::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr unsigned short kPrintoutsTask = 1240, kLogTask = 9110;
// Date, time, operator, application and task, text, and what follows from column 71.
constexpr char kLogLine[] =
    "12-28-26 10:15 OPERATOR1EX 3010    Started for the month of December  Extended text";

class StoredFiles : public Printing {
protected:
    StoredFiles()
    {
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
    }
    ~StoredFiles() override
    {
        _xm_set_status(knApplication::NoMacro);
        _xw_close_all_windows();
    }

    // The step as a replay finds it: the file's record and the destination.
    static void Step(unsigned short task, const char* path, short kind, short destination, const char* output)
    {
        uint8_t entry[845]{};
        std::memcpy(entry + 515, path, std::strlen(path));
        std::memcpy(entry + 773, &kind, sizeof kind);
        xm_put_options(task, entry, sizeof entry, 1, 1);
        xm_print_def printer{.kind = destination};
        CopyText(printer.file_name, output);
        // The job's "no headings" leads the reserved words: a stored file recorded through the hub keeps it.
        constexpr short kNoHeadings = 1;
        std::memcpy(printer.reserved1, &kNoHeadings, sizeof kNoHeadings);
        xm_put_printer(task, 1, &printer);
    }

    // A step of the system log played onto the text file and then onto the PDF: each ends the task.
    static void ReplayTheLogOntoTextAndPdf(const knTask& task)
    {
        for (const auto& [destination, output] :
             {std::pair{Destination::TextFile, kText}, std::pair{Destination::DeviceFile, kPdf}}) {
            Step(kLogTask, "", Destination::TextFile, destination, output);
            _xm_set_status(knApplication::RunningMacro);
            xp_print_system_log(9, 110);
            EXPECT_EQ(task.Status(), knTask::Idle);
        }
    }

    Application application;
};

TEST_F(StoredFiles, TheReplayedSystemLogPrintsItsSixColumns)
{
    auto* task = new Task("Wendmarrow System Log", knTask::Flag::AllowMacro, kLogTask);
    PutFile(knPath::Miscellaneous("kn.log"), std::string(kLogLine) + "\r\n12-29-26 09:00\r\n");
    ReplayTheLogOntoTextAndPdf(*task);
    const std::string text = Contents(kText);
    for (const char* column : {"12-28-26 10:15 OPERATOR1EX 3010", "Started for the month of December",
                               "Extended text", "12-29-26 09:00\r\n"})
        EXPECT_THAT(text, HasSubstr(column));
    // The columns stay in their places: the fifth at 36, the sixth at 71.
    const size_t line = text.find("12-28-26");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(text.find("Started", line) - line, 35u);
    EXPECT_EQ(text.find("Extended", line) - line, 70u);
    const auto pages = ReadPdf(kPdf);
    EXPECT_NO_THROW(pages.at(0).Word("December"));
    EXPECT_NO_THROW(pages.at(0).Word("Extended"));
    if (const char* const folder = std::getenv("KN_SCREENSHOTS"))
        std::ofstream(std::string(folder) + "/system_log.pdf", std::ios::binary) << Contents(kPdf);
}

// An operator id longer than its column moves the later columns to the right: the printout keeps every
// letter where the log has it, accented ones too, and the last of a line that ends at the text's column.
TEST_F(StoredFiles, TheSystemLogPrintsEveryLetterOfLinesWhoseColumnsMoved)
{
    auto* task = new Task("Wendmarrow System Log", knTask::Flag::AllowMacro, kLogTask);
    const std::string lines[] = {
        "12-28-26 10:15 BartholomewFRONTDESK1 ZT Invoices                        Posted 12 invoices",
        "12-28-26 10:16 M\xFCller   STATION-Z\xEB ZT Zo\xEB's receipts                  Paid in full: Zo\xEB",
        "12-28-26 10:17 WilhelminaXSTOCKROOM9 ZT A task of thirty-one letters..  Started",
        // Without a text: the line ends in the blank before it.
        "12-28-26 10:18 WilhelminaSTOCKROOM9 ZT Month end closing of the ledger"};
    std::string log;
    for (const std::string& line : lines)
        log += line + "\r\n";
    PutFile(knPath::Miscellaneous("kn.log"), log);
    ReplayTheLogOntoTextAndPdf(*task);
    const std::string text = Contents(kText);
    for (const std::string& line : lines)
        EXPECT_THAT(text, HasSubstr(line + "\r\n"));
    const auto pages = ReadPdf(kPdf);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* word :
         {"BartholomewFRONTDESK1", "WilhelminaXSTOCKROOM9", "letters..", "ledger", "M\xFCller", "Zo\xEB's"})
        EXPECT_NO_THROW(pages[0].Word(word)) << word;
    if (const char* const folder = std::getenv("KN_SCREENSHOTS"))
        std::ofstream(std::string(folder) + "/system_log_moved.pdf", std::ios::binary) << Contents(kPdf);
}

// The longest operator id and a text of 50 letters make a line wider than the log's page, anywhere in the
// log: the page widens to it, where the last letters of the text would be cut at its edge. A log of narrower
// lines keeps the page's 121 columns.
TEST_F(StoredFiles, TheSystemLogWidensToItsWidestLine)
{
    new Task("Wendmarrow System Log", knTask::Flag::AllowMacro, kLogTask);
    std::string log;
    for (int line = 0; line < 150; ++line)
        log += std::string(kLogLine) + "\r\n";
    const auto previewColumns = [&] {
        PutFile(knPath::Miscellaneous("kn.log"), log);
        xp_print_system_log(9, 110);
        const short window = xw_active_window();
        print::hub::HubState* state = print::hub::StateOf(window);
        const short columns = state ? LockedJob(state->args.jobs[0])->columns : short{0};
        xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
        user.Settle();
        return columns;
    };
    EXPECT_EQ(previewColumns(), 121) << "narrower lines";
    log += "12-28-26 10:15 ChristopherBartholomFRONTDESK1 ZT Invoices" + std::string(24, ' ') +
           "Posted the invoices of the week to the ledger: 125\r\n";
    EXPECT_EQ(previewColumns(), 131) << "in the foreground";

    Step(kLogTask, "", Destination::TextFile, Destination::DeviceFile, kPdf);
    _xm_set_status(knApplication::RunningMacro);
    xp_print_system_log(9, 110);
    const auto replayed = ReadPdf(kPdf);
    ASSERT_FALSE(replayed.empty());
    EXPECT_NO_THROW(replayed.back().Word("125"));
}

// While a log is shown, other programs and this one go on writing to it: no entry is lost. The system log
// is shown by its task; a macro's log, which a run on another workstation writes, may be chosen in Printouts.
TEST_F(StoredFiles, ALogShownTakesTheEntriesWrittenMeanwhile)
{
    auto* printouts = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    new Task("Wendmarrow System Log", knTask::Flag::AllowMacro, kLogTask);
    const std::string systemLog(std::string_view(knPath::Miscellaneous("kn.log")));
    constexpr char kMacroLog[] = R"(C:\Month.log)";
    for (const std::string& log : {systemLog, std::string(kMacroLog)}) {
        PutFile(log, std::string(kLogLine) + "\r\n");
        if (log == systemLog) {
            xp_print_system_log(9, 110);
        } else {
            printouts->Start();
            xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, kMacroLog, nullptr);
        }
        const short window = xw_active_window();
        ASSERT_NE(print::hub::StateOf(window), nullptr) << log;
        Child other([] {
            xm_set_macro_name(R"(C:\Month.mac)");
            _xm_set_status(knApplication::RunningMacro);
            x_log(0, "Posted by another program");
            return 0;
        });
        ASSERT_EQ(other.Wait(), 0);
        x_log(0, "Posted by this one");
        xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
        user.Settle();
        EXPECT_THAT(Contents(log), HasSubstr("Posted by another program")) << log;
    }
    const std::string written = Log();
    size_t ours = 0;
    for (size_t at = 0; (at = written.find("Posted by this one", at)) != std::string::npos; ++at)
        ++ours;
    EXPECT_EQ(ours, 2u) << written;
}

TEST_F(StoredFiles, AReplayedPrintoutPrintsTheStoredFileWithoutAsking)
{
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    PutFile(R"(C:\Printouts\april.txt)", "April ledger\r\n\fPage two of April\r\n");
    Step(kPrintoutsTask, R"(C:\Printouts\april.txt)", Destination::TextFile, Destination::DeviceFile, kPdf);
    _xm_set_status(knApplication::RunningMacro);
    task->Start();
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, nullptr, nullptr);
    EXPECT_TRUE(user.BoxTexts().empty());
    EXPECT_EQ(task->Status(), knTask::Idle);
    const auto pages = ReadPdf(kPdf);
    ASSERT_EQ(pages.size(), 2u) << "the form feed starts a page";
    EXPECT_NO_THROW(pages[0].Word("April"));
    EXPECT_THROW(pages[0].Word("Page"), std::exception) << "the file's own lines, without a heading";
    EXPECT_NO_THROW(pages[1].Word("two"));
    if (const char* const folder = std::getenv("KN_SCREENSHOTS"))
        std::ofstream(std::string(folder) + "/printout.pdf", std::ios::binary) << Contents(kPdf);
}

// A step records a plain text at the width of a text page, without opening the file: a wider file widens
// the page when the step is played, and its right-hand columns are printed.
TEST_F(StoredFiles, AReplayedTextPrintoutWiderThanItsStepKeepsItsLinesWhole)
{
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    constexpr char kWide[] = R"(C:\Printouts\wide.txt)";
    PutFile(kWide, "June ledger " + std::string(100, '-') + " Total 1,250.00\r\nCarried forward\r\n");
    Step(kPrintoutsTask, kWide, Destination::TextFile, Destination::DeviceFile, kPdf);
    xm_print_def printer{};
    xm_get_printer(kPrintoutsTask, 1, &printer);
    // The recorded columns follow the destination's title.
    constexpr short kRecordedColumns = 80;
    std::memcpy(printer.destination + print::kTitleSize, &kRecordedColumns, sizeof kRecordedColumns);
    xm_put_printer(kPrintoutsTask, 1, &printer);
    _xm_set_status(knApplication::RunningMacro);
    task->Start();
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, nullptr, nullptr);
    const auto pages = ReadPdf(kPdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NO_THROW(pages[0].Word("1,250.00"));
    EXPECT_NO_THROW(pages[0].Word("Carried"));
}

// Text output without headings starts each later page with a form feed alone on the page's blank first line.
TEST_F(StoredFiles, AStoredTextPrintoutKeepsItsPagesAndTheirFirstLines)
{
    constexpr char kMay[] = R"(C:\Printouts\may.txt)";
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    const auto printBack = [&] {
        Step(kPrintoutsTask, kMay, Destination::TextFile, Destination::DeviceFile, kPdf);
        _xm_set_status(knApplication::RunningMacro);
        task->Start();
        xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, nullptr, nullptr);
        return ReadPdf(kPdf);
    };

    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    setup.page_length = 2000;
    setup.no_headings = 1;
    const short job = Open(setup);
    ASSERT_NE(job, 0);
    for (int entry = 1; entry <= 12; ++entry) {
        PutText(job, 1, Format("Entry%d", entry));
        xp_wr_line(job, 1, false, false);
    }
    xp_cls_printer(job);
    PutFile(kMay, Contents(kText));
    ASSERT_THAT(Contents(kMay), HasSubstr("Entry5\r\n\f\r\nEntry6\r\n"));
    const auto pages = printBack();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_THROW(pages[1].Word("Entry5"), std::exception);
    EXPECT_NEAR(pages[1].Word("Entry6").top, pages[0].Word("Entry1").top, 0.1);
    EXPECT_NEAR(pages[2].Word("Entry11").top, pages[0].Word("Entry1").top, 0.1);

    // A form feed that nothing follows starts no page.
    for (const char* ending : {"\f", "\f\r\n"}) {
        PutFile(kMay, std::string("Entry1\r\n") + ending);
        EXPECT_EQ(printBack().size(), 1u) << ending[1];
    }

    // Text output is code page 1252: its accented letters are text too.
    PutFile(kMay, "M\xFCller\r\nCaf\xE9 Zo\xEB\r\n");
    const auto accented = printBack();
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_NO_THROW(accented[0].Word("M\xFCller"));
    EXPECT_NO_THROW(accented[0].Word("Zo\xEB"));
}

// An entry of the older form has name, folder and path, and the file tells its kind.
TEST_F(StoredFiles, AnOlderEntryIsReplayedByTheKindOfItsFile)
{
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    constexpr char kOld[] = R"(C:\Printouts\march.txt)";
    PutFile(kOld, "March ledger\r\n");
    char entry[631]{};
    std::memcpy(entry + 515, kOld, std::strlen(kOld));
    xm_put_options(kPrintoutsTask, entry, sizeof entry, 1, 0);
    xm_print_def printer{.kind = Destination::TextFile};
    CopyText(printer.file_name, kText);
    xm_put_printer(kPrintoutsTask, 1, &printer);
    _xm_set_status(knApplication::RunningMacro);
    task->Start();
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, nullptr, nullptr);
    EXPECT_THAT(Contents(kText), HasSubstr("March ledger"));
}

// Recording a step keeps the file's record in it and prints nothing. With a title the task goes on, and its
// step stays open to be looked at.
TEST_F(StoredFiles, RecordingAStepStoresTheFileAndPrintsNothing)
{
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    constexpr char kJuly[] = R"(C:\Printouts\july.txt)";
    PutFile(kJuly, "July ledger\r\n");
    _xm_set_status(knApplication::RecordingStep);
    task->Start();
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, kJuly, "July");
    const short window = xw_active_window();
    ASSERT_NE(print::hub::StateOf(window), nullptr);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    ASSERT_EQ(xm_option_size(kPrintoutsTask, 1), 845u);
    uint8_t entry[845]{};
    _xm_set_status(knApplication::ChangingStep);
    ASSERT_EQ(xm_get_options(0, entry, sizeof entry, 1, 1, 0), 1);
    EXPECT_EQ(TextOf(std::span(reinterpret_cast<const char*>(entry) + 515, 258)), kJuly);
    EXPECT_EQ(TextOf(std::span(reinterpret_cast<const char*>(entry), 257)), "july.txt");
    EXPECT_EQ(Load<uint32_t>(entry + 841), 0u) << "no opened file in a step";
    EXPECT_FALSE(FileExists(kText));
}

TEST_F(StoredFiles, AReplayedStepNeverPrintsAFileOntoItself)
{
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    PutFile(R"(C:\Printouts\may.txt)", "May ledger\r\n");
    Step(kPrintoutsTask, R"(C:\Printouts\may.txt)", Destination::TextFile, Destination::TextFile,
         R"(C:\PRINTOUTS\MAY.TXT)");
    _xm_set_status(knApplication::RunningMacro);
    task->Start();
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, nullptr, nullptr);
    EXPECT_EQ(Contents(R"(C:\Printouts\may.txt)"), "May ledger\r\n");
    EXPECT_THAT(Log(), HasSubstr("Cannot send printout to itself"));
    xm_step_def step{};
    xm_get_step(kPrintoutsTask, &step);
    const short status = step.status;
    EXPECT_EQ(status, knTask::Unsuccessful);
}

TEST_F(StoredFiles, ANamedFileThatCannotBeOpenedIsReportedAndTheTaskEnds)
{
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    task->Start();
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, R"(C:\missing.prn)", nullptr);
    EXPECT_EQ(user.BoxTexts(), std::vector<std::string>{R"(Cannot open C:\missing.prn.)"});
    EXPECT_EQ(task->Status(), knTask::Idle);
}

// A program without an application object may call the service too: it has no task and plays no step.
TEST(StoredFilesAlone, ANamedFileThatCannotBeOpenedIsReportedWithoutAnApplication)
{
    InstallSystem();
    gui::TestDriver user;
    user.AcknowledgeBoxes();
    ASSERT_EQ(KNGetApplication(), nullptr);
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, R"(C:\missing.prn)", nullptr);
    EXPECT_EQ(user.BoxTexts(), std::vector<std::string>{R"(Cannot open C:\missing.prn.)"});
    _xw_close_all_windows();
}

// Release Notes ask for their file in the Print File Selection window, and print the one chosen under its
// name.
TEST_F(StoredFiles, ReleaseNotesAskForTheirFileAndPrintTheOneChosen)
{
    // The window asks over the frame, as it does in an application.
    auto* frame = new CMDIFrameWnd;
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    ShowWindow(frame->m_hWnd, SW_SHOW);
    auto* task = new knReleaseNotesTask;
    const std::string notes(std::string_view(knPath::Install("notes.txt")));
    PutFile(notes, "Version 5.0\r\nWhat is new\r\n");
    user.Then([&] {
        const HWND dialog = gui::TestDriver::Find("Print File Selection");
        ASSERT_TRUE(dialog);
        SetWindowText(GetDlgItem(dialog, kFileNameEdit), notes);
        user.Click(GetDlgItem(dialog, IDOK));
    });
    task->Start();
    const short window = xw_active_window();
    print::hub::HubState* state = print::hub::StateOf(window);
    ASSERT_NE(state, nullptr) << "the hub, after the file was chosen";
    EXPECT_EQ(std::string(std::string_view(task->Name())), "Release Notes (notes.txt)");
    const short job = state->args.jobs[0];
    {
        const LockedJob locked(job);
        locked->kind = Destination::TextFile;
        locked->file_name = R"(C:\notes-out.txt)";
    }
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    user.Settle();
    EXPECT_THAT(Contents(R"(C:\notes-out.txt)"), HasSubstr("What is new"));
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(std::string(std::string_view(task->Name())), "Release Notes");
    DestroyWindow(frame->m_hWnd);
}

// In the foreground: the hub's Start refuses a destination that is the file itself, and its preview shows
// the file as wide as its widest line.
TEST_F(StoredFiles, TheHubRefusesTheFileItselfAndPreviewsIt)
{
    auto* task = new Task("Printouts", knTask::Flag::AllowMacro, kPrintoutsTask);
    constexpr char kJune[] = R"(C:\Printouts\june.txt)";
    const std::string wide = "June ledger " + std::string(120, '-');
    PutFile(kJune, wide + "\r\nCarried forward\r\n");
    task->Start();
    xp_print_stored_file(kPrintoutsTask, StoredFileKind::Printouts, kJune, nullptr);
    const short window = xw_active_window();
    print::hub::HubState* state = print::hub::StateOf(window);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(std::string(std::string_view(task->Name())), "Printouts (june.txt)");
    const short job = state->args.jobs[0];
    EXPECT_EQ(LockedJob(job)->columns, 132);

    {
        const LockedJob locked(job);
        locked->kind = Destination::TextFile;
        locked->file_name = R"(C:\PRINTOUTS\June.TXT)";
    }
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    EXPECT_EQ(user.BoxTexts(),
              std::vector<std::string>{
                  "Cannot send printout to itself.\rUse Printer Setup to change the file name."});
    EXPECT_EQ(print::hub::StateOf(window), state) << "the hub stays for another destination";
    EXPECT_THAT(Contents(kJune), HasSubstr("Carried forward"));

    // The user gives another file name, and asks for the preview.
    LockedJob(job)->file_name = R"(C:\Printouts\other.txt)";
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Preview);
    EXPECT_TRUE(state->previewRunning);
    xp_join_preview_worker(job);
    user.Settle();
    EXPECT_EQ(LockedJob(job)->preview.pages.size(), 1u);
    const short preview = LockedJob(job)->preview.window;
    ASSERT_NE(preview, 0);
    Photograph(_xw_get_hwnd(preview), "stored_file_preview");
    xp_job_def* const previewed = xp_lock_job(job, 0);
    xp_unlock_job(previewed, 0);
    xp_end_preview_job(previewed);
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle) << "the run has ended the task";
    EXPECT_THAT(Contents(kJune), HasSubstr("Carried forward"));
}

} // namespace
} // namespace kn::test
