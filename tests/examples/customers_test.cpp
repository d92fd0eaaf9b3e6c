// The example as a user meets it: set up once, customers typed in, found and changed, and their list printed.

#include "commands.h"
#include "customer_file.h"
#include "customers_app.h"
#include "tests/examples/fixture.h"

#include "base/path.h"
#include "base/preferences.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "dialogs/internal/file_info.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/field_table.h"
#include "folders/security.h"
#include "platform/gui/classes.h"
#include "platform/gui/drawing.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/registry.h"
#include "print/fonts.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"
#include "tests/support/application.h"
#include "tests/support/field_definition.h"
#include "tests/support/photograph.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <sys/stat.h>

namespace kn::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

std::string System(std::string_view name)
{
    return JoinPath(kSystemFolder, name);
}

TEST(SetUp, MakesTheInstallationOnceAndKeepsWhatIsThere)
{
    umask(022);
    EXPECT_EQ(RunSetup(), std::pair(0, std::string(kCompany) + "\n"));
    // The books and their PDFs are the company's, whatever the umask.
    for (const std::string_view folder : {std::string_view(kCompany), kPrintoutsFolder})
        EXPECT_EQ(ModeOf(folder), kCompanyFolderMode) << folder;
    for (const char* file : {R"(screen\EX.scr)", R"(screen\KN.scr)", R"(misc\kn.err)", R"(dict\exc.dct)"})
        EXPECT_TRUE(FileExists(System(file))) << file;
    OprFile operators;
    ASSERT_TRUE(operators.Open(OprFile::Read, true));
    EXPECT_EQ(operators.OperatorCount(), 0);
    operators.Close();
    EXPECT_EQ(Contents(System(R"(misc\kn.apl)")), "EX Customers\n");
    // Listed as New Data Folder lists a folder, so that Open Data Folder offers it beside those made later.
    EXPECT_EQ(Contents(System(R"(misc\kn.dir)")), "\\Acme\r\n");
    char name[34] = {};
    ASSERT_TRUE(xc_get_company_name(kControlFile, name));
    EXPECT_STREQ(name, "Acme Trading");
    // Printouts looks for print files where the PDFs go; the customer file lies in the folder that is open.
    SetCurrentDirectory(kCompany);
    xc_cls_control_file(xc_open_control_file(ControlFileMode::Read));
    for (auto [kind, folder] : {std::pair{"exc", ""}, {"PRN", R"(C:\Printouts\)"}}) {
        xc_file_def location{};
        CopyText(location.kind, kind);
        EXPECT_EQ(xc_get_file_control_def(&location), *folder != 0) << kind;
        EXPECT_STREQ(location.directory, folder) << kind;
    }
    EXPECT_TRUE(FileExists(R"(C:\Acme\STANDARD.EXC)"));
    EXPECT_TRUE(FolderExists(kPrintoutsFolder));
    SetCurrentDirectory("C:\\");

    PutFile(System(R"(security\kn.opr)"), "operators");
    PutFile(System(R"(misc\kn.apl)"), "UJ Issues\r\nEX Customers, as renamed\r\n");
    SetCurrentDirectory(kCompany);
    const short control = xc_open_control_file(ControlFileMode::Write);
    const xc_control_def renamed{"Acme and Sons"};
    xc_put_control_def(&renamed);
    ASSERT_TRUE(xc_wr_control_file(control));
    xc_cls_control_file(control);
    SetCurrentDirectory("C:\\");

    EXPECT_EQ(RunSetup().first, 0);
    EXPECT_EQ(Contents(System(R"(security\kn.opr)")), "operators");
    EXPECT_EQ(Contents(System(R"(misc\kn.apl)")), "UJ Issues\r\nEX Customers, as renamed\r\n");
    EXPECT_EQ(Contents(System(R"(misc\kn.dir)")), "\\Acme\r\n");
    ASSERT_TRUE(xc_get_company_name(kControlFile, name));
    EXPECT_STREQ(name, "Acme and Sons");
}

// Earlier set-ups pinned the customer file to the company folder, which New Data Folder would carry over to
// the next company: set-up takes that entry away, and keeps one that names another folder.
TEST(SetUp, LeavesTheCustomerFileToTheOpenFolderUnlessAnotherWasChosen)
{
    struct Case {
        const char* stored;
        const char* kept;
        const char* folder; // where the example looks for the file
    };
    for (const auto& [stored, kept, folder] :
         {Case{R"(C:\Acme\)", "", R"(C:\ACME\)"},
          {R"(c:\ACME)", "", R"(C:\ACME\)"},
          {R"(C:\Acme\Books\)", R"(C:\Acme\Books\)", R"(C:\ACME\BOOKS\)"}}) {
        ASSERT_EQ(RunSetup().first, 0);
        SetCurrentDirectory(kCompany);
        const short control = xc_open_control_file(ControlFileMode::Write);
        xc_file_def location{.kind = "exc"};
        CopyText(location.directory, stored);
        xc_put_file_control_def(&location);
        ASSERT_TRUE(xc_wr_control_file(control));
        xc_cls_control_file(control);
        const std::string customers = Contents(R"(C:\Acme\STANDARD.EXC)");

        EXPECT_EQ(RunSetup().first, 0) << stored;
        xc_cls_control_file(xc_open_control_file(ControlFileMode::Read));
        xc_file_def found{.kind = "exc"};
        EXPECT_EQ(xc_get_file_control_def(&found), *kept != 0) << stored;
        EXPECT_STREQ(found.directory, kept) << stored;
        EXPECT_EQ(knafFileInfo(ex::kCustomerFileType).Directory(), folder) << stored;
        EXPECT_EQ(Contents(R"(C:\Acme\STANDARD.EXC)"), customers) << stored;
        SetCurrentDirectory("C:\\");
    }
}

// A missing operator file where there were operators must not switch security off: the set-up makes one only
// where there has never been any.
TEST(SetUp, MakesNoOperatorFileWhereTracesOfOperatorsAreLeft)
{
    ASSERT_EQ(RunSetup().first, 0);
    const std::string operators = System(R"(security\kn.opr)");
    for (const auto& [trace, told] : {std::pair{R"(security\EX.sec)", "EX.sec holds rights of its operators"},
                                      {R"(security\knopr.old)", R"(security\knopr.old is a backup of it)"}}) {
        PutFile(System(trace), "what the operators had");
        ASSERT_TRUE(DeleteFile(operators));
        constexpr std::string_view kShown = R"(C:\shown.txt)";
        EXPECT_EQ(RunBuiltProgram({"customers-setup"}, HostPathOf(kShown)), 1) << trace;
        EXPECT_FALSE(FileExists(operators)) << trace;
        EXPECT_THAT(
            Contents(kShown),
            AllOf(HasSubstr(R"(the operator file C:\Program Files\Wendmarrow\security\kn.opr is missing)"),
                  HasSubstr(told)))
            << trace;

        ASSERT_TRUE(DeleteFile(System(trace)));
        EXPECT_EQ(RunSetup().first, 0) << trace;
        EXPECT_TRUE(FileExists(operators)) << trace;
    }
}

// A company of the installation whose folder, control file or customer file went between runs is not made
// again: an empty one in its place would be taken for the books that were there, also once a search has
// listed the folder where they lie now. Set-up or the example says that it is missing.
TEST(SetUp, MakesNoEmptyCompanyWhereOneWasBefore)
{
    constexpr char kMoved[] = R"(C:\Acme Old)";
    constexpr char kCustomers[] = R"(C:\Acme\STANDARD.EXC)";
    const std::string list = System(R"(misc\kn.dir)");
    struct Case {
        const char* gone;
        std::function<void()> take;
    };
    for (const auto& [gone, take] : {Case{"folder", [&] { ASSERT_TRUE(MoveFile(kCompany, kMoved)); }},
                                     {"folder, listed anew",
                                      [&] {
                                          ASSERT_TRUE(MoveFile(kCompany, kMoved));
                                          PutFile(list, "\\Acme Old\r\n");
                                      }},
                                     {"control file", [] { ASSERT_TRUE(DeleteFile(kControlFile)); }},
                                     {"customer file", [&] { ASSERT_TRUE(DeleteFile(kCustomers)); }}}) {
        ASSERT_EQ(RunSetup().first, 0) << gone;
        take();
        const std::string listed = Contents(list);
        // What is left, which set-up keeps as it is, and makes nothing of what went.
        std::map<std::string_view, std::optional<std::string>> left;
        for (const std::string_view file : {std::string_view(kControlFile), std::string_view(kCustomers)})
            left[file] = FileExists(file) ? std::optional(Contents(file)) : std::nullopt;
        const bool folderLeft = FolderExists(kCompany);

        constexpr std::string_view kShown = R"(C:\shown.txt)";
        EXPECT_EQ(RunBuiltProgram({"customers-setup"}, HostPathOf(kShown)), 0) << gone;
        EXPECT_EQ(FolderExists(kCompany), folderLeft) << gone;
        for (const auto& [file, contents] : left) {
            EXPECT_EQ(FileExists(file), contents.has_value()) << gone << ": " << file;
            EXPECT_TRUE(!contents || !FileExists(file) || Contents(file) == *contents)
                << gone << ": " << file;
        }
        EXPECT_EQ(Contents(list), listed) << gone;
        if (!left[kControlFile]) {
            EXPECT_THAT(Contents(kShown), HasSubstr(R"(C:\Acme has no kn.ctl)")) << gone;
        }

        // The next case starts from a system that has never had the company.
        std::error_code removed;
        for (const char* folder : {kCompany, kMoved})
            std::filesystem::remove_all(HostPathOf(folder), removed);
        ASSERT_TRUE(DeleteFile(list));
    }
}

// The company's control file is made last: a set-up that could not make it is finished by the next one.
TEST(SetUp, ASetUpCutShortIsFinishedByTheNext)
{
    ASSERT_TRUE(CreateFolders(kControlFile));
    EXPECT_EQ(RunSetup().first, 1);
    ASSERT_TRUE(RemoveDirectory(kControlFile));

    EXPECT_EQ(RunSetup(), std::pair(0, std::string(kCompany) + "\n"));
    char name[34] = {};
    ASSERT_TRUE(xc_get_company_name(kControlFile, name));
    EXPECT_STREQ(name, "Acme Trading");
    EXPECT_TRUE(FileExists(R"(C:\Acme\STANDARD.EXC)"));
    EXPECT_EQ(Contents(System(R"(misc\kn.dir)")), "\\Acme\r\n");
}

// A folder list that is there but cannot be read does not say that the installation never had companies:
// set-up stops rather than make an empty company where one was.
TEST(SetUp, AFolderListThatCannotBeReadStopsIt)
{
    ASSERT_EQ(RunSetup().first, 0);
    ASSERT_TRUE(MoveFile(kCompany, R"(C:\Acme Old)"));
    const std::string list = System(R"(misc\kn.dir)");
    ASSERT_TRUE(DeleteFile(list));
    ASSERT_TRUE(CreateFolders(list)); // read as a file, it fails

    constexpr std::string_view kShown = R"(C:\shown.txt)";
    EXPECT_EQ(RunBuiltProgram({"customers-setup"}, HostPathOf(kShown)), 1);
    EXPECT_FALSE(FolderExists(kCompany));
    EXPECT_THAT(Contents(kShown), HasSubstr(R"(cannot read C:\Program Files\Wendmarrow\misc\kn.dir)"));
    ASSERT_TRUE(RemoveDirectory(list));
}

// The disk fills while the example is entered in a catalogue that lists many other fields.
TEST(SetUp, ACatalogueThatCannotBeWrittenWholeKeepsItsLines)
{
    ASSERT_EQ(RunSetup().first, 0);
    std::string fields;
    for (int number = 100; number < 400; ++number)
        fields += Format("%3d    field %-9d A   12  8   U\r\n", number, number);
    PutFile(System(R"(misc\kn.fld)"), fields);
    constexpr rlim_t kRoomLeft = 4096;
    ASSERT_GT(fields.size(), kRoomLeft);

    EXPECT_EQ(RunSetup(kRoomLeft).first, 1);
    EXPECT_TRUE(Contents(System(R"(misc\kn.fld)")) == fields);
}

// The field table is read up to its first empty line, which an edit may have left at its end.
TEST(SetUp, TheCustomerCodesLineIsEnteredWhereTheFieldTableIsRead)
{
    const std::string before = " 20 GL Region          N M 10  4     Y Y Y Y\r\n";
    for (const std::string_view ending : {"", "\r\n", "\r\n\r\n"}) {
        PutFile(System(R"(misc\kn.fld)"), before + std::string(ending));
        ASSERT_EQ(RunSetup().first, 0) << ending.size();
        x_free_knfield_table();
        x_load_knfield_table();
        for (const short number : {20, 40}) {
            knfield_def field{};
            x_get_knfield(number, &field);
            EXPECT_EQ(field.number, number) << ending.size();
        }
        const std::string after = Contents(System(R"(misc\kn.fld)"));
        EXPECT_TRUE(after.starts_with(before) && after.ends_with(ending)) << after;
    }
    x_free_knfield_table();
}

TEST(SetUp, KeepsARegisteredSystemFolder)
{
    constexpr char kElsewhere[] = R"(D:\Shared\Wendmarrow)";
    AddDrive('D');
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory", kElsewhere);
    EXPECT_EQ(RunSetup().first, 0);
    EXPECT_TRUE(FileExists(JoinPath(kElsewhere, R"(screen\EX.scr)")));
    EXPECT_FALSE(FolderExists(kSystemFolder));
}

// A set-up that brings a newer dictionary keeps the custom fields that the company added to the one it
// replaces, as Custom Fields adds them to the installed dictionary.
TEST(SetUp, ANewerDictionaryKeepsTheCustomFieldsOfTheOneItReplaces)
{
    ASSERT_EQ(RunSetup().first, 0);
    const std::string installed = System(R"(dict\exc.dct)");
    const auto fieldIsThere = [] {
        xio_open_dict_def open{.read_only = 1};
        CopyText(open.path, "exc");
        EXPECT_EQ(xio_open_dictionary(&open), Status::Ok);
        const bool found = xio_num(open.file, OwnerKind::Record, 2, "CREGION") != 0;
        knio_cls_file(open.file);
        return found;
    };
    {
        xio_open_dict_def open{};
        CopyText(open.path, "exc");
        ASSERT_EQ(xio_open_dictionary(&open), Status::Ok);
        xio_fld_def region = AlphaRecordField("CREGION", "Region", 8, 2);
        mark::UserDefined(region) = 1;
        ASSERT_EQ(knio_add_field(open.file, &region), Status::Ok);
        ASSERT_EQ(knio_cls_file(open.file), Status::Ok);
    }
    ASSERT_TRUE(fieldIsThere());
    // Older than the build's, as a later release finds it.
    std::filesystem::last_write_time(HostPathOf(installed), std::filesystem::file_time_type::clock::now() -
                                                                std::chrono::hours(24 * 365));
    {
        // A program that holds the dictionary open stops the set-up after the dictionary was kept: the next
        // run brings the newer one in and still carries.
        const File held(installed, GENERIC_READ, kShareAll);
        ASSERT_TRUE(held);
        EXPECT_NE(RunSetup().first, 0);
        EXPECT_TRUE(FileExists(System(R"(wininst\exc.dct)")));
    }
    ASSERT_TRUE(fieldIsThere()) << "the installed dictionary is whole";
    EXPECT_EQ(RunSetup().first, 0);
    EXPECT_GT(std::filesystem::last_write_time(HostPathOf(installed)),
              std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 300))
        << "the newer dictionary is in";
    EXPECT_TRUE(fieldIsThere());
    EXPECT_FALSE(FileExists(System(R"(wininst\exc.dct)"))) << "carried, the kept one has served";
}

// Before start-up: commands are made and run by the test.
struct Application : ex::CustomersApp {
    ~Application() override { ExitInstance(); }
};

// The example's commands in a frame of their own, on the installation that set-up made.
class Customers : public testing::Test {
protected:
    Customers()
    {
        EXPECT_EQ(RunSetup().first, 0);
        SetCurrentDirectory(kCompany);
        xc_open_control_file(ControlFileMode::Read);
        x_load_knfield_table();
        xd_read_date_format();
        xio_initialize();
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        ShowWindow(frame->m_hWnd, SW_SHOW);
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        user.AcknowledgeBoxes();
    }
    ~Customers() override
    {
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
        xio_terminate();
    }

    void Run(unsigned short id)
    {
        application.FindTask(id)->Start();
        user.Settle();
    }

    // Each by code: "code name city balance".
    static std::vector<std::string> Stored()
    {
        std::vector<std::string> customers;
        const ex::CustomerFile file;
        for (short status = xio_rd_first(file, ex::kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(file, ex::kCustomer, kPrimaryKey, kNoLock))
            customers.push_back(file.Text("CODE") + ' ' + file.Text("NAME") + ' ' + file.Text("CITY") + ' ' +
                                std::to_string(static_cast<int>(file.Number("BALANCE"))));
        return customers;
    }

    std::vector<std::string> Shown() const { return user.BoxTexts(); }

    // The customers from one code to another, as Range Selection puts them into the set.
    static void PutCodeRange(short set, const char* from, const char* to)
    {
        const ex::CustomerFile customers;
        xr_range_def range{.level = 1};
        x_value_def code{};
        CopyText(code.alpha, from);
        xr_put_field(set, range.from, customers.Field("CODE"), &code);
        CopyText(code.alpha, to);
        xr_put_field(set, range.to, customers.Field("CODE"), &code);
        ASSERT_EQ(xr_put_range(set, &range), 1);
    }

    // A condition on one of the example's customer fields, as Add Condition puts it into the set.
    template <typename Value>
    static void PutCondition(short set, const char* field, short type, short op, Value value,
                             const char* text)
    {
        xc_cond_def condition{.left = {.kind = OperandKind::Field, .file_type = 'C', .value_type = type},
                              .op = op};
        CopyText(condition.left.name, field);
        CopyText(condition.left.application, "EX");
        condition.right.value_type = type;
        Store<Value>(condition.value, value);
        CopyText(condition.value_text, text);
        ASSERT_EQ(xc_put_condition(set, &condition), 1);
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    ex::CustomersTask* customers = new ex::CustomersTask;
    ex::CustomerListTask* list = new ex::CustomerListTask;
};

// An entry field is as wide as its brackets, unless it says how many characters it takes.
TEST_F(Customers, AFieldTakesNoMoreThanTheFileKeeps)
{
    const ex::CustomerFile file;
    const short screens = xw_open_screen_file("EX");
    xw_wind_def page{.rows = 6, .columns = 64, .border = 1, .caption = 1, .tall_rows = 1};
    xw_open_window(&page);
    for (const auto& [panel, fields] : {std::pair{"K1", std::vector<const char*>{"CODE", "NAME"}},
                                        {"D011", {"CITY"}},
                                        {"D012", {"CONTACT"}}}) {
        const short window = xw_display_panel(screens, "SC", panel, 0, nullptr, nullptr);
        for (short field = 1; const char* name : fields) {
            xw_field_def shown{};
            xw_get_field_def(window, field++, &shown);
            xio_fld_def kept{};
            xio_get_fld_def(file, file.Field(name), &kept, 0);
            EXPECT_EQ(shown.text_length ? shown.text_length : shown.width, kept.length) << name;
        }
        if (std::string_view(panel) == "K1")
            xw_cls_window(window);
    }
    xw_cls_screen_file(screens);
}

TEST_F(Customers, AreAddedFoundAndChangedWithTheKeyboard)
{
    user.Type("ac1{Enter}Abel Ltd{Enter}Leeds{Enter}1234.5{F2}");
    user.Type("ba2{Enter}Baker{Enter}{Tab}-34.5{F2}");
    // A code that is there finds its customer; typing replaces the text of the field entered.
    user.Type("ac1{Enter}{Enter}York{F2}");
    user.Type("{Alt+S}");
    Run(ex::kCustomersId);

    EXPECT_THAT(Stored(), ElementsAre("AC1 Abel Ltd York 123450", "BA2 Baker  -3450"));
    EXPECT_THAT(Shown(), IsEmpty());
    EXPECT_EQ(customers->Status(), knTask::Idle);
}

// A new company that takes over Acme's settings keeps its customers in a file of its own folder.
TEST_F(Customers, ANewCompanyWithTheSettingsCarriedOverKeepsItsOwnCustomers)
{
    user.Type("ac1{Enter}Abel Ltd{Enter}Leeds{Enter}1234.5{F2}{Alt+S}");
    Run(ex::kCustomersId);
    user.Type("Beta Books{Tab}{F2}");
    (new knNewFolderTask)->Start();
    user.Settle();
    ASSERT_EQ(GetCurrentDirectory(), R"(C:\BETA BOOKS)");
    user.Type("be1{Enter}Bell{Enter}Bath{Enter}5{F2}{Alt+S}");
    Run(ex::kCustomersId);

    EXPECT_THAT(Shown(), IsEmpty());
    SetCurrentDirectory(kCompany);
    EXPECT_THAT(Stored(), ElementsAre("AC1 Abel Ltd Leeds 123450"));
    SetCurrentDirectory(R"(C:\BETA BOOKS)");
    ASSERT_TRUE(FileExists(ex::kCustomerFileName));
    EXPECT_THAT(Stored(), ElementsAre("BE1 Bell Bath 500"));
}

TEST_F(Customers, AreListedWithTheTotalOfTheirBalances)
{
    user.Type("ac1{Enter}Abel Ltd{Enter}Leeds{Enter}1234.5{F2}ba2{Enter}Baker{Enter}{Tab}-34.5{F2}{Alt+S}");
    Run(ex::kCustomersId);
    // In the foreground, and through the hub: Start.
    user.Type("{Space}{F2}{F2}");
    Run(ex::kCustomerListId);

    EXPECT_THAT(Printout(), testing::IsSupersetOf({"Code Name City Balance", "AC1 Abel Ltd Leeds 1,234.50",
                                                   "BA2 Baker 34.50-", "Total 1,200.00"}));
    EXPECT_THAT(Shown(), IsEmpty());
    // The total is the application's own formula, which users may see and use.
    EXPECT_TRUE(FileExists(knPath::Formulas("EX.frm")));
}

// Two of the widest balances add up to more digits than one has: the total still prints with every comma.
TEST_F(Customers, TheTotalOfTheWidestBalancesPrintsWhole)
{
    user.Type(
        "ac1{Enter}Abel Ltd{Enter}{Tab}99999999.99{F2}ba2{Enter}Baker{Enter}{Tab}12345678.9{F2}{Alt+S}");
    Run(ex::kCustomersId);
    user.Type("{Space}{F2}{F2}");
    Run(ex::kCustomerListId);

    EXPECT_THAT(Printout(), testing::IsSupersetOf({"AC1 Abel Ltd 99,999,999.99", "BA2 Baker 12,345,678.90",
                                                   "Total 112,345,678.89"}));
}

// In a proportional font the balances are set to the right of their field, and so is their heading: it ends
// over the column of their signs, as it does in the fixed font.
TEST_F(Customers, TheBalancesStandUnderTheirHeadingInAProportionalFont)
{
    xp_font_spec proportional{.height = 12, .width_size = 12, .kind = print::FontKind::Scalable};
    CopyText(proportional.face, "Liberation Sans");
    xpref_put_data(PrefStore::User, "General", "Default Font", &proportional, sizeof proportional);
    user.Type("ac1{Enter}Abel Ltd{Enter}Leeds{Enter}1234.5{F2}ba2{Enter}Baker{Enter}{Tab}-34.5{F2}{Alt+S}");
    Run(ex::kCustomersId);
    user.Type("{Space}{F2}{F2}");
    Run(ex::kCustomerListId);

    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    const PdfPage page = ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name)).at(0);
    const double heading = page.Word("Balance").right;
    EXPECT_GT(heading, page.Word("1,234.50").right);
    constexpr double kWithinHalfADigit = 3.0;
    EXPECT_NEAR(heading, page.Word("34.50-").right, kWithinHalfADigit);
}

// Through the hub: a range of codes and a condition on the balance, the report date, and a cover page that
// tells them.
TEST_F(Customers, TheListPrintsTheChosenCustomersAfterACoverPage)
{
    user.Type("ac1{Enter}Abel Ltd{Enter}Leeds{Enter}1234.5{F2}ba2{Enter}Baker{Enter}{Tab}-34.5{F2}");
    user.Type("cu3{Enter}Curtis{Enter}Hull{Enter}99{F2}{Alt+S}");
    Run(ex::kCustomersId);
    user.Type("{Space}{F2}");
    user.Then([&] {
        const short window = xw_active_window();
        print::hub::HubState* hub = print::hub::StateOf(window);
        ASSERT_NE(hub, nullptr);
        const xh_print_args& args = hub->args;
        ASSERT_NO_FATAL_FAILURE(PutCodeRange(args.range_set, "AC1", "BA2"));
        PutCondition(args.condition_set, "BALANCE", FieldType::Numeric, ConditionOperator::Above, 0.0, "0");
        print::LockedJob(args.jobs[0])->cover_page = true;
        print::hub::DrawCriteria(*hub);
        xw_wind_def shown;
        xw_get_window_def(window, &shown);
        Photograph(shown.hwnd, "hub");
        user.Type("{F2}");
    });
    Run(ex::kCustomerListId);

    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    const auto pages = ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name));
    if (const char* folder = std::getenv("KN_SCREENSHOTS"))
        std::filesystem::copy_file(HostPathOf(JoinPath(kPrintoutsFolder, printed[0].name)),
                                   std::string(folder) + "/list.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::string> cover = Lines(pages[0]);
    EXPECT_THAT(cover, testing::IsSupersetOf({"Customers", "Customer List", "Printed On", "Files Used",
                                              R"(C:\ACME\STANDARD.EXC)", "Ranges Selected", "(Code)",
                                              "From: AC1", "To: BA2", "Conditions"}));
    const std::vector<std::string> list = Lines(pages[1]);
    EXPECT_THAT(list, testing::Contains("AC1 Abel Ltd Leeds 1,234.50"));
    EXPECT_THAT(list, testing::Contains("Total 1,234.50"));
    for (const std::string& line : list)
        EXPECT_THAT(line, testing::Not(testing::AnyOf(testing::HasSubstr("BA2"), testing::HasSubstr("CU3"))));
    EXPECT_EQ(this->list->Status(), knTask::Idle);
}

// The cover page, printed with the first customer, tells the ranges without starting the list's walk through
// them again: the last customer alone is listed and totalled once.
TEST_F(Customers, TheCoverPageLeavesTheListWhereItWasInItsRanges)
{
    user.Type("ac1{Enter}Abel Ltd{Enter}Leeds{Enter}1234.5{F2}zo9{Enter}Zo\xEB "
              "Caf\xE9{Enter}Paris{Enter}10{F2}{Alt+S}");
    Run(ex::kCustomersId);
    user.Type("{Space}{F2}");
    user.Then([&] {
        print::hub::HubState* hub = print::hub::StateOf(xw_active_window());
        ASSERT_NE(hub, nullptr);
        ASSERT_NO_FATAL_FAILURE(PutCodeRange(hub->args.range_set, "ZO9", "ZO9"));
        print::LockedJob(hub->args.jobs[0])->cover_page = true;
        user.Type("{F2}");
    });
    Run(ex::kCustomerListId);

    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    const auto pages = ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(Lines(pages[0]), testing::IsSupersetOf({"From: ZO9", "To: ZO9"}));
    const std::vector<std::string> list = Lines(pages[1]);
    EXPECT_EQ(std::ranges::count(list, "ZO9 Zo\xEB Caf\xE9 Paris 10.00"), 1) << testing::PrintToString(list);
    EXPECT_THAT(list, testing::Contains("Total 10.00"));
}

// A condition on a custom field of the customers: the list and its total are those of the customers whose
// custom-fields record has it, read for each customer; one without such a record has the field empty.
TEST_F(Customers, AConditionOnACustomFieldListsAndTotalsTheCustomersWhoMeetIt)
{
    constexpr short kCustomerFields = 2;
    struct Stored {
        const char* code;
        double balance;
        std::optional<short> regular; // none: no custom-fields record
    };
    constexpr Stored kStored[] = {{"AC1", 10000, 1}, {"BA2", 2000, 0}, {"CU3", 300, 1}, {"DO4", 40, {}}};
    {
        const ex::CustomerFile file;
        xio_fld_def regular = AlphaRecordField("CREGULA", "Regular", 1, kCustomerFields);
        regular.type = FieldType::YesNo;
        regular.length = 0;
        ASSERT_EQ(xio_add_field(file, &regular), Status::Ok);
        const short code = xio_num(file, OwnerKind::Record, kCustomerFields, "XCODE");
        const short ticked = xio_num(file, OwnerKind::Record, kCustomerFields, "CREGULA");
        for (const Stored& customer : kStored) {
            xio_init_record(file, ex::kCustomer);
            x_value_def value{};
            CopyText(value.alpha, customer.code);
            xio_put_field(file, 0, file.Field("CODE"), &value);
            xio_put_field(file, 0, file.Field("NAME"), &value);
            const x_value_def balance{.num = customer.balance};
            xio_put_field(file, 0, file.Field("BALANCE"), &balance);
            ASSERT_EQ(xio_wr_record(file, ex::kCustomer, nullptr), Status::Ok);
            if (!customer.regular)
                continue;
            xio_init_record(file, kCustomerFields);
            xio_put_field(file, 0, code, &value);
            const x_value_def yes{.num = static_cast<double>(*customer.regular), .yes_no = *customer.regular};
            xio_put_field(file, 0, ticked, &yes);
            ASSERT_EQ(xio_wr_record(file, kCustomerFields, nullptr), Status::Ok);
        }
    }
    user.Type("{Space}{F2}");
    user.Then([&] {
        const xh_print_args& args = print::hub::StateOf(xw_active_window())->args;
        PutCondition(args.condition_set, "CREGULA", FieldType::YesNo, ConditionOperator::Equal, short{1},
                     "X");
        user.Type("{F2}");
    });
    Run(ex::kCustomerListId);

    const std::vector<std::string> list = Printout();
    EXPECT_THAT(list, testing::IsSupersetOf({"AC1 AC1 100.00", "CU3 CU3 3.00", "Total 103.00"}));
    for (const std::string& line : list)
        EXPECT_THAT(line, testing::Not(testing::AnyOf(HasSubstr("BA2"), HasSubstr("DO4"))));
}

// A customer file cut short, as by an interrupted copy, still opens: the list tells of the damage where its
// reading stops, and prints no total of the customers it reached.
TEST_F(Customers, AListOfAFileCutShortTellsOfTheDamageAndHasNoTotal)
{
    constexpr int kCustomers = 200;
    {
        const ex::CustomerFile file;
        for (int number = 1; number <= kCustomers; ++number) {
            xio_init_record(file, ex::kCustomer);
            x_value_def value{};
            CopyText(value.alpha, Format("C%04d", number));
            xio_put_field(file, 0, file.Field("CODE"), &value);
            value = {.num = 100};
            xio_put_field(file, 0, file.Field("BALANCE"), &value);
            ASSERT_EQ(xio_wr_record(file, ex::kCustomer, nullptr), Status::Ok);
        }
    }
    const std::string path = JoinPath(kCompany, ex::kCustomerFileName);
    const std::string sound = Contents(path);
    PutFile(path, sound.substr(0, sound.size() / 2));
    user.Type("{Space}{F2}{F2}");
    Run(ex::kCustomerListId);

    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    std::vector<std::string> lines;
    for (const auto& page : ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name)))
        std::ranges::copy(Lines(page), std::back_inserter(lines));
    EXPECT_THAT(lines, testing::Contains("C0001 1.00"));
    EXPECT_THAT(lines, testing::Not(testing::Contains(Format("C%04d 1.00", kCustomers))));
    EXPECT_THAT(lines, testing::Not(testing::Contains(HasSubstr("Total"))));
    EXPECT_THAT(Shown(), testing::Contains(HasSubstr("Corrupt data.")));
}

TEST_F(Customers, TheListIsNotPrintedWhenItsWindowIsCancelled)
{
    user.Type("{Esc}");
    Run(ex::kCustomerListId);
    EXPECT_THAT(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")), IsEmpty());
    EXPECT_EQ(list->Status(), knTask::Idle);
}

} // namespace
} // namespace kn::test
