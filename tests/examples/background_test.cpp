// The customer list printed by a background process, as the example hands it over without a display: the
// operator logs in, the child logs in through its pipe, prints where the parent would have printed, and
// leaves no step file and no password behind.

#include "customer_file.h"
#include "tests/examples/fixture.h"

#include "appframe/task_manager.h"
#include "base/path.h"
#include "base/preferences.h"
#include "datafile/xio.h"
#include "folders/security.h"
#include "formula/formula.h"
#include "platform/gui/drawing.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/processes.h"
#include "platform/sys/registry.h"
#include "print/device.h"
#include "tests/background/task_manager.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <iterator>
#include <set>

namespace kn::test {
namespace {

using taskfile::Message;
using taskfile::MessageType;
using testing::AllOf;
using testing::AnyOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

constexpr char kOperator[] = "ANN";
constexpr char kPassword[] = "s3cret";
constexpr std::string_view kTemporaryFolder = R"(C:\Program Files\Wendmarrow\temp)";

void AddOperator(const char* id = kOperator, const char* password = kPassword)
{
    OprFile operators;
    SecurityOperator ann(id);
    ann.SetPassword(password);
    ann.SetLevel(AccessLevel::Unrestricted);
    ASSERT_TRUE(operators.Open(OprFile::Update, true));
    ASSERT_TRUE(operators.WriteOperator(ann));
    operators.Close();
}

void AddCustomer(const ex::CustomerFile& customers, const char* code, const char* name, double balance)
{
    xio_init_record(customers, ex::kCustomer);
    for (const auto& [field, text] : {std::pair{"CODE", code}, std::pair{"NAME", name}}) {
        x_value_def value{};
        CopyText(value.alpha, text);
        xio_put_field(customers, 0, customers.Field(field), &value);
    }
    x_value_def amount{.num = balance};
    xio_put_field(customers, 0, customers.Field("BALANCE"), &amount);
    ASSERT_EQ(xio_wr_record(customers, ex::kCustomer, nullptr), Status::Ok);
}

struct Customer {
    const char* code;
    const char* name;
    double balance;
};

// The company's customer file with these customers.
void PutCustomers(std::initializer_list<Customer> list)
{
    xio_initialize();
    SetCurrentDirectory(kCompany);
    {
        const ex::CustomerFile customers;
        ASSERT_TRUE(customers);
        for (const Customer& customer : list)
            AddCustomer(customers, customer.code, customer.name, customer.balance);
    }
    xio_terminate();
    SetCurrentDirectory("C:\\");
}

// The company's customer file, open beside the example's processes, which wait for writes under way in it
// wherever they open or read it.
class CustomerFileBeside {
public:
    CustomerFileBeside()
    {
        xio_initialize();
        xio_open_def open{};
        CopyText(open.path, JoinPath(kCompany, ex::kCustomerFileName));
        status_ = xio_open_file(&open);
        file_ = open.file;
    }
    CustomerFileBeside(const CustomerFileBeside&) = delete;
    CustomerFileBeside& operator=(const CustomerFileBeside&) = delete;
    ~CustomerFileBeside()
    {
        EndWrites();
        xio_terminate();
    }

    short Status() const { return status_; }
    bool StartWrites() { return writing_ = xio_start_writes(file_) == Status::Ok; }
    void EndWrites()
    {
        if (std::exchange(writing_, false))
            xio_end_writes(file_);
    }
    bool OpenElsewhere() const { return xio_file_shared(file_) == 1; }

private:
    short file_ = 0;
    short status_;
    bool writing_ = false;
};

struct Ran {
    int exitCode;
    std::string printed;
    std::string shown;
};

// "customers list OPERATOR", with the password on standard input; no operator for none. `seen` false runs
// it with no display at all, not even one that shows nothing.
Ran HandOverTheList(std::string_view password = kPassword, std::string_view name = kOperator,
                    bool seen = true)
{
    constexpr std::string_view kInput = R"(C:\input.txt)", kPrinted = R"(C:\printed.txt)",
                               kShown = R"(C:\shown.txt)";
    PutFile(kInput, std::string(password) + "\n");
    std::vector<std::string> arguments = {"customers", "list", std::string(name)};
    if (name.empty())
        arguments.pop_back();
    const int code = RunBuiltProgram(arguments, HostPathOf(kShown), [&] {
        if (!std::freopen(HostPathOf(kInput).c_str(), "r", stdin) ||
            !std::freopen(HostPathOf(kPrinted).c_str(), "w", stdout))
            std::exit(126);
        setenv("KNFOLDERS", kCompany, true);
        if (!seen) {
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("QT_QPA_PLATFORM");
        }
    });
    return {code, Contents(kPrinted), Contents(kShown)};
}

// Hands the list over with each process held where the other is out of the way: the parent at the customer
// file, which it opens after its login, until the operator file is held; the child at its login, until
// writes to the customer file are under way again. The parent has handed over by the return, and the writes
// are under way again: until they end, the child waits where it opens the file, after it has told its start.
void HandOverHeldApart(CustomerFileBeside& customers, Ran& parent)
{
    ASSERT_TRUE(customers.StartWrites());
    std::future<Ran> handingOver = std::async(std::launch::async, [] { return HandOverTheList(); });
    ASSERT_TRUE(Eventually([&] { return customers.OpenElsewhere(); })) << "the parent opens the file";
    OprFile operators;
    ASSERT_TRUE(operators.Open(OprFile::Read, true));
    operators.Lock();
    customers.EndWrites();
    parent = handingOver.get();
    ASSERT_EQ(parent.exitCode, 0) << parent.shown;
    ASSERT_TRUE(customers.StartWrites());
    operators.Unlock();
}

// The example installed, with an operator who may print the list, a temporary folder of its own, and the
// company's folder current, as a background list needs them.
void SetUpWithAnOperator()
{
    ASSERT_EQ(RunSetup().first, 0);
    AddOperator();
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "Temporary File Directory",
                 kTemporaryFolder);
    CreateFolders(kTemporaryFolder);
    xio_initialize();
    SetCurrentDirectory(kCompany);
}

TEST(InTheBackground, TheCustomerListIsPrintedByAChildThatLogsInThroughItsPipe)
{
    ASSERT_NO_FATAL_FAILURE(SetUpWithAnOperator());
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    {
        const ex::CustomerFile customers;
        ASSERT_TRUE(customers);
        AddCustomer(customers, "AC1", "Abel Ltd", 123450);
        AddCustomer(customers, "BA2", "Baker", -3450);
    }
    xio_terminate();
    SetCurrentDirectory("C:\\");
    const FakeTaskManager manager;
    CustomerFileBeside customers;
    ASSERT_EQ(customers.Status(), Status::Ok);
    Ran parent;
    ASSERT_NO_FATAL_FAILURE(HandOverHeldApart(customers, parent));
    EXPECT_EQ(parent.printed, HostPathOf(kPrintoutsFolder) + "\n");

    ASSERT_EQ(manager.Next()->Type(), MessageType::TaskStarting);
    const std::optional<Message> started = manager.Next();
    ASSERT_TRUE(started);
    ASSERT_EQ(started->Type(), MessageType::TaskStarted);
    EXPECT_EQ(started->Abbreviation(), "EX");
    const DWORD process = started->ProcessId();
    {
        const std::vector<std::string> arguments = HostTexts(process, "cmdline");
        ASSERT_EQ(arguments.size(), 4u);
        EXPECT_EQ(arguments[1], "background");
        EXPECT_THAT(arguments[2], testing::StartsWith(std::string(kTemporaryFolder) + "\\"))
            << "one argument, blank and all";
        EXPECT_EQ(arguments[3], kOperator);
        EXPECT_THAT(HostTexts(process, "environ"), Not(Contains(HasSubstr(kPassword))));
    }
    customers.EndWrites();

    std::vector<Message> messages;
    while (messages.empty() || messages.back().Type() != MessageType::TaskEnded) {
        const std::optional<Message> message = manager.Next();
        ASSERT_TRUE(message) << "the task manager hears nothing more";
        messages.push_back(*message);
    }
    EXPECT_EQ(messages.front().Type(), MessageType::Progress);
    EXPECT_EQ(messages.front().Text(), "AC1");
    EXPECT_EQ(messages.back().ProcessId(), process);
    EXPECT_EQ(messages.back().Value(), TaskEnd::Normal);

    for (int tries = 0; tries < 6000 && xt_process_active(process); ++tries)
        Sleep(10);
    EXPECT_FALSE(xt_process_active(process));
    EXPECT_THAT(Printout(), IsSupersetOf({"Code Name City Balance", "AC1 Abel Ltd 1,234.50",
                                          "BA2 Baker 34.50-", "Total 1,200.00"}));
    EXPECT_THAT(FindFiles(JoinPath(kTemporaryFolder, "*.*")),
                Not(Contains(testing::Property(&FolderEntry::IsFolder, false))))
        << "the step file is gone";
    EXPECT_THAT(Log(), HasSubstr("Customer List"));
    EXPECT_THAT(Log(), Not(HasSubstr(kPassword)));
}

// The tool bar's first button, Quick Print, in the frame.
constexpr POINT kQuickPrintAt{29, 39};

// Waits for the child's end, as the task manager hears of it (`ended` gets how it ended), and for it to be
// gone.
void AwaitTheEnd(const FakeTaskManager& manager, unsigned short* ended = nullptr)
{
    std::optional<Message> message;
    DWORD process = 0;
    while ((message = manager.Next()) && message->Type() != MessageType::TaskEnded)
        process = message->Type() == MessageType::TaskStarted ? message->ProcessId() : process;
    ASSERT_TRUE(message) << "the task manager hears nothing more";
    if (ended)
        *ended = message->Value();
    EXPECT_TRUE(Eventually([&] { return !xt_process_active(process); }));
}

// Hands the list over and waits for the child's end, which is to be `expected`.
void HandOverAndAwaitTheEnd(const FakeTaskManager& manager, unsigned short expected)
{
    const Ran parent = HandOverTheList();
    ASSERT_EQ(parent.exitCode, 0) << parent.shown;
    unsigned short ended = 0;
    ASSERT_NO_FATAL_FAILURE(AwaitTheEnd(manager, &ended));
    EXPECT_EQ(ended, expected);
}

// The second time the default font is known already, and the list opens no printer before it goes.
TEST(InTheBackground, TheListComesOutAsPrintSetupSaysEveryTime)
{
    ASSERT_EQ(RunSetup().first, 0);
    const Printer pdf = *FindPrinter(kPdfPrinter);
    const xp_printer_id chosen{
        .device = pdf.name,
        .driver = pdf.driver,
        .port = pdf.port,
        .mode = MergeDeviceMode(
            pdf, {.dmOrientation = DMORIENT_LANDSCAPE, .dmPaperLength = 2970, .dmPaperWidth = 2100})};
    xp_write_printer_pref(&chosen);
    const FakeTaskManager manager;

    for (const size_t time : {1u, 2u}) {
        const Ran parent = HandOverTheList("", "");
        ASSERT_EQ(parent.exitCode, 0) << parent.shown;
        AwaitTheEnd(manager);
        const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
        ASSERT_EQ(printed.size(), time);
        for (const FolderEntry& printout : printed) {
            const std::vector<PdfPage> pages = ReadPdf(JoinPath(kPrintoutsFolder, printout.name));
            ASSERT_EQ(pages.size(), 1u);
            // A4 across, in points.
            EXPECT_NEAR(pages[0].width, 842, 1) << printout.name;
            EXPECT_NEAR(pages[0].height, 595, 1) << printout.name;
        }
    }
}

// A terminal types in UTF-8, on the command line and on standard input alike; the child that the list is
// handed to logs in through its pipe with the same password.
TEST(InTheBackground, AnAccentedOperatorLogsInFromTheTerminalAndInTheChild)
{
    ASSERT_EQ(RunSetup().first, 0);
    AddOperator("M\xDCLLER", "Zo\xEB");
    const FakeTaskManager manager;
    const Ran parent = HandOverTheList(ToUtf8("Zo\xEB"), ToUtf8("m\xFCller"));
    ASSERT_EQ(parent.exitCode, 0) << parent.shown;
    AwaitTheEnd(manager);
    EXPECT_THAT(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")), testing::SizeIs(1));
}

// Where no window could be seen the password still comes from standard input, and the list is printed.
TEST(InTheBackground, WithoutADisplayTheOperatorsPasswordOnStandardInputPrintsTheList)
{
    ASSERT_EQ(RunSetup().first, 0);
    AddOperator();
    const FakeTaskManager manager;
    const Ran parent = HandOverTheList(kPassword, kOperator, false);
    ASSERT_EQ(parent.exitCode, 0) << parent.shown;
    AwaitTheEnd(manager);
    EXPECT_THAT(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")), testing::SizeIs(1));
}

TEST(InTheBackground, NothingIsHandedOverForAWrongPassword)
{
    ASSERT_EQ(RunSetup().first, 0);
    AddOperator();
    const Ran parent = HandOverTheList("guess");
    EXPECT_EQ(parent.exitCode, 1);
    EXPECT_THAT(parent.shown, HasSubstr("wrong password"));
    EXPECT_EQ(parent.printed, "");
    EXPECT_THAT(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")), IsEmpty());

    // The program says how it is run, or how the script that runs it for its user is.
    for (auto [script, command] : {std::pair{"", "customers list"}, {"./dev run", "./dev run"}}) {
        if (*script)
            SetEnvironmentVariable("EX_LIST_COMMAND", script);
        const Ran unnamed = HandOverTheList(kPassword, "");
        SetEnvironmentVariable("EX_LIST_COMMAND", std::nullopt);
        EXPECT_EQ(unnamed.exitCode, 1);
        EXPECT_EQ(unnamed.shown, "The company has operators: name one, as in \"" + std::string(command) +
                                     " OPERATOR\", and give the password on standard input.\n");
    }
}

// The program started where no window can be seen, its standard error in `shown`. It ends within half a
// minute all the same, as one that waits for a user would not.
int RunWithNoDisplay(std::vector<std::string> arguments, std::string_view shown)
{
    constexpr unsigned kSecondsToEnd = 30;
    return RunBuiltProgram(std::move(arguments), HostPathOf(shown), [] {
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        setenv("KNFOLDERS", kCompany, true);
        // Kept across the program's start.
        alarm(kSecondsToEnd);
    });
}

// Only a background command runs without a display; a frame opened there could be neither seen nor
// closed.
TEST(InTheBackground, WithoutADisplayTheProgramSaysItNeedsOneAndEnds)
{
    ASSERT_EQ(RunSetup().first, 0);
    constexpr std::string_view kShown = R"(C:\shown.txt)";
    const int code = RunWithNoDisplay({"customers"}, kShown);
    EXPECT_EQ(code, 1);
    EXPECT_THAT(Contents(kShown), AllOf(HasSubstr("needs a display"), HasSubstr("DISPLAY or WAYLAND_DISPLAY"),
                                        HasSubstr("background command needs none")));
    EXPECT_THAT(Log(), Not(HasSubstr("Start Customers")));
}

// A question that only a window could ask, such as which of a type's files to open, is not waited for where
// no window can be seen: the command line says what was asked and ends without printing.
TEST(InTheBackground, WithoutADisplayAQuestionForAFileEndsTheCommand)
{
    ASSERT_EQ(RunSetup().first, 0);
    const std::string catalogue(knPath::Miscellaneous("kn.nam"));
    std::string lines = Contents(catalogue);
    const size_t line = lines.find("exc Customers Standard ");
    ASSERT_NE(line, std::string::npos);
    lines.insert(line + std::strlen("exc Customers Standard "), "Archive ");
    PutFile(catalogue, lines);
    constexpr std::string_view kShown = R"(C:\shown.txt)";
    const int code = RunWithNoDisplay({"customers", "list"}, kShown);
    EXPECT_EQ(code, 1);
    EXPECT_THAT(Contents(kShown), AllOf(HasSubstr("Which EX Customers file?"), HasSubstr("needs a display"),
                                        HasSubstr("DISPLAY or WAYLAND_DISPLAY")));
}

// A customer file cut short, as by an interrupted copy, still opens: the background process logs the
// damage where its reading stops, prints no total, and the list ends unsuccessful.
TEST(InTheBackground, AListOfAFileCutShortEndsUnsuccessfulAndLogsTheDamage)
{
    ASSERT_NO_FATAL_FAILURE(SetUpWithAnOperator());
    {
        const ex::CustomerFile customers;
        ASSERT_TRUE(customers);
        for (int number = 1; number <= 200; ++number)
            AddCustomer(customers, Format("C%04d", number).c_str(), "Customer", 100);
    }
    xio_terminate();
    SetCurrentDirectory("C:\\");
    const std::string path = JoinPath(kCompany, ex::kCustomerFileName);
    const std::string whole = Contents(path);
    PutFile(path, whole.substr(0, whole.size() / 2));
    const FakeTaskManager manager;

    ASSERT_NO_FATAL_FAILURE(HandOverAndAwaitTheEnd(manager, TaskEnd::Unsuccessful));
    EXPECT_THAT(Log(), HasSubstr("Corrupt data"));
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    for (const auto& page : ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name)))
        EXPECT_THAT(Lines(page), Not(Contains(HasSubstr("Total"))));
}

// A list stopped from the task manager ends as terminated, and its log says that alone: the program's
// closing work closes the customer file that the run still holds, which is then not closed again.
TEST(InTheBackground, AListStoppedFromTheTaskManagerLogsItsEndAndNoFault)
{
    ASSERT_NO_FATAL_FAILURE(SetUpWithAnOperator());
    {
        const ex::CustomerFile customers;
        ASSERT_TRUE(customers);
        AddCustomer(customers, "AC1", "Abel Ltd", 100);
    }
    xio_terminate();
    SetCurrentDirectory("C:\\");
    const FakeTaskManager manager;
    // The child waits where it opens the customer file, so that it starts the list after the request.
    CustomerFileBeside customers;
    Ran parent;
    ASSERT_NO_FATAL_FAILURE(HandOverHeldApart(customers, parent));

    ASSERT_EQ(manager.Next()->Type(), MessageType::TaskStarting);
    const DWORD process = manager.Next()->ProcessId();
    const HANDLE stop = CreateMutex(Format("KNKILL%lu.SEM", static_cast<unsigned long>(process)));
    customers.EndWrites();
    std::optional<Message> message;
    while ((message = manager.Next()) && message->Type() != MessageType::TaskEnded) {
    }
    ASSERT_TRUE(message) << "the task manager hears nothing more";
    EXPECT_EQ(message->Value(), TaskEnd::Terminated);
    EXPECT_TRUE(Eventually([&] { return !xt_process_active(process); }));
    CloseHandle(stop);
    EXPECT_THAT(Log(), HasSubstr("Terminated"));
    EXPECT_THAT(Log(), Not(AnyOf(HasSubstr("Aborted"), HasSubstr("The data file is not open"))));
}

// A list that cannot be handed over fails, and says so after the reason.
TEST(InTheBackground, AListWhoseFileCannotBeOpenedFails)
{
    ASSERT_EQ(RunSetup().first, 0);
    PutFile(JoinPath(kCompany, ex::kCustomerFileName), "not a data file");
    const Ran parent = HandOverTheList(kPassword, "");
    EXPECT_EQ(parent.exitCode, 1);
    EXPECT_THAT(parent.shown, testing::EndsWith("The customer list was not printed.\n"));
    EXPECT_EQ(parent.printed, "");
}

// So does one whose background process cannot be started: here its step file cannot be written, in a
// folder where no one makes files.
TEST(InTheBackground, AListWhoseProcessCannotBeStartedFails)
{
    ASSERT_EQ(RunSetup().first, 0);
    std::filesystem::create_directory_symlink("/proc", HostPathOf(kTemporaryFolder));
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "Temporary File Directory",
                 kTemporaryFolder);
    const Ran parent = HandOverTheList("", "");
    EXPECT_EQ(parent.exitCode, 1);
    EXPECT_THAT(parent.shown, testing::HasSubstr("Cannot create temporary file"));
    EXPECT_THAT(parent.shown, testing::EndsWith("The customer list was not printed.\n"));
    EXPECT_EQ(parent.printed, "");
}

// Guessing costs time and leaves a trace: each wrong password is logged with the operator, the program and
// the station, never with the password, and is answered no sooner than a second later.
TEST(InTheBackground, EveryWrongPasswordIsLoggedAndAnsweredAfterAPause)
{
    ASSERT_EQ(RunSetup().first, 0);
    AddOperator();
    const std::string station = WNetGetUser().substr(0, 10);
    const std::string log(knPath::Miscellaneous("kn.log"));
    const std::vector<std::string> guesses = {"guess1", "S3CRET", "s3cret "};
    for (size_t tried = 1; const std::string& guess : guesses) {
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(HandOverTheList(guess).exitCode, 1) << guess;
        EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << guess;
        std::vector<std::string> refusals;
        const std::string contents = Contents(log);
        for (std::string_view line : Split(contents, '\n'))
            if (line.find("Login failed") != line.npos)
                refusals.emplace_back(line);
        ASSERT_EQ(refusals.size(), tried++) << guess;
        EXPECT_THAT(refusals.back(),
                    testing::AllOf(HasSubstr(station), HasSubstr("EX"), HasSubstr(kOperator)));
        EXPECT_THAT(Contents(log), Not(HasSubstr(guess))) << "a password in the log";
    }
    EXPECT_EQ(HandOverTheList().exitCode, 0) << "the right one still counts";
}

// From the hub's frame, the list's "Print Selection" for a run in the background, as the list offers.
void OpenTheListInTheBackground(const Desktop& desktop)
{
    desktop.AwaitActive("Customers - Acme Trading");
    desktop.Press({"alt+r", "l"});
    desktop.AwaitActive("Customer List");
    desktop.Press({"F2"});
    desktop.AwaitActive("Print Selection");
}

// From the hub's window to the background: the foreground prints nothing, its background process the list.
TEST(InTheBackground, TheListStartedInTheHubIsPrintedByTheBackgroundProcess)
{
    ASSERT_EQ(RunSetup().first, 0);
    ASSERT_NO_FATAL_FAILURE(PutCustomers({{"AC1", "Abel Ltd", 123450}, {"BA2", "Baker", -3450}}));
    const FakeTaskManager manager;
    const Desktop desktop;
    Child example = StartExample();
    OpenTheListInTheBackground(desktop);
    desktop.Press({"F2"});
    desktop.AwaitActive("Customers - Acme Trading");
    AwaitTheEnd(manager);
    EXPECT_THAT(Printout(), IsSupersetOf({"Code Name City Balance", "AC1 Abel Ltd 1,234.50",
                                          "BA2 Baker 34.50-", "Total 1,200.00"}));
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(example), 0);
}

// The range and the condition chosen in the hub's windows go with the list to its background process.
TEST(InTheBackground, TheBackgroundProcessPrintsTheCustomersChosenInTheHub)
{
    ASSERT_EQ(RunSetup().first, 0);
    ASSERT_NO_FATAL_FAILURE(PutCustomers({{"AC1", "Abel Ltd", 123450},
                                          {"BA2", "Baker", -3450},
                                          {"CU3", "Curtis", 9900},
                                          {"ZE9", "Zed", 7700}}));
    const FakeTaskManager manager;
    const Desktop desktop;
    Child example = StartExample();
    OpenTheListInTheBackground(desktop);
    desktop.Press({"alt+r"}); // from AC1 to CU3
    desktop.AwaitActive("Range Selection");
    desktop.Press({"F5", "Down", "Down", "F5", "F2"});
    desktop.AwaitActive("Print Selection");
    ChooseBalanceAboveZero(desktop);
    desktop.Press({"F2"});
    desktop.AwaitActive("Customers - Acme Trading");
    AwaitTheEnd(manager);
    const std::vector<std::string> printed = Printout();
    EXPECT_THAT(printed, IsSupersetOf({"AC1 Abel Ltd 1,234.50", "CU3 Curtis 99.00", "Total 1,333.50"}))
        << Log();
    for (const std::string& line : printed)
        EXPECT_THAT(line, Not(testing::AnyOf(HasSubstr("BA2"), HasSubstr("ZE9"))));
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(example), 0);
}

} // namespace
} // namespace kn::test

namespace kn::test {
namespace {

// Print in the preview asks for the printer, and hands the list that the preview shows to a background
// process; Quick Print, the tool bar's printer, asks nothing and hands it over again.
TEST(InTheBackground, PrintInThePreviewHandsTheListToABackgroundProcess)
{
    ASSERT_EQ(RunSetup().first, 0);
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "Temporary File Directory",
                 kTemporaryFolder);
    CreateFolders(kTemporaryFolder);
    ASSERT_NO_FATAL_FAILURE(PutCustomers({{"AC1", "Abel Ltd", 123450}, {"BA2", "Baker", -3450}}));
    const FakeTaskManager manager;
    const Desktop desktop;
    Child example = StartExample();
    const std::string frame = desktop.AwaitActive("Customers - Acme Trading");
    desktop.Press({"alt+r", "l"});
    desktop.AwaitActive("Customer List");
    desktop.Press({"F2"});
    desktop.AwaitActive("Print Selection");
    desktop.Press({"alt+v"});
    // The preview is a document window of the frame: its page file tells that it is there.
    for (int tries = 0; tries < 3000 && FindFiles(JoinPath(kTemporaryFolder, "*.*")).size() < 3; ++tries)
        Sleep(10);
    desktop.AwaitActive("Customers - Acme Trading");
    desktop.Press({"ctrl+p"});
    desktop.AwaitActive("Print - Customer List");
    desktop.Press({"F2"});
    desktop.AwaitActive("Customers - Acme Trading");
    AwaitTheEnd(manager);
    EXPECT_THAT(Printout(), IsSupersetOf({"Code Name City Balance", "AC1 Abel Ltd 1,234.50",
                                          "BA2 Baker 34.50-", "Total 1,200.00"}))
        << Log();
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    DeleteFile(JoinPath(kPrintoutsFolder, printed[0].name));

    desktop.Click(frame, kQuickPrintAt.x, kQuickPrintAt.y);
    AwaitTheEnd(manager);
    EXPECT_THAT(Printout(), IsSupersetOf({"AC1 Abel Ltd 1,234.50", "BA2 Baker 34.50-", "Total 1,200.00"}))
        << Log();
    // Quick Print tells in a box of the application's that the list went to the background.
    std::string box = desktop.AwaitActive("Customers");
    for (int tries = 0; tries < 3000 && box == frame; ++tries, Sleep(10))
        box = desktop.AwaitActive("Customers");
    EXPECT_NE(box, frame);
    desktop.Press({"Return"});
    desktop.Press({"alt+c"});
    desktop.AwaitActive("Print Selection"); // the list keeps its hub for another printout
    desktop.Press({"Escape"});
    desktop.AwaitActive("Customers - Acme Trading");
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(example), 0);
}

std::set<std::string> FilesOfTheCompany()
{
    std::set<std::string> names;
    for (const FolderEntry& entry : FindFiles(JoinPath(kCompany, "*.*")))
        names.insert(entry.name);
    return names;
}

// A macro with the list as its step, recorded from the frame's menus, runs in the example's own program;
// given up afterwards, it leaves no file of its own behind.
// The copy of a macro that a program is handed is its own from its start: its steps may hold the passwords
// of data files, and nobody else will delete it.
TEST(InTheBackground, AProgramThatEndsInItsStartUpLeavesNoCopyOfTheMacroItWasToPlay)
{
    ASSERT_EQ(RunSetup().first, 0);
    constexpr std::string_view kCopy = R"(C:\Acme\copy.mac)";
    PutFile(kCopy, "the steps");
    PutFile(JoinPath(kSystemFolder, R"(screen\EX.scr)"), std::string(141, '?'));
    EXPECT_NE(RunBuiltProgram({"customers", "macro", R"(C:\Acme\Month.mac)", std::string(kCopy), "0"},
                              HostPathOf(R"(C:\shown.txt)")),
              0);
    EXPECT_THAT(Log(), HasSubstr("A screen file does not belong to this version"));
    EXPECT_FALSE(FileExists(kCopy));
}

TEST(InTheBackground, AMacroRecordedInTheExampleRunsThereAndADiscardedOneLeavesNoFile)
{
    ASSERT_EQ(RunSetup().first, 0);
    ASSERT_NO_FATAL_FAILURE(PutCustomers({{"AC1", "Abel Ltd", 123450}}));
    const std::set<std::string> before = FilesOfTheCompany();
    const FakeTaskManager manager;
    const Desktop desktop;
    Child example = StartExample();
    const std::string frame = desktop.AwaitActive("Customers - Acme Trading");
    // Once the list has been shown, the menus are all there.
    desktop.Press({"alt+r", "l"});
    desktop.AwaitActive("Customer List");
    desktop.Press({"Escape"});
    desktop.AwaitActive("Customers - Acme Trading");

    desktop.Press({"alt+t", "m"}); // Macros
    // The window opens where its start is logged, and what is pressed after reaches it: a click that came
    // before would open the menu that the new window closes.
    ASSERT_TRUE(Eventually([] {
        return std::ranges::any_of(Split(Log(), '\n'), [](std::string_view line) {
            return line.find(" Macros ") != line.npos && line.find(" Start") != line.npos;
        });
    }));
    desktop.Press({"alt+a"});     // Add Step
    desktop.Click(frame, 181, 9); // Reports: Alt+R would be the macros window's Run
    desktop.Press({"l"});
    desktop.AwaitActive("Print Selection");
    desktop.Press({"F2"});
    desktop.AwaitActive("Macro Step");
    desktop.Press({"F2"});
    desktop.AwaitActive("Customers - Acme Trading");
    desktop.Press({"alt+r"}); // Run
    desktop.AwaitActive("Customers", Desktop::Match::Whole);
    ShootActiveWindow("macro-started");
    desktop.Press({"Return"});
    AwaitTheEnd(manager);
    EXPECT_THAT(Printout(),
                IsSupersetOf({"Code Name City Balance", "AC1 Abel Ltd 1,234.50", "Total 1,234.50"}))
        << Log();

    desktop.AwaitActive("Customers - Acme Trading");
    desktop.Press({"Escape"}); // Close, and do not save the macro
    desktop.AwaitActive("Customers", Desktop::Match::Whole);
    desktop.Press({"n"});
    desktop.AwaitActive("Customers - Acme Trading");
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(example), 0);
    // The run's log stays for the user to read.
    std::set<std::string> left;
    std::ranges::set_difference(FilesOfTheCompany(), before, std::inserter(left, left.end()));
    EXPECT_THAT(left, testing::ElementsAre("Untitled.log"));
}

} // namespace
} // namespace kn::test

namespace kn::test {
namespace {

// The end that the task manager hears of the next task, with the lines of each page of the one printout.
struct Ending {
    unsigned short value;
    std::vector<std::vector<std::string>> pages;
};

void AddCustomers(int count)
{
    ASSERT_NO_FATAL_FAILURE(SetUpWithAnOperator());
    {
        const ex::CustomerFile customers;
        ASSERT_TRUE(customers);
        for (int number = 1; number <= count; ++number)
            AddCustomer(customers, Format("C%04d", number).c_str(), "Customer", 100);
    }
    xio_terminate();
    SetCurrentDirectory("C:\\");
}

// Two lists of a new company handed over at once both define the total, and each prints it.
TEST(InTheBackground, TwoListsAtOnceEachPrintTheirTotal)
{
    ASSERT_NO_FATAL_FAILURE(AddCustomers(150));
    // Each hands its list over from a process of its own, made before the task manager is there, so that
    // neither shares its mailslot; both go once it is.
    const Event go;
    const auto handOver = [&] {
        go.Wait();
        return HandOverTheList().exitCode;
    };
    Child first(handOver), second(handOver);
    const FakeTaskManager manager;
    go.Set();
    go.Set();
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);
    std::set<DWORD> started, ended;
    while (ended.size() < 2) {
        const std::optional<Message> message = manager.Next();
        ASSERT_TRUE(message) << "the task manager hears nothing more";
        if (message->Type() == MessageType::TaskStarted)
            started.insert(message->ProcessId());
        if (message->Type() == MessageType::TaskEnded) {
            ended.insert(message->ProcessId());
            EXPECT_EQ(message->Value(), TaskEnd::Normal);
        }
    }
    EXPECT_EQ(started, ended);
    for (const DWORD process : ended)
        EXPECT_TRUE(Eventually([&] { return !xt_process_active(process); }));
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 2u);
    for (const FolderEntry& printout : printed) {
        const std::vector<PdfPage> pages = ReadPdf(JoinPath(kPrintoutsFolder, printout.name));
        ASSERT_EQ(pages.size(), 3u) << printout.name;
        EXPECT_THAT(Lines(pages.back()), Contains("Total 150.00")) << printout.name;
    }
}

// A formula file that another program keeps to itself keeps the total out of the list: the list says so,
// and ends unsuccessful.
TEST(InTheBackground, AListWhoseTotalCannotBeHadSaysWhyAndFails)
{
    ASSERT_NO_FATAL_FAILURE(AddCustomers(2));
    const HANDLE formulas = xf_open_formula_file("EX", kReadWrite, kShareNone, OPEN_ALWAYS);
    ASSERT_NE(formulas, INVALID_HANDLE_VALUE);
    const FakeTaskManager manager;
    ASSERT_NO_FATAL_FAILURE(HandOverAndAwaitTheEnd(manager, TaskEnd::Unsuccessful));
    CloseHandle(formulas);
    EXPECT_THAT(Log(), HasSubstr("Formula file"));
    EXPECT_THAT(Printout(), AllOf(Contains("C0002 Customer 1.00"), Not(Contains(HasSubstr("Total")))));
}

} // namespace
} // namespace kn::test

namespace kn::test {
namespace {

// The company's folder moved away after the list was handed over, before its process came to it: the list
// ends unsuccessful, and its log tells why.
TEST(InTheBackground, AListWhoseCompanyWentMeanwhileSaysWhyItFailed)
{
    ASSERT_NO_FATAL_FAILURE(AddCustomers(2));
    const FakeTaskManager manager;
    OprFile operators;
    {
        // The parent passes the customer file; its child then waits at its login for the operator file.
        CustomerFileBeside customers;
        ASSERT_TRUE(customers.StartWrites());
        std::future<Ran> handingOver = std::async(std::launch::async, [] { return HandOverTheList(); });
        ASSERT_TRUE(Eventually([&] { return customers.OpenElsewhere(); })) << "the parent opens the file";
        ASSERT_TRUE(operators.Open(OprFile::Read, true));
        operators.Lock();
        customers.EndWrites();
        const Ran parent = handingOver.get();
        ASSERT_EQ(parent.exitCode, 0) << parent.shown;
    }
    ASSERT_TRUE(MoveFile(kCompany, R"(C:\Acme Old)"));
    operators.Unlock();
    operators.Close();
    std::optional<Message> message;
    while ((message = manager.Next()) && message->Type() != MessageType::TaskEnded) {
    }
    ASSERT_TRUE(message) << "the task manager hears nothing more";
    EXPECT_EQ(message->Value(), TaskEnd::Unsuccessful);
    EXPECT_TRUE(Eventually([&] { return !xt_process_active(message->ProcessId()); }));
    EXPECT_THAT(Log(), HasSubstr("not found"));
    EXPECT_FALSE(FolderExists(kCompany)) << "no empty company in its place";
    EXPECT_THAT(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")), IsEmpty());
}

} // namespace
} // namespace kn::test
