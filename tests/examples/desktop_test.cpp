// The example tried as a new user would, in real windows: set up, a customer typed in, the list printed,
// exit, and a second start that finds everything where it was left.

#include "customer_file.h"
#include "tests/examples/fixture.h"

#include "appframe/macros.h"
#include "base/path.h"
#include "base/preferences.h"
#include "datafile/access.h"
#include "datafile/xio.h"
#include "filecheck/check.h"
#include "filecheck/report.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/registry.h"
#include "print/jobs.h"
#include "tests/support/desktop.h"
#include "tests/support/drag_source.h"
#include "tests/support/field_definition.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <thread>
#include <tuple>

namespace kn::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::Optional;

constexpr char kFrame[] = "Customers - Acme Trading";
constexpr char kRecords[] = "Customer Records";

// The whole screen with the open menus of the program on it: a picture of the screen leaves a menu's
// window black, so each is taken alone and pasted where it lies.
void ShootWithMenus(const std::string& name)
{
    const char* folder = std::getenv("KN_SCREENSHOTS");
    if (!folder)
        return;
    sleep(1);
    const std::string picture = std::string(folder) + "/" + name;
    const std::string command = "xwd -silent -root | xwdtopnm 2>/dev/null > " + picture +
                                ".pnm && "
                                "xwininfo -root -children | grep '\"kncore\": (' | while read -r id rest; do "
                                "  at=$(xwininfo -id $id | awk '/Absolute upper-left X/{x=$NF} /Absolute "
                                "upper-left Y/{print x, $NF}'); "
                                "  xwd -silent -id $id | xwdtopnm 2>/dev/null > " +
                                picture +
                                ".menu.pnm && "
                                "  pnmpaste " +
                                picture + ".menu.pnm $at " + picture + ".pnm > " + picture +
                                ".both.pnm && "
                                "  mv " +
                                picture + ".both.pnm " + picture +
                                ".pnm; "
                                "done; pnmtopng " +
                                picture + ".pnm > " + picture + ".png; rm -f " + picture + ".pnm " + picture +
                                ".menu.pnm";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "no screenshot %s\n", name.c_str());
}

// Each test starts on the example's installation, as its set-up makes it, and on a desktop of its own.
class OnADesktop : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(setup_, 0); }

private:
    // Before the desktop, as a user sets the example up before starting it.
    const int setup_ = RunSetup().first;

protected:
    const Desktop desktop;
};

// The example as a user starts it, its frame active, with the document windows it tells of.
struct Example {
    explicit Example(const Desktop& desktop, FocusTexts* focus = nullptr, ButtonCaptions* captions = nullptr,
                     OnTheTabs* tabs = nullptr)
        : desktop(desktop), child(StartExample(documents, focus, captions, tabs)),
          frame(desktop.AwaitActive(kFrame))
    {}

    // Waits until the frame is active with that document active in it, or none for "".
    void AwaitDocument(const std::string& title, Desktop::Match match = Desktop::Match::Whole)
    {
        documents.AwaitActive(desktop, frame, title, match);
    }

    // The customer records from the frame's menu, as a document of the frame.
    void OpenRecords()
    {
        desktop.Press({"alt+c", "c"});
        AwaitDocument(kRecords);
    }

    // The records saved and left, the frame on its own.
    void SaveAndLeaveRecords()
    {
        desktop.Press({"alt+s"});
        AwaitDocument("");
    }

    // Closes the frame; answers the exit code.
    int Exit()
    {
        desktop.Press({"alt+F4"});
        return desktop.AwaitEnd(child);
    }

    const Desktop& desktop;
    DocumentWindows documents;
    Child child;
    const std::string frame;
};

// From the frame, the list's "Print Selection", for a list printed here rather than in the background.
void OpenTheListHere(const Desktop& desktop)
{
    desktop.Press({"alt+r", "l"});
    desktop.AwaitActive("Customer List");
    desktop.Press({"space", "F2"});
    desktop.AwaitActive("Print Selection");
}

// From "Print Selection", the list printed and the example closed; answers its exit code.
int PrintAndExit(const Desktop& desktop, Example& example)
{
    desktop.Press({"F2"});
    desktop.AwaitActive(kFrame);
    return example.Exit();
}

// What `read` answers of the customer file, opened on the company as the example opens it.
template <typename Read>
auto FromCustomerFile(const Read& read)
{
    xio_initialize();
    SetCurrentDirectory(kCompany);
    auto answer = [&] {
        const ex::CustomerFile customers;
        return read(customers);
    }();
    xio_terminate();
    return answer;
}

// Reads the customer by code into the file's record: false when there is none.
bool ReadCustomer(const ex::CustomerFile& customers, const char* code)
{
    x_value_def key{};
    CopyText(key.alpha, code);
    xio_put_field(customers, 0, customers.Field("CODE"), &key);
    return xio_rd_record(customers, ex::kCustomer, kPrimaryKey, kNoLock) == Status::Ok;
}

// The customer by code, as "name city balance", or "none".
std::string Customer(const char* code)
{
    return FromCustomerFile([code](const ex::CustomerFile& customers) -> std::string {
        if (!ReadCustomer(customers, code))
            return "none";
        return customers.Text("NAME") + " " + customers.Text("CITY") + " " +
               std::to_string(static_cast<long>(customers.Number("BALANCE")));
    });
}

// Terms of the customer by code, -1 when there is none.
long TermsOf(const char* code)
{
    return FromCustomerFile([code](const ex::CustomerFile& customers) {
        return ReadCustomer(customers, code) ? static_cast<long>(customers.Number("TERMS")) : -1L;
    });
}

// Waits until what the example does shows in its file: false when that does not come.
bool Eventually(const std::function<bool()>& shown)
{
    // Thirty seconds: a program started beside a full test run can take ten to show a change.
    for (int tries = 0; tries < 600; ++tries) {
        if (shown())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Whether a program holds the customer, which is in the file.
bool Held(const char* code)
{
    return FromCustomerFile([code](const ex::CustomerFile& customers) {
        x_value_def key{};
        CopyText(key.alpha, code);
        xio_put_field(customers, 0, customers.Field("CODE"), &key);
        return xio_rd_record(customers, ex::kCustomer, kPrimaryKey, kLock) == Status::InUse;
    });
}

// Where xdotool says the window is on the screen: "x,y".
std::string PlaceOf(const Desktop& desktop, const std::string& window)
{
    const Desktop::Place place = desktop.PlaceOf(window);
    return std::to_string(place.x) + "," + std::to_string(place.y);
}

// Where the window's inside lies on the screen, as the X server tells it.
Desktop::Place InsideOf(const std::string& window)
{
    Desktop::Place place;
    const std::string command = "xwininfo -id " + window;
    FILE* told = popen(command.c_str(), "r");
    if (!told)
        return place;
    for (char line[256]; std::fgets(line, sizeof line, told);) {
        std::sscanf(line, " Absolute upper-left X: %d", &place.x);
        std::sscanf(line, " Absolute upper-left Y: %d", &place.y);
        std::sscanf(line, " Width: %d", &place.width);
        std::sscanf(line, " Height: %d", &place.height);
    }
    pclose(told);
    return place;
}

// Answers the example's login by keys, and the frame's id once it is active.
std::string LogIn(const Desktop& desktop, const std::string& id, const std::string& password)
{
    desktop.AwaitActive("Operator Login");
    desktop.Type(id);
    desktop.Press({"Tab"});
    desktop.Type(password);
    desktop.Press({"Return"});
    return desktop.AwaitActive(kFrame);
}

// Whether the window lies inside the frame, each by its inside: "" when it does, else both places.
std::string OutsideTheFrame(const std::string& window, const std::string& frame)
{
    const Desktop::Place inner = InsideOf(window), outer = InsideOf(frame);
    if (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
        inner.y + inner.height <= outer.y + outer.height)
        return "";
    const auto told = [](const Desktop::Place& place) {
        return std::to_string(place.width) + "x" + std::to_string(place.height) + " at " +
               std::to_string(place.x) + "," + std::to_string(place.y);
    };
    return told(inner) + " in a frame of " + told(outer);
}

// A window that the frame's menus open, and how: the keys from the frame, a question on the way (by its whole
// title, answered with Return) and the title of what opens, a document of the frame or a window of its own.
struct OpenedWindow {
    const char* name;
    std::vector<std::string> keys;
    const char* question;
    std::vector<std::string> then;
    const char* title;
    bool document;
};

class EveryWindowOfTheMenus : public OnADesktop, public testing::WithParamInterface<OpenedWindow> {};

// At the frame's first size each window shows whole: a document in the frame's area with no scroll bar, a
// window of its own inside the frame.
TEST_P(EveryWindowOfTheMenus, FitsTheFramesFirstSize)
{
    const OpenedWindow& opened = GetParam();
    Example example(desktop);
    desktop.Press(opened.keys);
    if (opened.question) {
        desktop.AwaitActive(opened.question, Desktop::Match::Whole);
        desktop.Press({"Return"});
    }
    if (!opened.then.empty()) {
        desktop.AwaitActive(opened.then.front());
        desktop.Press({opened.then.begin() + 1, opened.then.end()});
    }
    if (opened.document) {
        example.AwaitDocument(opened.title, Desktop::Match::Within);
        ShootActiveWindow(std::string("fits-") + opened.name);
        EXPECT_TRUE(example.documents.Fits());
    } else {
        const std::string window = desktop.AwaitActive(opened.title);
        ShootActiveWindow(std::string("fits-") + opened.name);
        EXPECT_EQ(OutsideTheFrame(window, example.frame), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnADesktop, EveryWindowOfTheMenus,
    testing::Values(
        OpenedWindow{"Customers", {"alt+c", "c"}, nullptr, {}, kRecords, true},
        OpenedWindow{"CustomerList",
                     {"alt+r", "l"},
                     nullptr,
                     {"Customer List", "space", "F2"},
                     "Print Selection",
                     false},
        OpenedWindow{"FormulaSetup", {"alt+t", "f"}, nullptr, {}, "Formula Setup", true},
        OpenedWindow{"Macros", {"alt+t", "m"}, nullptr, {}, "Macros", true},
        OpenedWindow{"VavoVedavu", {"alt+t", "v"}, "Customers", {}, "Vavo Vedavu - Print Selection", false},
        OpenedWindow{"OperatorSecurity", {"alt+t", "s"}, nullptr, {}, "Security Setup", true},
        OpenedWindow{"CustomFields", {"alt+t", "u"}, nullptr, {}, "Custom", false},
        OpenedWindow{"Options", {"alt+t", "o"}, nullptr, {}, "Options", false},
        OpenedWindow{"NewDataFolder", {"alt+f", "n"}, nullptr, {}, "New Data Folder", false},
        OpenedWindow{"OpenDataFolder", {"alt+f", "o"}, nullptr, {}, "Open Data Folder", false},
        OpenedWindow{"GeneralFolderSettings", {"alt+f", "g"}, nullptr, {}, "General Folder Settings", false},
        OpenedWindow{"PrintSetup", {"alt+f", "u"}, nullptr, {}, "Print Setup", false},
        OpenedWindow{"Printouts", {"alt+f", "r"}, nullptr, {}, "Print File Selection", false}),
    [](const testing::TestParamInfo<OpenedWindow>& info) { return info.param.name; });

TEST_F(OnADesktop, ACustomerTypedInIsListedAndKeptWithTheFrameWhereItWasLeft)
{
    std::string place;
    {
        Example example(desktop);
        example.OpenRecords();
        desktop.Type("ac1\tAbel Ltd\tLeeds\t1234.5");
        desktop.Press({"F2"});
        // The records leave the frame's menus to the user.
        desktop.Click(example.frame, 181, 9); // Reports
        ShootWithMenus("menu-over-records");
        desktop.Press({"l"});
        desktop.AwaitActive("Customer List");
        desktop.Press({"Escape"});
        example.AwaitDocument(kRecords);
        example.SaveAndLeaveRecords();

        OpenTheListHere(desktop);
        desktop.Press({"F2"});
        desktop.AwaitActive(kFrame);
        desktop.Xdotool({"windowmove", "--sync", example.frame, "90", "70"});
        place = PlaceOf(desktop, example.frame);
        EXPECT_EQ(example.Exit(), 0);
    }

    EXPECT_EQ(Customer("AC1"), "Abel Ltd Leeds 123450");
    EXPECT_THAT(Printout(), IsSupersetOf({"AC1 Abel Ltd Leeds 1,234.50", "Total 1,234.50"}));
    const std::string log = ReadWholeFile(knPath::Miscellaneous("kn.log")).value_or("");
    EXPECT_THAT(log, HasSubstr("Start Customers 5.0.0"));
    EXPECT_THAT(log, HasSubstr("Customer List"));
    EXPECT_THAT(log, HasSubstr("End Customers"));

    Child again = StartExample();
    const std::string frame = desktop.AwaitActive(kFrame);
    // The window manager frames a new window after it is shown, and moves it by the frame's size.
    EXPECT_TRUE(Eventually([&] { return PlaceOf(desktop, frame) == place; }))
        << PlaceOf(desktop, frame) << " for " << place;
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(again), 0);
}

// Alt pressed and let go alone takes the keys into the frame's menus, as F10 does, also from a field of a
// document window.
TEST_F(OnADesktop, AltAloneOpensTheMenusOfTheFrame)
{
    Example example(desktop);
    example.OpenRecords();
    desktop.Press({"alt"});
    ShootWithMenus("alt-alone");
    desktop.Press({"Right", "Right", "Right", "Return"}); // Reports, Customer List
    desktop.AwaitActive("Customer List");
    desktop.Press({"Escape"});
    example.AwaitDocument(kRecords);
    example.SaveAndLeaveRecords();
    EXPECT_EQ(example.Exit(), 0);
}

// A menu of the frame's bar opened with the mouse takes the keys at once, as one opened with its letter does.
TEST_F(OnADesktop, ReturnChoosesTheFirstItemOfAMenuOpenedWithAClick)
{
    Example example(desktop);
    const std::vector<std::pair<const char*, std::function<void()>>> openings{
        {"a click", [&] { desktop.Click(example.frame, 181, 9); }}, // Reports
        {"its letter", [&] { desktop.Press({"alt+r"}); }},
    };
    for (const auto& [how, open] : openings) {
        SCOPED_TRACE(how);
        open();
        desktop.AwaitMenu();
        desktop.Press({"Return"}); // Customer List
        desktop.AwaitActive("Customer List");
        desktop.Press({"Escape"});
        example.AwaitDocument("");
    }
    EXPECT_EQ(example.Exit(), 0);
}

// Five customers typed in, and the list's "Print Selection" open.
void OpenTheListOfFiveCustomers(const Desktop& desktop, Example& example)
{
    example.OpenRecords();
    for (const char* customer : {"ac1\tAbel Ltd\tLeeds\t1234.5", "ba2\tBaker\tYork\t-34.5",
                                 "cu3\tCurtis\tHull\t99", "de4\tDane\tBath\t500", "ze9\tZed\tEly\t77"}) {
        desktop.Type(customer);
        desktop.Press({"F2"});
    }
    example.SaveAndLeaveRecords();
    OpenTheListHere(desktop);
}

// In "Print Selection", each choice made in its own window: a range of codes, a condition on the balance and
// the cover page.
void ChooseRangeConditionAndCoverPage(const Desktop& desktop)
{
    desktop.Press({"alt+r"}); // from AC1 to DE4
    desktop.AwaitActive("Range Selection");
    desktop.Press({"F5", "Down", "Down", "Down", "F5", "F2"});
    desktop.AwaitActive("Print Selection");
    ChooseBalanceAboveZero(desktop);
    desktop.Press({"alt+t"}); // the cover page
    desktop.AwaitActive("Page Setup");
    desktop.Press({"Tab", "Tab", "Tab", "Tab", "space", "Return"});
    desktop.AwaitActive("Print Selection");
}

// The one printout holds those choices: a cover page that tells them, and the customers they choose.
void ExpectTheChosenListAfterItsCoverPage(const std::string& picture)
{
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    const auto pages = ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name));
    if (const char* folder = std::getenv("KN_SCREENSHOTS"))
        std::filesystem::copy_file(HostPathOf(JoinPath(kPrintoutsFolder, printed[0].name)),
                                   std::string(folder) + "/" + picture + ".pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(Lines(pages[0]), IsSupersetOf({"Customers", "Customer List", "Files Used",
                                               R"(C:\ACME\STANDARD.EXC)", "Ranges Selected", "(Code)",
                                               "From: AC1", "To: DE4", "Conditions", "Balance GT .00"}));
    const std::vector<std::string> list = Lines(pages[1]);
    EXPECT_THAT(list, IsSupersetOf({"AC1 Abel Ltd Leeds 1,234.50", "CU3 Curtis Hull 99.00",
                                    "DE4 Dane Bath 500.00", "Total 1,833.50"}));
    for (const std::string& line : list)
        EXPECT_THAT(line, testing::Not(testing::AnyOf(HasSubstr("BA2"), HasSubstr("ZE9"))));
}

// Start prints the chosen customers after a cover page that tells the choice.
TEST_F(OnADesktop, TheListPrintsTheCustomersChosenInTheHubsWindowsAfterACoverPage)
{
    Example example(desktop);
    OpenTheListOfFiveCustomers(desktop, example);
    ChooseRangeConditionAndCoverPage(desktop);
    EXPECT_EQ(PrintAndExit(desktop, example), 0);
    ExpectTheChosenListAfterItsCoverPage("chosen");
}

// The list previewed twice: closing the preview brings the hub back with everything chosen, each time, and
// Start then prints that.
TEST_F(OnADesktop, ClosingThePreviewBringsTheHubBackWithItsChoices)
{
    Example example(desktop);
    OpenTheListOfFiveCustomers(desktop, example);
    ChooseRangeConditionAndCoverPage(desktop);
    for (const char* picture : {"preview-first", "preview-again"}) {
        desktop.Press({"alt+v"});
        example.AwaitDocument("Print Preview", Desktop::Match::Within);
        ShootActiveWindow(picture);
        desktop.Press({"alt+c"});
        desktop.AwaitActive("Print Selection");
    }
    ShootActiveWindow("preview-closed");
    EXPECT_EQ(PrintAndExit(desktop, example), 0);
    ExpectTheChosenListAfterItsCoverPage("after-preview");
}

// A point of a window, as its program counts.
struct Place {
    int x, y;
};

// The lines of the list that name a customer, by their code.
std::vector<std::string> CodesListed()
{
    std::vector<std::string> codes;
    for (const std::string& line : Printout())
        for (const char* code : {"AC1", "BA2", "CU3", "DE4", "ZE9"})
            if (line.starts_with(code))
                codes.emplace_back(code);
    return codes;
}

// A value typed into a condition counts whole when OK is pressed in its field, as when the field is left
// first: 100 is 100.00, not 1.00.
TEST_F(OnADesktop, AConditionsValueCountsWholeWhenOKIsPressedInItsField)
{
    Example example(desktop);
    OpenTheListOfFiveCustomers(desktop, example);
    desktop.Press({"alt+c"});
    desktop.AwaitActive("Add Condition");
    desktop.Press({"Down", "Down", "Down", "Tab", "Down", "Down", "Down", "Tab"}); // Balance, Greater than
    desktop.Type("100");
    desktop.Press({"alt+o"});
    desktop.AwaitActive("Condition Selection");
    ShootActiveWindow("condition-ok-in-the-value");
    desktop.Press({"F2"});
    desktop.AwaitActive("Print Selection");
    EXPECT_EQ(PrintAndExit(desktop, example), 0);
    EXPECT_THAT(CodesListed(), testing::ElementsAre("AC1", "DE4"));
}

// One click on an operator of Add Condition chooses it, as in any group of buttons, also while the user is
// still in the list of fields.
TEST_F(OnADesktop, OneClickChoosesTheOperatorOfACondition)
{
    constexpr Place kBalanceItem{40, 171}, kGreaterThan{247, 178}; // in the window
    Example example(desktop);
    OpenTheListOfFiveCustomers(desktop, example);
    desktop.Press({"alt+c"});
    const std::string window = desktop.AwaitActive("Add Condition");
    desktop.Click(window, kBalanceItem.x, kBalanceItem.y);
    desktop.Click(window, kGreaterThan.x, kGreaterThan.y);
    ShootActiveWindow("condition-operator-clicked");
    desktop.Press({"Tab"});
    desktop.Type("0");
    desktop.Press({"F2"});
    desktop.AwaitActive("Condition Selection");
    ShootActiveWindow("condition-operator-chosen");
    desktop.Press({"F2"});
    desktop.AwaitActive("Print Selection");
    EXPECT_EQ(PrintAndExit(desktop, example), 0);
    EXPECT_THAT(CodesListed(), testing::ElementsAre("AC1", "CU3", "DE4", "ZE9"));
}

void UseKeyboard(const char* layout)
{
    Child tool([&] {
        execlp("setxkbmap", "setxkbmap", layout, nullptr);
        return 127;
    });
    ASSERT_EQ(tool.Wait(), 0);
}

TEST_F(OnADesktop, TypedLettersOfTheCodePageReachTheFileAndTheList)
{
    FocusTexts focus;
    Example example(desktop, &focus);
    example.OpenRecords();
    desktop.Type("mu1\t");
    desktop.Type("Müller & Söhne GmbH");
    // The program reads a key by the layout it has when it gets to the key: the name is in before the
    // layout changes.
    EXPECT_EQ(focus.Await("M\xFCller & S\xF6hne GmbH"), "M\xFCller & S\xF6hne GmbH");
    desktop.Press({"Tab"});
    // A German keyboard has the umlauts and ß, a dead key for the accent, and the euro on AltGr.
    UseKeyboard("de");
    desktop.Type("Köln ");
    desktop.Press({"dead_acute", "e"});
    desktop.Xdotool({"keydown", "ISO_Level3_Shift", "key", "e", "keyup", "ISO_Level3_Shift"});
    desktop.Type("ß");
    // One that the code page lacks is refused, never stored as another letter.
    desktop.Type("→ř");
    desktop.Press({"F2"});
    desktop.Type("dv1\t");
    desktop.Type("Dvořák Import\t");
    ShootActiveWindow("letter-refused");
    desktop.Press({"F2"});
    example.SaveAndLeaveRecords();
    OpenTheListHere(desktop);
    EXPECT_EQ(PrintAndExit(desktop, example), 0);

    EXPECT_EQ(Customer("MU1"), "M\xFCller & S\xF6hne GmbH K\xF6ln \xE9\x80\xDF 0");
    EXPECT_EQ(Customer("DV1"), "Dvo\xE1k Import  0");
    EXPECT_THAT(Printout(), IsSupersetOf({"DV1 Dvo\xE1k Import .00",
                                          "MU1 M\xFCller & S\xF6hne GmbH K\xF6ln \xE9\x80\xDF .00"}));
}

// A German bookkeeper types the balance on the numeric pad, whose decimal key gives a comma there: the
// balance is twelve and a half in the file and the list, never 1,250. In the name the same key types the
// comma.
TEST_F(OnADesktop, AnAmountTypedOnTheNumericPadOfAGermanKeyboardIsKeptAsTyped)
{
    UseKeyboard("de");
    Example example(desktop);
    example.OpenRecords();
    desktop.Type("kp1\tKeypad");
    desktop.Press({"KP_Separator"});
    desktop.Type(" Bonn\tBonn\t");
    desktop.Press({"KP_1", "KP_2", "KP_Separator", "KP_5", "KP_0", "F2"});
    example.SaveAndLeaveRecords();
    OpenTheListHere(desktop);
    EXPECT_EQ(PrintAndExit(desktop, example), 0);

    EXPECT_EQ(Customer("KP1"), "Keypad, Bonn Bonn 1250") << "in cents";
    EXPECT_THAT(Printout(), IsSupersetOf({"KP1 Keypad, Bonn Bonn 12.50", "Total 12.50"}));
}

// The step panel waits inside the frame, so that the user starts the task to record from the frame's menus.
// Closing the window asks to save the new macro, and Save As keeps it with its step.
TEST_F(OnADesktop, AMacroStepIsRecordedFromTheMenusAndSaved)
{
    constexpr char kMacro[] = R"(C:\Acme\List.mac)";
    {
        Example example(desktop);
        // Once the list has been shown, the menus are all there.
        desktop.Press({"alt+r", "l"});
        desktop.AwaitActive("Customer List");
        desktop.Press({"Escape"});
        desktop.AwaitActive(kFrame);

        desktop.Press({"alt+t", "m"});
        example.AwaitDocument("Macros - ", Desktop::Match::Within);
        desktop.Press({"alt+a"});
        // The step panel records from when it is shown; a click before would open the menu under it.
        example.AwaitDocument("Add Step");
        // The list from the frame's menu: Alt+R would be the macros window's Run.
        desktop.Click(example.frame, 181, 9);
        desktop.Press({"l"});
        desktop.AwaitActive("Print Selection");
        desktop.Press({"F2"});
        desktop.AwaitActive("Macro Step");
        desktop.Press({"F2"});
        example.AwaitDocument("Macros - ", Desktop::Match::Within);
        ShootActiveWindow("macro-step-listed");
        desktop.Press({"Escape", "Return"}); // Close, and save the changes
        desktop.AwaitActive("Save Macro As");
        desktop.Type(kMacro);
        desktop.Press({"Return"});
        desktop.AwaitActive(kFrame);
        EXPECT_EQ(example.Exit(), 0);
    }
    const short file = xm_open_file(kMacro);
    ASSERT_NE(file, -1);
    int32_t offsets[macros::kMaxSteps];
    xm_read_steps(file, offsets);
    ASSERT_EQ(xm_step_count(), 1);
    EXPECT_EQ(std::string(TextOf(xm_step_record(0)->task_name)), "Customer List");
    xm_free_steps();
    xm_close_file(file);
}

// The right that the file access asks for before it upgrades an old data file, given to a clerk in the
// Security Setup window like the right to a task, and honoured at the clerk's next login.
TEST_F(OnADesktop, TheRightToUpgradeFilesIsGivenInSecuritySetup)
{
    {
        OprFile operators;
        ASSERT_TRUE(operators.Open(OprFile::Update, true));
        for (const auto& [id, level] :
             {std::pair{"BOSS", AccessLevel::Unrestricted}, {"CLERK", AccessLevel::ByOwnOptions}}) {
            SecurityOperator entry(id);
            entry.SetPassword("pw");
            entry.SetLevel(level);
            ASSERT_TRUE(operators.WriteOperator(entry));
        }
    }
    const auto clerkMayUpgrade = [] {
        return Child([] {
                   const ex::CustomersApp application;
                   xs_oper_def clerk;
                   if (!xs_verify_operator("CLERK", "pw", &clerk))
                       return 2;
                   xs_set_oper_def(&clerk);
                   xs_load_options("", LoadedOptions());
                   return xs_option_allowed(kUpgradeFilesRight, kLibraryApplication) == 1 ? 0 : 1;
               })
            .Wait();
    };
    ASSERT_EQ(clerkMayUpgrade(), 1);

    DocumentWindows documents;
    Child example = StartExample(documents);
    const std::string frame = LogIn(desktop, "boss", "pw");
    desktop.Press({"alt+t", "s"}); // Operator Security
    documents.AwaitActive(desktop, frame, "Security Setup - Operators");
    desktop.Press({"Down", "alt+s"}); // the clerk's permissions
    desktop.AwaitActive("Set Security Permissions");
    // Only the menus can be checked yet: Files, Customers, Reports, and then Tools, whose first line it is.
    desktop.Press({"Down", "Down", "Down", "space", "Down", "space"});
    ShootActiveWindow("upgrade_files_right");
    desktop.Press({"alt+x"});
    documents.AwaitActive(desktop, frame, "Security Setup - Operators");
    desktop.Press({"alt+x"});
    documents.AwaitActive(desktop, frame, "");
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(example), 0);
    EXPECT_EQ(clerkMayUpgrade(), 0);
}

// Change File Access, offered once an operator is logged in, lies inside the frame at its first size.
TEST_F(OnADesktop, ChangeFileAccessLiesInsideTheFrame)
{
    {
        OprFile operators;
        ASSERT_TRUE(operators.Open(OprFile::Update, true));
        SecurityOperator boss("BOSS");
        boss.SetPassword("pw");
        boss.SetLevel(AccessLevel::Unrestricted);
        ASSERT_TRUE(operators.WriteOperator(boss));
    }
    DocumentWindows documents;
    Child example = StartExample(documents);
    const std::string frame = LogIn(desktop, "boss", "pw");
    desktop.Press({"alt+t", "c"});
    const std::string chooser = desktop.AwaitActive("Change File Access");
    ShootActiveWindow("fits-ChangeFileAccess-file");
    EXPECT_EQ(OutsideTheFrame(chooser, frame), "");
    desktop.Press({"Return"}); // the customer file
    std::string window;
    ASSERT_TRUE(Eventually([&] {
        window = desktop.AwaitActive("Change File Access");
        return window != chooser;
    }));
    ShootActiveWindow("fits-ChangeFileAccess");
    EXPECT_EQ(OutsideTheFrame(window, frame), "");
    desktop.Press({"Escape"});
    desktop.AwaitActive(kFrame);
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(example), 0);
}

// The file check of the customer file as the Vavo Vedavu makes it: what the run reports beyond its phases and
// progress, and the report its writer prints, with the outcome it keeps.
struct FileCheck {
    std::vector<int32_t> problems;
    int32_t outcome = -1;
    std::string report;
};

FileCheck CheckCustomerFile()
{
    constexpr char kReport[] = R"(C:\check.txt)";
    xio_initialize();
    xp_setup_def setup{.title = "Vavo Vedavu",
                       .page_length = 11000,
                       .page_width = 8500,
                       .report_margins = 1,
                       .options = kn::print::PrintOption::Given | kn::print::PrintOption::OwnPageSize,
                       .kind = kn::print::Destination::TextFile};
    CopyText(setup.file_name, kReport);
    xp_init_printer(&setup);
    const short job = xp_open_printer(&setup);
    FileCheck check;
    {
        knCkRbldEventHandler writer(job, check::ReportType::Maintenance);
        writer.SetOutcome(check::Outcome::Clean);
        knCkRbldSink sink{[&](knCkRbldEvent* event) {
            const int32_t kind = event->Kind();
            if (kind > check::EventKind::Versions && kind != check::EventKind::DataVersion)
                check.problems.push_back(kind);
            return writer.HandleEvent(event);
        }};
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, {}, nullptr,
                        R"(C:\Acme\STANDARD.EXC)", "", 1);
        if (!run.Run())
            check.problems.push_back(-1);
        check.outcome = writer.Outcome();
    }
    xp_cls_printer(job);
    xio_terminate();
    check.report = Contents(kReport);
    return check;
}

TEST_F(OnADesktop, TheMaintenanceProgramAddsFindsStepsListsCancelsAndDeletes)
{
    {
        Example example(desktop);
        example.OpenRecords();
        ShootActiveWindow("maintenance-key-window");
        // Every new customer gets 30 days.
        desktop.Press({"alt+r"});
        // Heard first, or the wait for the records after F2 could pass on their title from before.
        example.AwaitDocument(std::string(kRecords) + " - Prefilled Values");
        example.documents.Click(desktop, 109, 125); // the tab "Contact"
        desktop.Type("\t30");
        ShootActiveWindow("maintenance-prefills");
        desktop.Press({"F2"});
        example.AwaitDocument(kRecords);
        // A new code is written and held at once.
        desktop.Type("ac1\t");
        EXPECT_TRUE(Eventually([] { return Held("AC1"); }));
        desktop.Type("Abel Ltd\tLeeds\t1234.5");
        ShootActiveWindow("maintenance-general");
        example.documents.Click(desktop, 109, 125); // the tab "Contact"
        desktop.Type("Ann Abel\t\b\b45");
        ShootActiveWindow("maintenance-contact");
        example.documents.Click(desktop, 197, 125); // the tab "Custom Fields"
        ShootActiveWindow("maintenance-custom");
        desktop.Press({"F2"});
        // The page stays the one last shown; the next customers are typed on the first.
        example.documents.Click(desktop, 40, 125);
        for (const char* customer :
             {"ba2\tBaker\tYork\t0", "cu3\tCurtis\tHull\t99", "de4\tDane\tBath\t500"}) {
            desktop.Type(customer);
            desktop.Press({"F2"});
        }

        // Balance GT 0 leaves out Baker, both ways.
        AddBalanceAboveZero(desktop);
        ShootActiveWindow("maintenance-condition");
        desktop.Press({"F2"});
        example.AwaitDocument(kRecords);
        desktop.Type("a");
        desktop.Press({"alt+n", "alt+n"});
        ShootActiveWindow("maintenance-next");
        desktop.Type("\t\tBeverley");
        desktop.Press({"F2", "alt+p"});
        desktop.Type("\tAbel and Sons\t");
        desktop.Press({"F2"});

        // Picked from the list, which opens at the code typed and shows those that meet the conditions.
        desktop.Type("a");
        desktop.Press({"alt+l"});
        desktop.AwaitActive("List");
        ShootActiveWindow("maintenance-list");
        desktop.Press({"Return"});
        example.AwaitDocument(kRecords);
        desktop.Type("\tRipon");
        desktop.Press({"F2"});

        // An addition given up is gone again.
        desktop.Type("zz9\tZed\t");
        desktop.Press({"Escape"});
        ShootActiveWindow("maintenance-cancel-question");
        desktop.Press({"Left", "Return"});
        example.AwaitDocument(kRecords);

        // Refused while the balance is not 0, then done.
        desktop.Type("de4\t\t");
        desktop.Press({"alt+d"});
        ShootActiveWindow("maintenance-delete-refused");
        desktop.Press({"Return"});
        example.AwaitDocument(kRecords);
        desktop.Type("\t0");
        desktop.Press({"F2"});
        desktop.Type("de4\t\t");
        desktop.Press({"alt+d", "Left", "Return"});
        example.AwaitDocument(kRecords);
        example.SaveAndLeaveRecords();
        EXPECT_EQ(example.Exit(), 0);
    }
    EXPECT_EQ(Customer("AC1"), "Abel and Sons Ripon 123450");
    EXPECT_EQ(Customer("BA2"), "Baker York 0");
    EXPECT_EQ(TermsOf("BA2"), 30) << "prefilled";
    EXPECT_EQ(TermsOf("AC1"), 45);
    EXPECT_EQ(Customer("CU3"), "Curtis Beverley 9900");
    EXPECT_EQ(Customer("DE4"), "none");
    EXPECT_EQ(Customer("ZZ9"), "none");
    const FileCheck check = CheckCustomerFile();
    EXPECT_THAT(check.problems, testing::IsEmpty());
    EXPECT_EQ(check.outcome, check::Outcome::Clean) << check.report;
    EXPECT_THAT(check.report, HasSubstr("Checking completed."));
}

// Two programs on one customer: the second waits with Retry, and then shows and keeps what the first saved.
TEST_F(OnADesktop, ACustomerInUseIsShownWithTheOtherProgramsChangeAfterRetry)
{
    Example first(desktop);
    first.OpenRecords();
    desktop.Type("ac1\tAbel Ltd\tLeeds");
    desktop.Press({"F2"});
    desktop.Type("ac1\tAbel and Sons\t");

    DocumentWindows secondDocuments;
    Child second = StartExample(secondDocuments);
    // Both frames have the same title.
    const std::string found = desktop.Xdotool(
        {"search", "--all", "--sync", "--pid", std::to_string(second.Id()), "--name", kFrame});
    const std::string secondFrame = found.substr(0, found.find('\n'));
    ASSERT_NE(secondFrame, first.frame);
    secondDocuments.AwaitActive(desktop, secondFrame, "");
    desktop.Press({"alt+c", "c"});
    secondDocuments.AwaitActive(desktop, secondFrame, kRecords);
    desktop.Type("ac1\t");
    ShootActiveWindow("in-use");
    desktop.AwaitActive("Customers", Desktop::Match::Whole); // the message, under the application's name

    // The first saves and leaves; the second tries again.
    desktop.Xdotool({"windowactivate", "--sync", first.frame});
    first.AwaitDocument(kRecords);
    desktop.Press({"F2"});
    first.SaveAndLeaveRecords();
    EXPECT_EQ(first.Exit(), 0);

    desktop.AwaitActive("Customers", Desktop::Match::Whole);
    desktop.Press({"Return"}); // Retry
    secondDocuments.AwaitActive(desktop, secondFrame, kRecords);
    ShootActiveWindow("after-retry");
    desktop.Type("\tYork");
    desktop.Press({"F2", "alt+s"});
    secondDocuments.AwaitActive(desktop, secondFrame, "");
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(second), 0);
    EXPECT_EQ(Customer("AC1"), "Abel and Sons York 0");
}

struct CustomField {
    std::string name, description;
    short width;
    std::string value; // of the customer ZZ1
};

// Custom fields added to the example's file, and a customer ZZ1 "Zed" whose custom-fields record holds
// their values.
void AddCustomFieldsForZed(const std::vector<CustomField>& fields)
{
    constexpr short kCustomerFields = 2;
    xio_initialize();
    SetCurrentDirectory(kCompany);
    {
        const ex::CustomerFile customers;
        for (const CustomField& field : fields) {
            xio_fld_def added =
                AlphaRecordField(field.name.c_str(), field.description.c_str(), field.width, kCustomerFields);
            ASSERT_EQ(xio_add_field(customers, &added), Status::Ok) << field.name;
        }
        const auto put = [&](short type, const std::string& field, const std::string& value) {
            x_value_def text{};
            CopyText(text.alpha, value);
            xio_put_field(customers, 0, xio_num(customers, OwnerKind::Record, type, field.c_str()), &text);
        };
        xio_init_record(customers, ex::kCustomer);
        put(ex::kCustomer, "CODE", "ZZ1");
        put(ex::kCustomer, "NAME", "Zed");
        ASSERT_EQ(xio_wr_record(customers, ex::kCustomer, nullptr), Status::Ok);
        xio_init_record(customers, kCustomerFields);
        put(kCustomerFields, "XCODE", "ZZ1");
        for (const CustomField& field : fields)
            put(kCustomerFields, field.name, field.value);
        ASSERT_EQ(xio_wr_record(customers, kCustomerFields, nullptr), Status::Ok);
    }
    xio_terminate();
}

// The example's file with a customer whose custom-fields record holds a field that this folder's file alone
// has, from an earlier definition of the custom fields.
void AddZoneToTheCustomerFile()
{
    AddCustomFieldsForZed({{"AZONE", "Zone", 4, "S2"}});
}

// The customer's custom-fields record as "zone|web site", or "none"; and a field's description in the
// example's file and in its type's dictionary, as "file|dictionary".
std::string CustomOf(const char* code)
{
    constexpr short kCustomerFields = 2;
    xio_initialize();
    SetCurrentDirectory(kCompany);
    std::string found = "none";
    {
        const ex::CustomerFile customers;
        x_value_def key{};
        CopyText(key.alpha, code);
        xio_put_field(customers, 0, xio_num(customers, OwnerKind::Record, kCustomerFields, "XCODE"), &key);
        if (xio_rd_record(customers, kCustomerFields, kPrimaryKey, kNoLock) == Status::Ok) {
            found.clear();
            for (const char* name : {"AZONE", "AWEBSIT"}) {
                x_value_def value{};
                xio_get_field(customers, 0, xio_num(customers, OwnerKind::Record, kCustomerFields, name),
                              &value);
                found += (found.empty() ? "" : "|") + std::string(TrimRight(value.alpha, " "));
            }
        }
    }
    xio_terminate();
    return found;
}

std::string DescriptionsOf(short owner, const char* name)
{
    xio_initialize();
    SetCurrentDirectory(kCompany);
    std::string found;
    {
        const ex::CustomerFile customers;
        xio_open_dict_def master{};
        CopyText(master.path, ex::kCustomerFileType);
        master.read_only = 1;
        EXPECT_EQ(xio_open_dictionary(&master), Status::Ok);
        for (const short file : {short{customers}, master.file}) {
            xio_fld_def d{};
            xio_get_fld_def(file, xio_num(file, OwnerKind::Record, owner, name), &d, kFull);
            found += (found.empty() ? "" : "|") + std::string(TextOf(d.description));
        }
        xio_cls_file(master.file);
    }
    xio_terminate();
    return found;
}

// Custom Fields over the example's file with records: the file's own field adopted, one added; its values
// typed on the customer's custom page, and cleared, which deletes that record; a field renamed from its page.
TEST_F(OnADesktop, CustomFieldsAreAdoptedAddedTypedClearedAndRenamedOnTheExamplesFile)
{
    AddZoneToTheCustomerFile();
    {
        Example example(desktop);
        desktop.Press({"alt+t", "u"});
        desktop.AwaitActive("Record Selection");
        ShootActiveWindow("custom-selection");
        desktop.Press({"Return"});
        desktop.AwaitActive("Customers", Desktop::Match::Whole); // adopt the file's own fields?
        ShootActiveWindow("custom-adoption");
        desktop.Press({"Return"}); // Yes
        EXPECT_EQ(OutsideTheFrame(desktop.AwaitActive("Custom Fields - "), example.frame), "");
        desktop.Press({"alt+a"});
        EXPECT_EQ(OutsideTheFrame(desktop.AwaitActive("Add Field"), example.frame), "")
            << "the field's editor";
        ShootActiveWindow("custom-field-editor");
        desktop.Type("Web site");
        desktop.Press({"Tab", "Tab", "Tab"});
        desktop.Type("40");
        desktop.Press({"F2"});
        desktop.AwaitActive("Custom Fields - ");
        ShootActiveWindow("custom-definitions");
        desktop.Press({"alt+c"});
        desktop.AwaitActive(kFrame);

        example.OpenRecords();
        desktop.Type("ac1\tAbel Ltd\t");
        example.documents.Click(desktop, 197, 125); // the tab "Custom Fields"
        desktop.Type("N1\twww.abel.example");
        ShootActiveWindow("custom-typed");
        desktop.Press({"F2"});
        example.AwaitDocument(kRecords);
        EXPECT_TRUE(Eventually([] { return CustomOf("AC1") == "N1|www.abel.example"; }));
        desktop.Type("ac1\t\t");
        example.documents.Click(desktop, 197, 125);
        desktop.Press({"BackSpace", "Tab", "BackSpace"});
        ShootActiveWindow("custom-cleared");
        desktop.Press({"F2"});
        example.AwaitDocument(kRecords);

        // Contact is a field users may rename.
        desktop.Type("zz1\t\t");
        example.documents.Click(desktop, 109, 125); // the tab "Contact"
        desktop.Press({"alt+g"});
        desktop.AwaitActive("Change Field Description");
        desktop.Press({"Home", "ctrl+Delete"});
        desktop.Type("Buyer");
        ShootActiveWindow("custom-change-desc");
        desktop.Press({"Return"});
        example.AwaitDocument(kRecords);
        ShootActiveWindow("custom-renamed");
        desktop.Press({"F2"});
        example.SaveAndLeaveRecords();
        EXPECT_EQ(example.Exit(), 0);
    }
    EXPECT_EQ(CustomOf("ZZ1"), "S2|") << "the records keep their values";
    EXPECT_EQ(CustomOf("AC1"), "none") << "cleared, and so deleted";
    EXPECT_EQ(DescriptionsOf(2, "AZONE"), "Zone|Zone") << "adopted";
    EXPECT_EQ(DescriptionsOf(2, "AWEBSIT"), "Web site|Web site");
    EXPECT_EQ(DescriptionsOf(ex::kCustomer, "CONTACT"), "Buyer|Buyer");
    const FileCheck check = CheckCustomerFile();
    EXPECT_EQ(check.outcome, check::Outcome::Clean) << check.report;
}

// The links of the customer's attachments, as the file holds them.
std::vector<std::string> LinksOf(const char* code)
{
    return FromCustomerFile([code](const ex::CustomerFile& customers) {
        std::vector<std::string> links;
        if (!ReadCustomer(customers, code))
            return links;
        knioAttachments stored(customers, ex::kCustomer);
        stored.Fetch();
        for (int link = 1; link <= stored.FileLinks().NumLinks(); ++link)
            links.push_back(stored.FileLinks().LinkName(link).str());
        return links;
    });
}

// The example's records with a new customer, AC1 Abel Ltd, on screen, its frame clear of the drag source.
// The attachments icon takes a drop for a customer on screen, which the code brings: this waits for it.
void AbelOnScreenClearOfTheDragSource(const Desktop& desktop, Example& example)
{
    desktop.Xdotool({"windowmove", "--sync", example.frame, "300", "200"});
    example.OpenRecords();
    desktop.Type("ac1\tAbel Ltd\t");
    ASSERT_TRUE(Eventually([] { return Held("AC1"); }));
}

// A file dragged from another program onto the attachments icon of the customer on screen is linked to it.
TEST_F(OnADesktop, AFileDraggedOntoTheAttachmentsIconFromAnotherProgramIsLinkedToTheCustomer)
{
    std::ofstream(HostPathOf(R"(C:\order.txt)")) << "x";
    Example example(desktop);
    ASSERT_NO_FATAL_FAILURE(AbelOnScreenClearOfTheDragSource(desktop, example));
    ShootActiveWindow("attachments-icon-empty");
    DragSource file({HostPathOf(R"(C:\order.txt)")});
    // On the tray of the empty icon, its lower half.
    file.DragTo(desktop, "", example.documents.At(512, 46), DragSource::Drop::Taken);
    EXPECT_NE(file.Result(), "0") << "dropped at " << example.documents.At(512, 46);
    desktop.Xdotool({"windowactivate", "--sync", example.frame});
    example.AwaitDocument(kRecords);
    ShootActiveWindow("attachments-icon-dropped");
    desktop.Press({"F2"});
    example.SaveAndLeaveRecords();
    EXPECT_EQ(example.Exit(), 0);
    EXPECT_THAT(LinksOf("AC1"), testing::ElementsAre(R"(C:\order.txt)"));
}

// The notes of the customer, as the file holds them, with "\n" for each line's end.
std::string NotesOf(const char* code)
{
    return FromCustomerFile([code](const ex::CustomerFile& customers) {
        if (!ReadCustomer(customers, code))
            return std::string("none");
        knioAttachments stored(customers, ex::kCustomer);
        stored.Fetch();
        std::string text = stored.Notes().Text().str();
        std::erase(text, '\n');
        std::ranges::replace(text, '\r', '\n');
        return text;
    });
}

// A text dragged from another program onto the attachments icon goes to the customer's notes, but only one
// whose letters the code page holds: another is refused whole, never kept with a question mark.
TEST_F(OnADesktop, ATextDraggedOntoTheAttachmentsIconIsRefusedWhenTheCodePageLacksALetter)
{
    Example example(desktop);
    ASSERT_NO_FATAL_FAILURE(AbelOnScreenClearOfTheDragSource(desktop, example));
    const std::string onTheIcon = example.documents.At(512, 46);
    {
        DragSource lacking(DragSource::kText, "Dvo\xC5\x99\xC3\xA1k Import");
        lacking.DragTo(desktop, "", onTheIcon, DragSource::Drop::Refused);
        EXPECT_EQ(lacking.Result(), "0") << "refused";
    }
    desktop.Xdotool({"windowactivate", "--sync", example.frame});
    example.AwaitDocument(kRecords);
    DragSource held(DragSource::kText, "Dvor\xC3\xA1k Import");
    held.DragTo(desktop, "", onTheIcon, DragSource::Drop::Taken);
    EXPECT_NE(held.Result(), "0") << "dropped at " << onTheIcon;
    desktop.Xdotool({"windowactivate", "--sync", example.frame});
    example.AwaitDocument(kRecords);
    ShootActiveWindow("attachments-icon-text-dropped");
    desktop.Press({"F2"});
    example.SaveAndLeaveRecords();
    EXPECT_EQ(example.Exit(), 0);
    EXPECT_EQ(NotesOf("AC1"), "Dvor\xE1k Import");
}

// While the customer's attachments are open, their icon behind takes no text dragged onto it: taken, it would
// be written at once, and OK would write the notes of the window over it.
TEST_F(OnADesktop, WhileTheAttachmentsAreOpenTheIconBehindTakesNoDrag)
{
    Example example(desktop);
    ASSERT_NO_FATAL_FAILURE(AbelOnScreenClearOfTheDragSource(desktop, example));
    const std::string onTheIcon = example.documents.At(512, 46);
    desktop.Press({"alt+a"});
    const std::string sheet = desktop.AwaitActive("Customer Attachments", Desktop::Match::Whole);
    desktop.Xdotool({"windowmove", "--sync", sheet, "560", "470"}); // clear of the icon
    {
        DragSource text(DragSource::kText, "Call back");
        text.DragTo(desktop, "", onTheIcon, DragSource::Drop::Refused);
        EXPECT_EQ(text.Result(), "0") << "refused";
    }
    desktop.Xdotool({"windowactivate", "--sync", sheet});
    desktop.AwaitActive("Customer Attachments", Desktop::Match::Whole);
    desktop.Type("Pays late");
    desktop.Press({"alt+o"});
    example.AwaitDocument(kRecords);
    desktop.Press({"F2"});
    example.SaveAndLeaveRecords();
    EXPECT_EQ(example.Exit(), 0);
    EXPECT_THAT(NotesOf("AC1"), testing::MatchesRegex(".*\n\nPays late"));
}

// The records opened in the example, worked by `steps`, saved and left, and the example closed.
void WorkTheRecords(const Desktop& desktop, const std::function<void(Example&, FocusTexts&)>& steps)
{
    FocusTexts focus;
    Example example(desktop, &focus);
    example.OpenRecords();
    steps(example, focus);
    example.SaveAndLeaveRecords();
    EXPECT_EQ(example.Exit(), 0);
}

// Where the fields of the records' first page lie in the document, as its program counts.
constexpr Place kName{224, 77}, kCity{197, 231}, kBalance{165, 259};

void ClickAt(Example& example, Place place)
{
    example.documents.Click(example.desktop, place.x, place.y);
}

// A click takes the caret from the record's name into the page and back, once the field left is valid.
TEST_F(OnADesktop, AClickTakesTheCaretBetweenTheNameAndThePageOnceTheFieldLeftIsValid)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("mu1\t");
        desktop.Type("Müller & Söhne");
        ClickAt(example, kBalance);
        EXPECT_EQ(focus.Await(".00"), ".00");
        desktop.Type("1.5.5");
        ClickAt(example, kName);
        desktop.AwaitActive("Customers", Desktop::Match::Whole); // only one point
        ShootActiveWindow("click-refused");
        desktop.Press({"Return"});
        example.AwaitDocument(kRecords);
        desktop.Press({"ctrl+a"}); // in the balance still
        desktop.Type("12");
        EXPECT_EQ(focus.Await("12"), "12");
        ClickAt(example, kName);
        EXPECT_EQ(focus.Await("M\xFCller & S\xF6hne"), "M\xFCller & S\xF6hne");
        ShootActiveWindow("click-on-name");
        desktop.Press({"ctrl+a"});
        desktop.Type("Muller & Sons");
        ClickAt(example, kCity);
        EXPECT_EQ(focus.Await(""), "");
        desktop.Type("Köln");
        ShootActiveWindow("click-on-city");
        desktop.Press({"F2"});
    });
    EXPECT_EQ(Customer("MU1"), "Muller & Sons K\xF6ln 1200");
}

// What is typed after a click into a field that shows no value replaces it, as after Enter.
TEST_F(OnADesktop, WhatIsTypedAfterAClickIntoAFieldShowingNoValueReplacesIt)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("ze1\tZero\t");
        ClickAt(example, kBalance);
        EXPECT_EQ(focus.Await(".00"), ".00");
        desktop.Type("1234.56");
        EXPECT_EQ(focus.Await("1234.56"), "1234.56");
        ShootActiveWindow("typed-over-no-value");
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("ZE1"), "ZE1") << "saved";
    });
    EXPECT_EQ(Customer("ZE1"), "Zero  123456");
}

// A customer needs a code: without one the user does not get to the name, by Enter or by a click, and is
// told why.
TEST_F(OnADesktop, ACustomerIsNotAddedWithoutACode)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        for (const std::string way : {"Return", "a click on the name"}) {
            if (way == "Return")
                desktop.Press({"Return"});
            else
                ClickAt(example, kName);
            desktop.AwaitActive("Customers", Desktop::Match::Whole);
            ShootActiveWindow("no-code");
            desktop.Press({"Return"});
            example.AwaitDocument(kRecords);
        }
        desktop.Type("bl1\tBlank Test\t");
        EXPECT_EQ(focus.Await(""), "") << "the city";
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("BL1"), "BL1") << "saved";
    });
    EXPECT_EQ(Customer(""), "none");
    EXPECT_EQ(Customer("BL1"), "Blank Test  0");
}

// Another program that has copied a text, which stays on the clipboard while the program runs.
class ClipboardOwner {
public:
    explicit ClipboardOwner(const std::string& text)
    {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        // Qt's run-time folder would otherwise be made in the temporary folder, and outlive the test.
        const std::string runtime = HostRoot() + "/run/clipboard-owner";
        mkdir((HostRoot() + "/run").c_str(), S_IRWXU);
        mkdir(runtime.c_str(), S_IRWXU);
        owner_.emplace([&] {
            dup2(output[1], STDOUT_FILENO);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const std::string program = BuildFolder() / "bin/clipboard_owner";
            execl(program.c_str(), program.c_str(), text.c_str(), nullptr);
            return 127;
        });
        close(output[1]);
        pollfd told{.fd = output[0], .events = POLLIN};
        char first = 0;
        const bool owned = poll(&told, 1, 60'000) == 1 && read(output[0], &first, 1) == 1;
        close(output[0]);
        if (!owned)
            throw std::runtime_error("the clipboard's owner tells nothing");
    }

private:
    std::optional<Child> owner_;
};

// A paste that holds a letter the code page lacks is refused whole; one that it holds comes in as it was
// copied.
TEST_F(OnADesktop, APasteWithALetterTheCodePageLacksIsRefusedWhole)
{
    WorkTheRecords(desktop, [&](Example&, FocusTexts& focus) {
        desktop.Type("dv2\t");
        {
            const ClipboardOwner copied("Dvořák Import");
            desktop.Press({"ctrl+v"});
            desktop.Type("Dvo");
            EXPECT_EQ(focus.Await("Dvo"), "Dvo") << "nothing pasted";
        }
        {
            const ClipboardOwner copied("rák Import");
            desktop.Press({"ctrl+v"});
            EXPECT_EQ(focus.Await("Dvor\xE1k Import"), "Dvor\xE1k Import");
        }
        ShootActiveWindow("pasted");
        desktop.Press({"Tab", "F2"});
        EXPECT_EQ(focus.Await("DV2"), "DV2") << "saved";
    });
    EXPECT_EQ(Customer("DV2"), "Dvor\xE1k Import  0");
}

// Customer AA1's city changed on the page to Lyon, and the user back on its name with a click.
void ChangeTheCityAndClickTheName(Example& example, FocusTexts& focus)
{
    example.desktop.Type("aa1\t\t");
    EXPECT_EQ(focus.Await("Paris"), "Paris");
    example.desktop.Press({"ctrl+a"});
    example.desktop.Type("Lyon");
    EXPECT_EQ(focus.Await("Lyon"), "Lyon");
    ClickAt(example, kName);
    EXPECT_EQ(focus.Await("Alpha"), "Alpha");
}

// Changes that the page holds while the user is back on the record's name are given up by Next, Previous,
// List and the close box only when the user agrees.
TEST_F(OnADesktop, NextPreviousListAndTheCloseBoxFromTheNameAskBeforeThePageChangesAreGivenUp)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        for (auto [typed, code] : {std::pair{"aa1\tAlpha\tParis\t", "AA1"}, {"bb1\tBeta\tRome\t", "BB1"}}) {
            desktop.Type(typed);
            desktop.Press({"F2"});
            EXPECT_EQ(focus.Await(code), code) << "saved";
        }
        ChangeTheCityAndClickTheName(example, focus);
        constexpr Place kCloseBox{524, -16}; // on the title bar
        for (const std::string way : {"alt+n", "alt+p", "alt+l", "the close box"}) {
            if (way == "the close box")
                ClickAt(example, kCloseBox);
            else
                desktop.Press({way});
            desktop.AwaitActive("Customers", Desktop::Match::Whole);
            ShootActiveWindow("leave-changes-question");
            desktop.Press({"Return"}); // No
            example.AwaitDocument(kRecords);
            EXPECT_EQ(focus.Await("Alpha"), "Alpha") << way;
        }
        ClickAt(example, kCity);
        EXPECT_EQ(focus.Await("Lyon"), "Lyon") << "kept";
        ClickAt(example, kName);
        EXPECT_EQ(focus.Await("Alpha"), "Alpha");
        desktop.Press({"alt+n"});
        desktop.AwaitActive("Customers", Desktop::Match::Whole);
        desktop.Press({"Left", "Return"}); // Yes
        example.AwaitDocument(kRecords);
        EXPECT_EQ(focus.Await("Beta"), "Beta");
        desktop.Press({"Tab"});
        EXPECT_EQ(focus.Await("Rome"), "Rome");
        desktop.Press({"F2"});
    });
    EXPECT_EQ(Customer("AA1"), "Alpha Paris 0");
    EXPECT_EQ(Customer("BB1"), "Beta Rome 0");
}

// A tab chosen while the user is back on the record's name keeps what the page left holds, as a tab chosen on
// the page does.
TEST_F(OnADesktop, ATabChosenFromTheNameKeepsWhatThePageLeftHolds)
{
    constexpr Place kGeneral{39, 125}, kContact{109, 125};
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("aa1\tAlpha\tParis\t");
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("AA1"), "AA1") << "saved";
        ChangeTheCityAndClickTheName(example, focus);
        ClickAt(example, kContact);
        EXPECT_EQ(focus.Await(""), "") << "the contact";
        ClickAt(example, kGeneral);
        EXPECT_EQ(focus.Await("Lyon"), "Lyon");
        ShootActiveWindow("tab-from-name");
        desktop.Press({"F2"});
    });
    EXPECT_EQ(Customer("AA1"), "Alpha Lyon 0");
}

// Links the file to the customer, who is in the file.
bool Link(const char* code, const char* path)
{
    return FromCustomerFile([&](const ex::CustomerFile& customers) {
        if (!ReadCustomer(customers, code))
            return false;
        knioFileLinks links(customers, ex::kCustomer);
        links.Append(path);
        return links.Write() == knioStatus::Ok;
    });
}

// The notes open below the new stamp, where the user goes on.
TEST_F(OnADesktop, WhatIsTypedInTheNotesFollowsTheStamp)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("ab5\tBeta Ltd\t");
        ASSERT_TRUE(Eventually([] { return Held("AB5"); }));
        desktop.Press({"alt+a"});
        desktop.AwaitActive("Customer Attachments", Desktop::Match::Whole);
        desktop.Type("Called about the order");
        ShootActiveWindow("notes-typed");
        desktop.Press({"alt+o"});
        example.AwaitDocument(kRecords);
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("AB5"), "AB5");
    });
    EXPECT_THAT(NotesOf("AB5"),
                testing::MatchesRegex("[A-Z][a-z]+ [0-9]+, 20[0-9][0-9] .*\n\nCalled about the order"));
}

// A linked file that no program opens is said to be so, not passed over in silence.
TEST_F(OnADesktop, OpeningALinkThatNoProgramOpensSaysSo)
{
    std::ofstream(HostPathOf(R"(C:\order.xyz)")) << "x";
    PutHostProgram("xdg-open", R"(echo "xdg-open: no method available for opening '$1'" >&2; exit 3)");
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("ab5\tBeta Ltd\t");
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("AB5"), "AB5");
        ASSERT_TRUE(Eventually([] { return !Held("AB5"); }));
        ASSERT_TRUE(Link("AB5", R"(C:\order.xyz)"));
        desktop.Type("ab5\t");
        EXPECT_EQ(focus.Await("Beta Ltd"), "Beta Ltd");
        desktop.Press({"alt+a"});
        const std::string sheet = desktop.AwaitActive("Customer Attachments", Desktop::Match::Whole);
        desktop.Click(sheet, 107, 22); // the File Links tab
        desktop.Click(sheet, 66, 75);  // the link's icon
        ShootActiveWindow("link-chosen");
        desktop.Press({"alt+o"});
        desktop.AwaitActive("Customers", Desktop::Match::Whole);
        ShootActiveWindow("link-not-opened");
        desktop.Press({"Return"});
        desktop.AwaitActive("Customer Attachments", Desktop::Match::Whole);
        desktop.Press({"Escape"});
        example.AwaitDocument(kRecords);
        EXPECT_EQ(focus.Await("Beta Ltd"), "Beta Ltd");
        desktop.Press({"Home"});
        EXPECT_EQ(focus.Await("AB5"), "AB5");
        EXPECT_TRUE(Eventually([] { return !Held("AB5"); }));
    });
}

// Esc leaves the customer's attachments for the field they were opened from, whose keys work on: on the name,
// where Close waits until the customer is given up, Home gives it up; on the page Esc is Cancel.
TEST_F(OnADesktop, EscLeavesTheAttachmentsForTheNameOrThePageWhoseKeysThenGiveTheCustomerUp)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("ab5\tBeta Ltd\t");
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("AB5"), "AB5") << "saved";
        for (auto [typed, shown, leave] :
             {std::tuple{"ab5\t", "Beta Ltd", "Home"}, {"ab5\t\t", "", "Escape"}}) {
            desktop.Type(typed);
            EXPECT_EQ(focus.Await(shown), shown) << leave;
            ASSERT_TRUE(Eventually([] { return Held("AB5"); })) << leave;
            desktop.Press({"alt+a"});
            desktop.AwaitActive("Customer Attachments", Desktop::Match::Whole);
            desktop.Press({"Escape"});
            example.AwaitDocument(kRecords);
            EXPECT_EQ(focus.Await(shown), shown) << leave;
            ShootActiveWindow(std::string("attachments-left-for-") + (*shown ? "name" : "page"));
            desktop.Press({leave});
            EXPECT_EQ(focus.Await("AB5"), "AB5") << leave;
            EXPECT_TRUE(Eventually([] { return !Held("AB5"); })) << leave;
        }
    });
    EXPECT_EQ(Customer("AB5"), "Beta Ltd  0");
}

// The windows that a customer's buttons open lie inside the frame at its first size.
TEST_F(OnADesktop, TheWindowsOpenedFromACustomerLieInsideTheFrame)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        const auto lies = [&](const char* keys, const char* title) {
            desktop.Press({keys});
            const std::string window = desktop.AwaitActive(title, Desktop::Match::Whole);
            ShootActiveWindow(std::string("record-window-") + keys);
            EXPECT_EQ(OutsideTheFrame(window, example.frame), "") << title;
            desktop.Press({"Escape"});
            example.AwaitDocument(kRecords);
        };
        desktop.Type("ab5\tBeta Ltd\t");
        ASSERT_TRUE(Eventually([] { return Held("AB5"); }));
        lies("alt+a", "Customer Attachments");
        EXPECT_EQ(focus.Await("Beta Ltd"), "Beta Ltd");
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("AB5"), "AB5");
        lies("alt+l", "Customer List");
    });
}

// The bar of a customer's window shows every caption whole, before a customer is shown and with one.
TEST_F(OnADesktop, TheBarOfTheRecordsShowsEveryCaptionWhole)
{
    ButtonCaptions captions;
    Example example(desktop, nullptr, &captions);
    example.OpenRecords();
    const std::vector<std::string> bar{"Close",  "List...",        "Conditions...", "Previous", "Next",
                                       "Delete", "Attachments...", "Prefills",      "Help"};
    EXPECT_THAT(captions.Await(bar), IsSupersetOf(bar));
    ShootActiveWindow("bar-empty");
    desktop.Type("ab5\tBeta Ltd\t");
    ASSERT_TRUE(Eventually([] { return Held("AB5"); }));
    EXPECT_THAT(captions.Await(bar), IsSupersetOf(bar));
    ShootActiveWindow("bar-customer");
    desktop.Press({"F2"});
    EXPECT_TRUE(Eventually([] { return !Held("AB5"); }));
    example.SaveAndLeaveRecords();
    EXPECT_EQ(example.Exit(), 0);
}

// The record on file decides whether it may go: a balance set to 0 on screen must be saved first. A zero
// balance shows as such while it is typed and when the customer is shown again.
TEST_F(OnADesktop, ABalanceOfZeroShowsAsSuchAndLetsTheCustomerBeDeletedOnceSaved)
{
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("cu1\t");
        desktop.Type("Café Übel");
        desktop.Type("\tParis\t250");
        desktop.Press({"F2"});
        desktop.Type("cu1\t\t\t");
        EXPECT_EQ(focus.Await("250.00"), "250.00");
        desktop.Type("0\t");
        EXPECT_EQ(focus.Await("Paris"), "Paris");
        desktop.Press({"shift+Tab"});
        EXPECT_EQ(focus.Await(".00"), ".00");
        desktop.Press({"alt+d"});
        desktop.AwaitActive("Customers", Desktop::Match::Whole);
        ShootActiveWindow("delete-save-first");
        desktop.Press({"Return"});
        example.AwaitDocument(kRecords);
        desktop.Press({"F2"});
        EXPECT_EQ(focus.Await("CU1"), "CU1") << "saved";
        desktop.Type("cu1\t\t\t");
        ShootActiveWindow("zero-shown-again");
        EXPECT_EQ(focus.Await(".00"), ".00") << "shown again";
        desktop.Press({"alt+d"});
        desktop.AwaitActive("Customers", Desktop::Match::Whole);
        ShootActiveWindow("delete-question");
        desktop.Press({"Left", "Return"});
        example.AwaitDocument(kRecords);
    });
    EXPECT_EQ(Customer("CU1"), "none");
}

// Within a field, Shift with Home or End and Ctrl+A select as in the desktop's own fields; Home and End alone
// go to the first and last field.
TEST_F(OnADesktop, ShiftHomeShiftEndAndCtrlASelectInAFieldWhileHomeAndEndMoveBetweenFields)
{
    WorkTheRecords(desktop, [&](Example&, FocusTexts& focus) {
        // Where the keyboard lacks a capital letter, xdotool lends it a key that gives the small one.
        UseKeyboard("de");
        desktop.Type("ca1\t");
        desktop.Type("Café");
        desktop.Press({"Tab"});
        desktop.Type("Übel Straße");
        EXPECT_EQ(focus.Await("\xDC"
                              "bel Stra\xDF"
                              "e"),
                  "\xDC"
                  "bel Stra\xDF"
                  "e");
        desktop.Press({"Left", "Left", "Left", "Left", "Left", "Left", "shift+End"});
        desktop.Type("Gasse");
        EXPECT_EQ(focus.Await("\xDC"
                              "bel Gasse"),
                  "\xDC"
                  "bel Gasse");
        desktop.Press({"Left", "shift+Home"});
        desktop.Type("Ober");
        EXPECT_EQ(focus.Await("Obere"), "Obere");
        desktop.Press({"ctrl+a"});
        desktop.Type("Köln");
        ShootActiveWindow("keys-selected-and-typed");
        desktop.Press({"End"});
        EXPECT_EQ(focus.Await(".00"), ".00") << "the last field";
        desktop.Type("7");
        desktop.Press({"Home"});
        EXPECT_EQ(focus.Await("K\xF6ln"), "K\xF6ln") << "the first field";
        desktop.Press({"F2"});
    });
    EXPECT_EQ(Customer("CA1"), "Caf\xE9 K\xF6ln 700");
}

// Custom fields Note 1 to Note 8 in the example's file, and a customer ZZ1 with the values "Süd 1" to "Süd 8"
// in them: more rows than the custom page shows.
void AddEightNotesToTheCustomerFile()
{
    std::vector<CustomField> notes;
    for (int i = 1; i <= 8; ++i)
        notes.push_back({"ANOTE" + std::to_string(i), "Note " + std::to_string(i), 10,
                         "S\xFC"
                         "d " +
                             std::to_string(i)});
    AddCustomFieldsForZed(notes);
}

// The custom field of the customer by name, or "none".
std::string NoteOf(const char* code, const char* name)
{
    constexpr short kCustomerFields = 2;
    return FromCustomerFile([code, name](const ex::CustomerFile& customers) -> std::string {
        x_value_def key{};
        CopyText(key.alpha, code);
        xio_put_field(customers, 0, xio_num(customers, OwnerKind::Record, kCustomerFields, "XCODE"), &key);
        if (xio_rd_record(customers, kCustomerFields, kPrimaryKey, kNoLock) != Status::Ok)
            return "none";
        x_value_def value{};
        xio_get_field(customers, 0, xio_num(customers, OwnerKind::Record, kCustomerFields, name), &value);
        return std::string(TrimRight(value.alpha, " "));
    });
}

// Down on the custom page scrolls a row and takes the user to the row now on top; a value typed there is
// saved with Alt+S.
TEST_F(OnADesktop, TheCustomPageScrollsDownARowAtATimeAndSavesWhatIsTypedWithAltS)
{
    AddEightNotesToTheCustomerFile();
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        UseKeyboard("de");
        desktop.Type("zz1\t\t");
        example.documents.Click(desktop, 197, 125); // the tab "Custom Fields"
        EXPECT_EQ(focus.Await("S\xFC"
                              "d 1"),
                  "S\xFC"
                  "d 1");
        desktop.Press({"Down"});
        EXPECT_EQ(focus.Await("S\xFC"
                              "d 2"),
                  "S\xFC"
                  "d 2");
        desktop.Press({"Down"});
        EXPECT_EQ(focus.Await("S\xFC"
                              "d 3"),
                  "S\xFC"
                  "d 3");
        desktop.Type("Übel");
        EXPECT_EQ(focus.Await("\xDC"
                              "bel"),
                  "\xDC"
                  "bel");
        ShootActiveWindow("custom-scrolled");
        desktop.Press({"alt+s"});
        EXPECT_TRUE(Eventually([] {
            return NoteOf("ZZ1", "ANOTE3") == "\xDC"
                                              "bel";
        })) << NoteOf("ZZ1", "ANOTE3");
        ShootActiveWindow("custom-saved");
    });
    EXPECT_EQ(NoteOf("ZZ1", "ANOTE2"), "S\xFC"
                                       "d 2");
}

// With the custom page the one showing, a click from the record's name into one of its fields takes the user
// there as Enter would, on the record shown, and what is typed there is saved with it.
TEST_F(OnADesktop, AClickFromTheNameIntoTheCustomPageGoesToThatFieldAsEnterDoes)
{
    constexpr Place kCustomFields{197, 125}, kNote2{257, 231};
    AddEightNotesToTheCustomerFile();
    WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
        desktop.Type("zz1\t\t");
        ClickAt(example, kCustomFields);
        EXPECT_EQ(focus.Await("S\xFC"
                              "d 1"),
                  "S\xFC"
                  "d 1");
        desktop.Press({"alt+s"}); // the custom page stays the one showing
        EXPECT_EQ(focus.Await("ZZ1"), "ZZ1") << "saved";
        desktop.Type("zz1\t");
        EXPECT_EQ(focus.Await("Zed"), "Zed");
        ShootActiveWindow("custom-page-from-the-name");
        ClickAt(example, kNote2);
        EXPECT_EQ(focus.Await("S\xFC"
                              "d 2"),
                  "S\xFC"
                  "d 2");
        desktop.Press({"ctrl+a"});
        desktop.Type("Ost");
        EXPECT_EQ(focus.Await("Ost"), "Ost");
        ShootActiveWindow("custom-field-clicked-from-the-name");
        desktop.Press({"alt+s"});
        EXPECT_EQ(focus.Await("ZZ1"), "ZZ1") << "saved";
    });
    EXPECT_EQ(NoteOf("ZZ1", "ANOTE2"), "Ost");
    EXPECT_EQ(Customer("ZZ1"), "Zed  0");
}

// The custom page's column of fields, with its scroll bar, lies inside the tab control's border.
TEST_F(OnADesktop, TheCustomPageLiesInsideItsTab)
{
    AddEightNotesToTheCustomerFile();
    OnTheTabs tabs;
    FocusTexts focus;
    Example example(desktop, &focus, nullptr, &tabs);
    example.OpenRecords();
    desktop.Type("ab1\tAbel\t");
    EXPECT_EQ(focus.Await(""), "") << "city";
    example.documents.Click(desktop, 197, 125); // the tab "Custom Fields"
    EXPECT_EQ(focus.Await(""), "") << "note 1";
    EXPECT_EQ(tabs.Await("inside"), "inside");
    ShootActiveWindow("custom-page-inside");
    desktop.Press({"F2"});
    EXPECT_EQ(focus.Await("AB1"), "AB1");
    example.SaveAndLeaveRecords();
    EXPECT_EQ(example.Exit(), 0);
}

// A value typed on the custom page of a customer that has no custom values yet is saved by the bar's Save,
// clicked or by its key, without another tab chosen first.
TEST_F(OnADesktop, AValueTypedOnTheCustomPageIsSavedByTheBarsSaveClickedOrPressed)
{
    constexpr Place kCustomFields{197, 125}, kSave{66, 390};
    AddEightNotesToTheCustomerFile();
    for (auto [click, code, typed] : {std::tuple{true, "AB1", "Nord"}, {false, "AB2", "West"}}) {
        WorkTheRecords(desktop, [&](Example& example, FocusTexts& focus) {
            desktop.Type(code + std::string("\tAbel\t"));
            desktop.Press({"F2"});
            EXPECT_EQ(focus.Await(code), code) << "saved";
            desktop.Type(code + std::string("\t"));
            EXPECT_EQ(focus.Await("Abel"), "Abel");
            ClickAt(example, kCustomFields);
            EXPECT_EQ(focus.Await(""), "") << "note 1";
            desktop.Type(typed);
            EXPECT_EQ(focus.Await(typed), typed);
            ShootActiveWindow("custom-typed");
            if (click)
                ClickAt(example, kSave);
            else
                desktop.Press({"alt+s"});
            EXPECT_EQ(focus.Await(code), code) << "saved, clicked " << click;
        });
        EXPECT_EQ(NoteOf(code, "ANOTE1"), typed);
    }
}

// Printouts, by a letter of its own in the File menu, offers the print files where the list's printouts go,
// so that a bare name finds one there; one that is not there is told in a box of the program.
TEST_F(OnADesktop, PrintoutsLooksForPrintFilesWhereThePrintoutsGo)
{
    PutFile(JoinPath(kPrintoutsFolder, "note.txt"), "Call Abel on Monday\r\n");
    Example example(desktop);
    desktop.Press({"alt+f", "o"}); // Open Data Folder's letter, and only its
    desktop.AwaitActive("Open Data Folder");
    ShootActiveWindow("open-folder");
    desktop.Press({"Escape"});
    desktop.AwaitActive(kFrame);
    desktop.Press({"alt+f", "r"});
    desktop.AwaitActive("Print File");
    ShootActiveWindow("printouts-choice");
    desktop.Type("none.txt");
    desktop.Press({"Return"});
    desktop.AwaitActive("Customers", Desktop::Match::Whole);
    ShootActiveWindow("printouts-missing");
    desktop.Press({"Return"});
    desktop.AwaitActive("Print File");
    desktop.Press({"ctrl+a"});
    desktop.Type("note.txt");
    desktop.Press({"Return"});
    desktop.AwaitActive("Printouts"); // the hub, for the file found
    ShootActiveWindow("printouts-hub");
    desktop.Press({"Escape"});
    desktop.AwaitActive(kFrame);
    EXPECT_EQ(example.Exit(), 0);
}

// The session's end while a customer just added is open: the program ends as Cancel would leave it, so that
// no customer of a code alone is left in the file, and the log tells the addition as cancelled.
TEST_F(OnADesktop, ACustomerJustAddedLeavesTheFileWhenTheSessionEnds)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    FocusTexts focus;
    Example example(desktop, &focus);
    example.OpenRecords();
    desktop.Type("zz9\t");
    EXPECT_EQ(focus.Await(""), "") << "the name";
    ASSERT_EQ(kill(example.child.Id(), SIGTERM), 0);
    EXPECT_EQ(example.child.Wait(), 1);
    EXPECT_EQ(Customer("ZZ9"), "none");
    const std::string log = ReadWholeFile(knPath::Miscellaneous("kn.log")).value_or("");
    EXPECT_THAT(log, HasSubstr("Code ZZ9 Added"));
    EXPECT_THAT(log, HasSubstr("*** Addition cancelled by operator ***"));
    EXPECT_THAT(log, HasSubstr("End Customers"));
}

// The session's end keeps where the tool bars are docked, as closing the frame does, for the next start.
TEST_F(OnADesktop, TheSessionsEndKeepsTheToolBarsDocking)
{
    constexpr char kBars[] = R"(Software\Wendmarrow\Customers\ControlBar)";
    Example example(desktop);
    ASSERT_EQ(RegQueryString(HKEY_CURRENT_USER, kBars, "Docking"), std::nullopt);
    ASSERT_EQ(kill(example.child.Id(), SIGTERM), 0);
    EXPECT_EQ(example.child.Wait(), 1);
    EXPECT_THAT(RegQueryString(HKEY_CURRENT_USER, kBars, "Docking"), Optional(Not(IsEmpty())));
}

} // namespace
} // namespace kn::test
