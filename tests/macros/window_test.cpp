// The Macros window over a frame, driven by keys and clicks: steps recorded, inserted, changed and deleted,
// the macro saved, opened again, printed and deleted.

#include "appframe/macros/internal/state.h"
#include "base/log.h"
#include "base/path.h"
#include "composition/commands/detail/standard_actions.h"
#include "composition/macros.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/drawing.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "screen/choices.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"
#include "tests/frame/fixture.h"
#include "tests/macros/fixture.h"
#include "tests/support/child.h"
#include "tests/support/data_file.h"
#include "tests/support/pdf.h"
#include "tests/support/photograph.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace kn;
using namespace kn::test;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* kSaved = R"(C:\Books.mac)";
constexpr short kAmount = 1;
constexpr short kNew = 11, kSave = 13, kAdd = 18, kInsert = 20, kChange = 21, kDeleteStep = 19, kDelete = 15;

class AmountTask : public knTask {
public:
    AmountTask(const char* name, unsigned short id) : knTask(name, Flag::AllowMacro, id) {}

    void Start() override
    {
        knTask::Start();
        xm_put_options(ID(), &next, sizeof next, kAmount, 1);
        xm_put_option_desc(ID(), Format("Amount %d", next).c_str());
        if (!held)
            End();
    }

    int32_t next = 0;
    bool held = false; // the task stays running after its start
};

class MacrosWindow : public WindowTest {
protected:
    MacrosWindow()
    {
        InstallSystem();
        OprFile().Create();
        (new knAppFrame(700, 500))->LoadFrame(kMenuId);
        ShowWindow(application.m_pMainWnd->m_hWnd, SW_SHOW);
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        task = new knMacrosTask;
        invoices = new AmountTask("Invoices", 3010);
        payments = new AmountTask("Payments", 3020);
        EXPECT_TRUE(task->IsEnabled());
        task->Start();
        window = xw_active_window();
        user.Settle();
        EXPECT_FALSE(task->IsEnabled()) << "while the window is open";
    }
    ~MacrosWindow() override
    {
        _xw_close_all_windows();
        DestroyWindow(application.m_pMainWnd->m_hWnd);
    }

    std::string Subtitle() const
    {
        char text[81] = {}, subtitle[81] = {};
        xw_get_title(window, text, subtitle);
        return subtitle;
    }
    xm_window_def& Macro() const { return *static_cast<xm_window_def*>(xw_get_data(window)); }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (short item = 1; item <= xw_num_list_items(window, 1); ++item) {
            xw_list_def line{};
            xw_get_list_def(window, 1, item, &line);
            lines.push_back(line.text);
        }
        return lines;
    }
    bool Enabled(const char* caption) const
    {
        return IsWindowEnabled(user.Find(caption, _xw_get_hwnd(window)));
    }

    // The data file of the step being put in by hand; a named one may be changed at run time.
    static void PutDataFile(const char* type, const char* description, const char* name = nullptr)
    {
        xm_file_def entry{};
        CopyText(entry.type, type);
        CopyText(entry.description, description);
        if (name) {
            CopyText(entry.name, name);
            entry.change_at_run_time = 1;
        }
        xm_put_file(0, 1, &entry);
    }

    // The step put in by hand ends and joins the macro.
    void AppendStep()
    {
        xm_append_step(Macro().working_file, Macro().offsets);
        xm_free_step_data();
    }

    // The macro's contents printed onto a file of that kind.
    void PrintContents(short kind, const char* path)
    {
        xp_setup_def setup{.task = 7110, .title = "Macro Contents", .kind = kind};
        CopyText(setup.file_name, path);
        const short job = xp_init_printer(&setup);
        ASSERT_NE(xp_open_printer(&setup), 0);
        xm_print_contents(job, &Macro());
        xp_cls_printer(job);
    }

    void Press(short button) { xm_macros_message(window, InputEvent::Button, 0, 0, button, 0, 0); }
    void Key(short key) { xm_macros_message(window, InputEvent::Key, 0, 0, key, 0, 0); }

    // Presses the button of a step panel, then starts the task as a user would from the menus, and
    // confirms the question what a failure does.
    void Record(const char* button, AmountTask& recorded, int32_t amount)
    {
        user.Click(user.Find(button, _xw_get_hwnd(window)));
        user.Settle();
        ASSERT_EQ(xm_get_status(), knApplication::RecordingStep) << button;
        user.Then([this] { user.Type("{Enter}"); });
        recorded.next = amount;
        recorded.Start();
        user.Settle();
    }

    // One step recorded, and the macro saved as Books.
    void SaveAStepAsBooks()
    {
        Record("Add Step", *invoices, 10);
        Choose(kSaved);
        user.Click(user.Find("Save As...", _xw_get_hwnd(window)));
        user.Settle();
        ASSERT_EQ(Subtitle(), "Books");
    }

    // Delete, with its question answered yes and the boxes that follow acknowledged.
    void DeleteTheMacro()
    {
        user.AnswerBox(IDYES);
        user.AcknowledgeBoxes();
        Press(kDelete);
        user.Settle();
    }

    // The file dialog that opens next gets this name.
    void Choose(const std::string& name)
    {
        user.Then([this, name] {
            HWND dialog = nullptr;
            for (HWND any : GetChildWindows(nullptr))
                if (IsWindowVisible(any) && GetDlgItem(any, kFileNameEdit))
                    dialog = any;
            ASSERT_TRUE(dialog);
            SetWindowText(GetDlgItem(dialog, kFileNameEdit), name);
            user.Click(GetDlgItem(dialog, IDOK));
        });
    }

    Application application{{.test = true}};
    knMacrosTask* task;
    AmountTask* invoices;
    AmountTask* payments;
    short window = 0;
};

TEST_F(MacrosWindow, StepsAreRecordedInsertedChangedDeletedSavedAndOpenedAgain)
{
    ASSERT_NE(window, 0);
    char title[81] = {}, subtitle[81] = {};
    xw_get_title(window, title, subtitle);
    EXPECT_STREQ(title, "Macros");
    EXPECT_EQ(Subtitle(), "Untitled");
    user.Settle();
    Photograph(_xw_get_hwnd(window), "macros_new");
    const std::string working = Macro().working_path;
    EXPECT_TRUE(GetFileAttributes(working) != INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(Enabled("New"));
    EXPECT_TRUE(Enabled("Add Step"));
    EXPECT_FALSE(Enabled("Insert Step"));

    // Del and Enter on an empty list do nothing.
    user.Click(_xw_get_hwnd(window), POINT{100, 80});
    user.Type("{Delete}{Enter}");
    user.Settle();
    EXPECT_TRUE(user.BoxTexts().empty());
    EXPECT_EQ(xm_get_status(), knApplication::NoMacro);

    Record("Add Step", *invoices, 10);
    Photograph(_xw_get_hwnd(window), "macros_one_step");
    EXPECT_THAT(Lines(), ElementsAre("Example             \tInvoices                      \tNo "));
    Record("Add Step", *invoices, 20);
    Record("Insert Step", *payments, 30); // before the selected, the second
    EXPECT_THAT(Lines(),
                ElementsAre(HasSubstr("Invoices - 1"), HasSubstr("Payments"), HasSubstr("Invoices - 2")));

    // Enter on the list changes the selected step: its task runs again and records anew.
    invoices->next = 11;
    user.Click(_xw_get_hwnd(window), POINT{100, 80});
    user.Type("{Home}{Enter}");
    user.Then([this] { user.Type("{Enter}"); });
    user.Settle();
    EXPECT_EQ(xm_get_status(), knApplication::NoMacro);

    // Del asks, and Cancel keeps the step.
    user.AnswerBox(IDCANCEL);
    user.Type("{End}{Delete}");
    user.Settle();
    EXPECT_EQ(Lines().size(), 3u);
    user.AnswerBox(IDOK);
    user.Type("{Delete}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Do you want to delete the selected step?",
                                             "Do you want to delete the selected step?"));
    EXPECT_THAT(Lines(), ElementsAre(HasSubstr("Invoices"), HasSubstr("Payments")));
    EXPECT_THAT(Lines()[0], Not(HasSubstr(" - ")));
    Photograph(_xw_get_hwnd(window), "macros_edited");

    Choose(kSaved);
    user.Click(user.Find("Save As...", _xw_get_hwnd(window)));
    user.Settle();
    EXPECT_EQ(Subtitle(), "Books");
    EXPECT_FALSE(Enabled("Save"));
    EXPECT_TRUE(Enabled("Delete"));

    // New, and then the saved macro opened again.
    Press(kNew);
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_EQ(Subtitle(), "Untitled");
    Choose(kSaved);
    user.Click(user.Find("Open...", _xw_get_hwnd(window)));
    user.Settle();
    Photograph(_xw_get_hwnd(window), "macros_reopened");
    EXPECT_THAT(Lines(), ElementsAre(HasSubstr("Invoices"), HasSubstr("Payments")));
    xm_read_step(Macro().working_file, Macro().offsets, 0);
    EXPECT_EQ(macros::CurrentState().data.description, "Amount 11");
    xm_free_step_data();

    // Closing deletes the working file and ends the task.
    user.ClickCloseBox(_xw_get_hwnd(window));
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(GetFileAttributes(working), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(task->IsEnabled());
}

// While Enter on the list has a step changed, the macros window stays disabled and the Print action has
// nothing of the macro to print.
TEST_F(MacrosWindow, WhileAStepIsChangedThePrintActionLeavesTheMacroAlone)
{
    auto* print = new knPrintAction;
    Record("Add Step", *invoices, 10);
    invoices->held = true;
    user.Click(_xw_get_hwnd(window), POINT{100, 80});
    user.Type("{Home}{Enter}");
    user.Settle();
    ASSERT_EQ(xm_get_status(), knApplication::ChangingStep);
    ASSERT_FALSE(IsWindowEnabled(_xw_get_hwnd(window)));
    const short active = xw_active_window();
    print->Invoke();
    user.Settle();
    EXPECT_EQ(xw_active_window(), active) << "a print run of the macro";
    EXPECT_FALSE(IsWindowEnabled(_xw_get_hwnd(window)));

    invoices->held = false;
    user.Then([this] { user.Type("{Enter}"); });
    invoices->End();
    user.Settle();
    EXPECT_EQ(xm_get_status(), knApplication::NoMacro);
    EXPECT_TRUE(IsWindowEnabled(_xw_get_hwnd(window)));
}

TEST_F(MacrosWindow, AHundredStepsTurnAddAndInsertOffAndNewTurnsThemOn)
{
    const short file = xm_create_file(kSaved);
    int32_t offsets[macros::kMaxSteps];
    for (int step = 0; step < macros::kMaxSteps; ++step) {
        NewStep("Invoices", 3010);
        ASSERT_EQ(xm_append_step(file, offsets), 1);
    }
    xm_free_steps();
    xm_close_file(file);

    Choose(kSaved);
    user.Click(user.Find("Open...", _xw_get_hwnd(window)));
    user.Settle();
    ASSERT_EQ(Lines().size(), 100u);
    EXPECT_THAT(Lines().back(), HasSubstr("Invoices - 100"));
    EXPECT_FALSE(Enabled("Add Step"));
    EXPECT_FALSE(Enabled("Insert Step"));
    Press(kAdd);
    Press(kInsert);
    EXPECT_EQ(xm_get_status(), knApplication::NoMacro);

    Press(kNew);
    EXPECT_TRUE(Enabled("Add Step"));
    EXPECT_FALSE(Enabled("Insert Step"));
    EXPECT_FALSE(Enabled("New"));
}

// Steps may hold the passwords of data files: a saved macro is the company's and its saver's, whatever the
// umask, and whoever had the file that it replaces.
TEST_F(MacrosWindow, ASavedMacroIsReadAndWrittenByTheCompanysGroupAlone)
{
    using std::filesystem::perms;
    static constexpr perms kGroupShares =
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write;
    constexpr uid_t kSomebodyElse = 65534;
    const auto expectTheSavers = [](const char* when) {
        struct stat saved;
        ASSERT_EQ(stat(HostPathOf(kSaved).c_str(), &saved), 0) << when;
        EXPECT_EQ(saved.st_uid, getuid()) << when;
        EXPECT_EQ(std::filesystem::status(HostPathOf(kSaved)).permissions(), kGroupShares) << when;
    };
    const mode_t before = umask(022);
    ASSERT_NO_FATAL_FAILURE(SaveAStepAsBooks());
    expectTheSavers("saved as a new file");

    for (const perms old : {perms(0644), perms(0600)}) {
        Record("Add Step", *invoices, 20);
        std::filesystem::permissions(HostPathOf(kSaved), old);
        // Only root can give a file away.
        std::ignore = chown(HostPathOf(kSaved).c_str(), kSomebodyElse, kSomebodyElse);
        Press(kSave);
        expectTheSavers(old == perms(0644) ? "over a file that all could read" : "over another's file");
    }
    umask(before);
}

TEST_F(MacrosWindow, ClosingAMacroWhoseStepsAreAllDeletedOffersToDeleteIt)
{
    ASSERT_NO_FATAL_FAILURE(SaveAStepAsBooks());
    user.AnswerBox(IDOK);
    Press(kDeleteStep);
    ASSERT_TRUE(Lines().empty());
    user.AnswerBox(IDYES);
    user.ClickCloseBox(_xw_get_hwnd(window));
    user.Settle();
    EXPECT_EQ(user.BoxTexts().back(),
              "All steps have been deleted from Books.\rDo you want to delete this macro?");
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(GetFileAttributes(kSaved), INVALID_FILE_ATTRIBUTES);
}

// A macro file that cannot be deleted is said so and kept, with its log; the window keeps its steps. This one
// is read-only, so that the window cannot hold it open again either, and names it no more.
TEST_F(MacrosWindow, AMacroThatCannotBeDeletedStaysInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(SaveAStepAsBooks());
    PutFile(R"(C:\Books.log)", "Macro terminated\r\n");
    ASSERT_TRUE(SetFileAttributes(kSaved, FILE_ATTRIBUTE_READONLY));
    DeleteTheMacro();
    EXPECT_THAT(user.BoxTexts(), testing::Contains("Access denied.\r" + std::string(kSaved)));
    EXPECT_NE(GetFileAttributes(kSaved), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributes(R"(C:\Books.log)"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(Enabled("Save As..."));
}

// A macro file that another program deleted meanwhile is gone as the user asked: its log goes too.
TEST_F(MacrosWindow, AMacroDeletedMeanwhileIsDeletedWithItsLog)
{
    ASSERT_NO_FATAL_FAILURE(SaveAStepAsBooks());
    PutFile(R"(C:\Books.log)", "Macro terminated\r\n");
    ASSERT_TRUE(std::filesystem::remove(HostPathOf(kSaved)));
    DeleteTheMacro();
    EXPECT_EQ(user.BoxTexts().size(), 1u) << user.BoxTexts().back();
    EXPECT_EQ(GetFileAttributes(R"(C:\Books.log)"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Subtitle(), "Untitled");
}

TEST_F(MacrosWindow, ASaveOntoAFullDiskKeepsBothFilesAndTheWindowOpen)
{
    Record("Add Step", *invoices, 10);
    Choose(kSaved);
    user.Click(user.Find("Save As...", _xw_get_hwnd(window)));
    user.Settle();
    const std::string before = Contents(kSaved);
    Record("Add Step", *payments, 20);
    ASSERT_TRUE(Enabled("Save"));
    const std::string working = Contents(Macro().working_path);
    // Closing saves first, and a save that fails keeps the window and its working file.
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailHalfway);
        user.AnswerBox(IDYES);
        user.AcknowledgeBoxes();
        user.ClickCloseBox(_xw_get_hwnd(window));
        user.Settle();
    }
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Do you want to save changes to Books?",
                                             "Insufficient room on disk to save macro."));
    ASSERT_EQ(task->Status(), knTask::Running);
    EXPECT_EQ(Contents(kSaved), before);
    EXPECT_EQ(Contents(Macro().working_path), working);
    EXPECT_EQ(Subtitle(), "Untitled");
    EXPECT_FALSE(Enabled("Save"));

    // Close asks again; Cancel keeps the window and what it holds.
    user.AnswerBox(IDCANCEL);
    user.ClickCloseBox(_xw_get_hwnd(window));
    user.Settle();
    ASSERT_EQ(task->Status(), knTask::Running);
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(MacrosWindow, PrintShowsEveryBlockOfEveryStep)
{
    InstallDictionary("ztc", R"(dictionary ZT C 5.0.10 Customers
        record customer cu id=1
          field ID   Id   numeric 6 key
          field NAME Name alpha 20)");
    Record("Add Step", *invoices, 10);
    // A step with files, selections, a printer, a date and a description, put in by hand.
    xm_step_def step = NewStep("Statements", 3030);
    step.terminate_on_failure = 1;
    CopyText(step.date_name, "period end");
    step.date = {6, 30, 2021};
    xm_put_step(0, &step);
    PutDataFile("ztc", "customer", R"(c:\acme\cust.dat)");
    step.range_file = 1;
    step.range_record = 1;
    CopyText(step.range_fields, "ID");
    xm_put_step(0, &step);
    xr_range_def range{.level = 1};
    {
        // The key blocks of a range from 100 to 250, as a Range Selection window makes them.
        const DataFile dictionary = DataFile::OpenDictionary("ztc");
        xr_setup_def setup{.task_id = 3030, .file = dictionary, .key_fields = "ID"};
        const short ranges = xr_init_ranges(&setup);
        x_value_def value{.num = 100};
        xr_put_field(ranges, range.from, 1, &value);
        value.num = 250;
        xr_put_field(ranges, range.to, 1, &value);
        xr_term_ranges(ranges);
    }
    xm_put_range(0, &range, 0);
    xm_print_def printer{.kind = print::Destination::TextFile, .top_margin = 500, .left_margin = 1250};
    CopyText(printer.file_name, R"(C:\out.txt)");
    printer.heading_date = 1;
    xm_put_printer(0, 1, &printer);
    AppendStep();

    const xm_step_def current = macros::CurrentState().step;
    ASSERT_NO_FATAL_FAILURE(PrintContents(print::Destination::DeviceFile, R"(C:\macro.pdf)"));
    EXPECT_EQ(std::memcmp(&current, &macros::CurrentState().step, sizeof current), 0) << "the current step";
    EXPECT_EQ(xm_get_status(), knApplication::NoMacro);

    if (const char* const folder = std::getenv("KN_SCREENSHOTS"))
        std::ofstream(std::string(folder) + "/macro_printout.pdf", std::ios::binary)
            << Contents(R"(C:\macro.pdf)");
    // The quick Print action runs the common print run at once, onto the preferred printer: a PDF.
    xm_quick_print_macro(&Macro());
    user.Settle();
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(Contents(JoinPath(kPrintoutsFolder, printed[0].name)).size() > 0, true);
    const std::string hubText = PdfWords(JoinPath(kPrintoutsFolder, printed[0].name));
    EXPECT_THAT(hubText, HasSubstr("Macro Contents - Untitled"));
    EXPECT_THAT(hubText, HasSubstr("Ranges selected (ID): From 100 To 250"));

    // The Print action shows the hub's window, with the macros window disabled until the run ends.
    xm_print_macro(&Macro());
    user.Settle();
    EXPECT_FALSE(IsWindowEnabled(_xw_get_hwnd(window)));
    Photograph(_xw_get_hwnd(xw_active_window()), "macros_print_hub");
    user.Type("{Esc}");
    user.Settle();
    EXPECT_TRUE(IsWindowEnabled(_xw_get_hwnd(window)));

    const std::string text = PdfWords(R"(C:\macro.pdf)");
    for (const char* expected :
         {"Example Invoices", "Additional options: Amount 10", "continue with remaining steps",
          "Example Statements",
          "Data files:", "ZT Customer file name: C:\\ACME\\CUST.DAT (change at run time)",
          "Ranges selected (ID): From 100 To 250", "Print options:", "Send to text file C:\\out.txt",
          "Margins: Top .50", "Left 1.25", "Include system date in headings", "Period end date: 21-06-30",
          "terminate immediately"})
        EXPECT_THAT(text, HasSubstr(expected));
    // The step recorded no conditions: it has no block for them.
    EXPECT_THAT(text, Not(testing::AnyOf(HasSubstr("No conditions"), HasSubstr("Conditions selected"))));
}

// A step's date reads as the same day of another century nowhere: where two digits would not tell its year,
// the whole year is printed.
TEST_F(MacrosWindow, PrintTellsAStepsDateWithItsYearWhereTwoDigitsWouldNotTellIt)
{
    for (const auto& [name, date] : {std::pair{"until", x_date_type{12, 31, 2099}},
                                     {"from", {6, 30, 1949}},
                                     {"period end", {6, 30, 2021}}}) {
        xm_step_def step = NewStep("Statements", 3030);
        CopyText(step.date_name, name);
        step.date = date;
        xm_put_step(0, &step);
        AppendStep();
    }
    ASSERT_NO_FATAL_FAILURE(PrintContents(print::Destination::TextFile, R"(C:\macro.txt)"));
    const std::string text = Contents(R"(C:\macro.txt)");
    for (const char* expected :
         {"Until date: 2099-12-31", "From date: 1949-06-30", "Period end date: 21-06-30"})
        EXPECT_THAT(text, HasSubstr(expected));
}

// A range whose from text reaches the column of its to text keeps both whole: the to goes on the next line.
TEST_F(MacrosWindow, PrintKeepsALongRangeWhole)
{
    InstallDictionary("ztv", R"(dictionary ZT V 5.0.10 Vendors
        record vendor ve id=1
          field NAME Name alpha 30 key
          field ID   Id   numeric 6 key
          field CITY City alpha 20)");
    const struct {
        const char* from;
        double fromId;
        const char* to;
        double toId;
    } ranges[] = {{"Accounts Receivable Ledger Grp", 100, "Zebra", 999}, {"Abel", 1, "Baker", 2}};
    xm_step_def step = NewStep("Vendor List", 3040);
    PutDataFile("ztv", "vendor");
    step.range_file = 1;
    step.range_record = 1;
    CopyText(step.range_fields, "NAME,ID");
    xm_put_step(0, &step);
    {
        const DataFile dictionary = DataFile::OpenDictionary("ztv");
        xr_setup_def setup{.task_id = 3040, .file = dictionary, .key_fields = "NAME,ID"};
        const short set = xr_init_ranges(&setup);
        bool append = false;
        for (const auto& [from, fromId, to, toId] : ranges) {
            xr_range_def range{.level = 1};
            for (const auto& [block, name, id] :
                 {std::tuple{range.from, from, fromId}, {range.to, to, toId}}) {
                x_value_def value{};
                CopyText(value.alpha, name);
                xr_put_field(set, block, 1, &value);
                value = {.num = id};
                xr_put_field(set, block, 2, &value);
            }
            xm_put_range(0, &range, std::exchange(append, true));
        }
        xr_term_ranges(set);
    }
    AppendStep();

    ASSERT_NO_FATAL_FAILURE(PrintContents(print::Destination::TextFile, R"(C:\macro.txt)"));
    const std::string text = Contents(R"(C:\macro.txt)");
    const std::string lines[] = {"       Accounts Receivable Ledger Grp, 100\r\n" + std::string(40, ' ') +
                                     "Zebra, 999\r\n",
                                 "       Abel, 1" + std::string(26, ' ') + "Baker, 2\r\n"};
    for (const std::string& line : lines)
        EXPECT_THAT(text, HasSubstr(line));
}

// A line wider than the page, or than a text value holds, is printed whole: the page widens to it.
TEST_F(MacrosWindow, PrintKeepsALongLineWhole)
{
    NewStep("Vendor List", 3040);
    PutDataFile("ztv", "vendor", R"(c:\acme trading company\data files\2026\vendors.dat)");
    AppendStep();
    ASSERT_NO_FATAL_FAILURE(PrintContents(print::Destination::DeviceFile, R"(C:\macro.pdf)"));
    const std::string text = PdfWords(R"(C:\macro.pdf)");
    EXPECT_THAT(
        text,
        HasSubstr(
            R"(ZT Vendor file name: C:\ACME TRADING COMPANY\DATA FILES\2026\VENDORS.DAT (change at run time))"));
}

// A condition or a range of a step that no longer applies is listed by its text as one that no longer
// applies, where the printout would otherwise leave it out, or say that the step selects nothing.
TEST_F(MacrosWindow, PrintTellsTheSelectionsOfAStepThatNoLongerApply)
{
    InstallDictionary("ztc", R"(dictionary ZT C 5.0.10 Customers
        record customer cu id=1
          field ID   Id   numeric 6 key
          field NAME Name alpha 20)");
    xc_cond_def named{.op = ConditionOperator::Equal};
    named.left = {.kind = OperandKind::Field, .file_type = 'C', .value_type = FieldType::Alpha};
    CopyText(named.left.name, "NAME");
    CopyText(named.left.application, "ZT");
    CopyText(named.value, "Abel");
    CopyText(named.value_text, "\"Abel\"");
    xc_cond_def gone{.op = ConditionOperator::Below};
    gone.left = {.kind = OperandKind::Field, .file_type = 'C', .value_type = FieldType::Numeric};
    CopyText(gone.left.name, "BALANCE");
    CopyText(gone.left.application, "ZT");
    CopyText(gone.value_text, "0");
    xr_range_def codes{.level = 1}, lost{.level = 2};
    {
        const DataFile dictionary = DataFile::OpenDictionary("ztc");
        xr_setup_def setup{.task_id = 3030, .file = dictionary, .key_fields = "ID"};
        const short ranges = xr_init_ranges(&setup);
        for (const auto& [block, id] :
             {std::pair{codes.from, 100.0}, {codes.to, 250.0}, {lost.from, 300.0}, {lost.to, 400.0}}) {
            x_value_def value{.num = id};
            xr_put_field(ranges, block, 1, &value);
        }
        xr_term_ranges(ranges);
    }
    const struct {
        std::vector<const xc_cond_def*> conditions;
        std::vector<const xr_range_def*> ranges;
    } steps[] = {{{&named, &gone}, {&codes, &lost}}, {{&gone}, {&lost}}};
    for (const auto& [conditions, ranges] : steps) {
        xm_step_def step = NewStep("Statements", 3030);
        PutDataFile("ztc", "customer");
        step.condition_file = step.range_file = 1;
        step.condition_record = step.range_record = 1;
        CopyText(step.range_fields, "ID");
        xm_put_step(0, &step);
        bool append = false;
        for (const xc_cond_def* condition : conditions)
            xm_put_condition(0, condition, std::exchange(append, true));
        append = false;
        for (const xr_range_def* range : ranges)
            xm_put_range(0, range, std::exchange(append, true));
        AppendStep();
    }

    ASSERT_NO_FATAL_FAILURE(PrintContents(print::Destination::DeviceFile, R"(C:\macro.pdf)"));
    const std::string text = PdfWords(R"(C:\macro.pdf)");
    const std::string first =
        text.substr(0, text.find("Example Statements", text.find("Example Statements") + 1));
    const std::string second = text.substr(first.size());
    for (const char* expected :
         {"Ranges selected (ID): From 100 To 250 Ranges that no longer apply: 300 to 400",
          "Conditions selected: Name EQ \"Abel\" Conditions that no longer apply: BALANCE LT 0"})
        EXPECT_THAT(first, HasSubstr(expected));
    for (const char* expected :
         {"Ranges that no longer apply: 300 to 400", "Conditions that no longer apply: BALANCE LT 0"})
        EXPECT_THAT(second, HasSubstr(expected));
    EXPECT_THAT(text, Not(testing::AnyOf(HasSubstr("No conditions"), HasSubstr("No ranges"))));
}

// View Log prints the macro's log through the common print run, named after the log; the window's task
// goes on with its own name afterwards. A run of the macro elsewhere goes on writing to the log shown.
TEST_F(MacrosWindow, ViewLogPrintsTheMacrosLog)
{
    xm_set_macro_name(kSaved);
    PutFile(R"(C:\Books.log)", "Step 1 Invoices ended\r\nStep 2 Payments ended\r\n");
    const std::string name(std::string_view(task->Name()));
    Press(17);
    user.Settle();
    const short hub = xw_active_window();
    print::hub::HubState* state = print::hub::StateOf(hub);
    ASSERT_NE(state, nullptr);
    Child run([] {
        _xm_set_status(knApplication::RunningMacro);
        x_log(0, "Step 3 Receipts ended");
        return 0;
    });
    ASSERT_EQ(run.Wait(), 0);
    EXPECT_THAT(Contents(R"(C:\Books.log)"), HasSubstr("Step 3 Receipts ended"));
    EXPECT_EQ(std::string(std::string_view(task->Name())), name + " (Books.log)");
    {
        const print::LockedJob job(state->args.jobs[0]);
        EXPECT_EQ(job->title, "Macro Log");
        job->kind = print::Destination::TextFile;
        job->file_name = R"(C:\log.txt)";
    }
    xw_send_message(hub, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    user.Settle();
    EXPECT_THAT(Contents(R"(C:\log.txt)"), HasSubstr("Step 2 Payments ended"));
    EXPECT_EQ(std::string(std::string_view(task->Name())), name);
    EXPECT_EQ(task->Status(), knTask::Running) << "the window stays open";
}

// View Log is offered as soon as a run has left the macro's log, also the log of a macro not saved yet.
TEST_F(MacrosWindow, ViewLogIsOfferedOnceTheRunHasLeftItsLog)
{
    const xc_file_def macros{.kind = "MAC", .directory = R"(C:\Macros)"};
    xc_put_file_control_def(&macros);
    CreateFolders(R"(C:\Macros)");
    for (auto [name, log] : {std::pair{kSaved, R"(C:\Books.log)"}, {"", R"(C:\Macros\Untitled.log)"}}) {
        xm_set_macro_name(name);
        xm_macros_message(window, InputEvent::Timer, 0, 0, 0, 0, 0);
        EXPECT_FALSE(Enabled("View Log")) << log;
        PutFile(log, "Macro terminated\r\n");
        xm_macros_message(window, InputEvent::Timer, 0, 0, 0, 0, 0);
        EXPECT_TRUE(Enabled("View Log")) << log;
        DeleteFile(log);
    }
}

} // namespace
