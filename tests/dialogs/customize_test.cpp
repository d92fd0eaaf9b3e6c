// The Customize dialog over a frame with a menu, commands, a tool bar and a status bar.

#include "appframe/frame/internal/split_list.h"
#include "composition/customize.h"
#include "composition/customize/detail/customize_pages.h"
#include "platform/gui/drawing.h"
#include "platform/sys/detail/faults.h"
#include "screen/layer.h"
#include "tests/frame/fixture.h"
#include "tests/support/photograph.h"

namespace kn::test {
namespace {

// Drives the Customize sheet with simulated keys and clicks, then compares three things: the text
// stored in the user's preferences, what the tool bar and status bar show, and the values in
// force. Steps are queued before the sheet runs modally, because nothing after that call executes
// until the sheet closes. Results seen while it is open are therefore captured into locals and
// checked later. Closing and reopening the frame stands for a restart and shows whether the stored
// text is read back to the same state. Expected lists depend on the menu and actions set up here,
// so changing either changes many expectations.
const Resource<MenuTemplate> kMenu(kMenuId,
                                   {{"&File", 0, {{"Print", 1210}, {"Quick", 1220}, {}, {"Exit", 1999}}},
                                    {"&Re ports", 0, {{"Aged", 6010}}},
                                    {"&Tools", 0, {{"Own", 7090}}}});

// Control ids on the sheet's pages: the first three belong to the tool bar page, kItems to the
// status bar page and kFixedDecimal to the general page. A lookup succeeds only on the page that
// holds the control, so a step must run while that page is active.
constexpr int kVisible = 101, kCategories = 102, kTools = 1013, kItems = 1020, kFixedDecimal = 106;

class CustomizeTest : public FrameTest {
protected:
    // Actions are added before any test calls Open, so the frame's first tool bar already has its
    // defaults. Exit, 1999, is in the menu without an action here, and the sheet does not list it
    // among the tools of File.
    CustomizeTest()
    {
        constexpr auto kDefault = knAction::Flag::DefaultToolItem;
        AddAction("Print", 1210, kDefault);
        AddAction("Quick", 1220);
        AddAction("Cut", 2010, kDefault); // no menu covers its thousand
        // VariableID makes the stored list name this tool by text, ReportsAgedDebts, and not by
        // its number.
        AddAction("Aged Debts", 6010, knAction::Flag::VariableID);
        // A default tool that is not allowed still stands on the default bar, but the sheet does
        // not offer it.
        AddAction("Own", 7090, kDefault)->allowed = false;
    }

    // Runs the sheet; the steps see its active page. The photograph is taken before the last step.
    int Run(std::vector<std::function<void(HWND page)>> steps, const char* photograph = nullptr)
    {
        // The queued lambdas hold this local by reference. That works because they run inside
        // DoModal, before the sheet leaves scope.
        knCustomizeDlg sheet(&Frame(), {});
        for (size_t index = 0; index < steps.size(); ++index) {
            // Queued just ahead of the last step, which usually closes the sheet; a picture taken
            // after it would find no window.
            if (photograph && index + 1 == steps.size())
                user.Then([&sheet, photograph] { Photograph(sheet.m_hWnd, photograph); });
            // The step is copied into the lambda, but the active page is looked up only when the
            // step runs. A Ctrl+Tab in one step thus gives the next step the new page.
            user.Then([&sheet, step = steps[index]] { step(sheet.GetActivePage()->m_hWnd); });
        }
        return sheet.DoModal();
    }

    // An empty optional means that the key was not written, which the tests tell apart from a
    // stored text such as "NO".
    static std::optional<std::string> Stored(const char* section, const char* key)
    {
        return PreferenceText(PrefStore::User, section, key);
    }

    // Separators are included as id 0, so an expected list also fixes where the groups divide.
    static std::vector<UINT> Tools(CToolBar* bar)
    {
        std::vector<UINT> ids;
        for (const CToolBar::Button& button : bar->Buttons())
            ids.push_back(button.id);
        return ids;
    }

    // Answers the keys of the status bar items whose command has an index above 0; a pane at index
    // 0 or one not shown is left out.
    std::vector<int> Panes()
    {
        knStatusBar& bar = Frame().StatusBar();
        std::vector<int> shown;
        for (auto item = bar.BeginItem(); item != bar.EndItem(); ++item)
            if (bar.CommandToIndex(item->second->CommandID()) > 0)
                shown.push_back(item->first);
        return shown;
    }
};

TEST_F(CustomizeTest, ChangesTheToolBarAtOnceAndAfterARestart)
{
    Open();
    // A 0 stands wherever the thousand changes: 1210, then 2010, then 7090. Quick and Aged Debts
    // are missing because they are not default tools.
    EXPECT_THAT(Tools(Frame().ToolBar().GetCToolBar(0)), ElementsAre(1210, 0, 2010, 0, 7090));
    std::vector<std::string> categories, tools;
    const int result = Run({[&](HWND) { user.Type("{Ctrl+Tab}"); },
                            [&](HWND page) {
                                const HWND list = GetDlgItem(page, kCategories);
                                for (int row = 0; row < List_GetCount(list); ++row)
                                    categories.push_back(List_GetText(list, row));
                                const HWND shown = GetDlgItem(page, kTools);
                                for (int row = 0; row < List_GetCount(shown); ++row)
                                    tools.push_back(List_GetText(shown, row));
                                SetFocus(shown);
                                // The first Down reaches Print and the second Quick, so Space
                                // checks Quick and leaves Print as it was.
                                user.Type("{Down}{Down}{Space}");
                            },
                            [&](HWND page) {
                                SetFocus(GetDlgItem(page, kCategories));
                                // File is the category selected at first, so one Down moves to Re
                                // ports and refills the tools list for the next step.
                                user.Type("{Down}");
                            },
                            [&](HWND page) {
                                SetFocus(GetDlgItem(page, kTools));
                                user.Type("{Down}{Space}");
                            },
                            [&](HWND) { user.Type("{Enter}"); }},
                           "customize_toolbar");
    EXPECT_EQ(result, IDOK);
    // No menu covers the thousand of Cut; Tools holds only a command that may not be used.
    EXPECT_THAT(categories, ElementsAre("File", "Re ports", "Tools"));
    EXPECT_THAT(tools, ElementsAre("Print", "Quick"));
    // The leading 1 is the Visible box. The variable tool is its menu title and action name joined
    // without ampersand or spaces: "&Re ports" and "Aged Debts" give ReportsAgedDebts. Cut and
    // Own, which the sheet does not offer, drop out once the list is written.
    EXPECT_EQ(Stored("Example", "ToolBar"), "1,1210,1220,ReportsAgedDebts");
    EXPECT_THAT(Tools(Frame().ToolBar().GetCToolBar(0)), ElementsAre(1210, 1220, 0, 6010));
    Close();
    Open();
    // The reopened frame has only the preference to go by, so the same buttons here show that both
    // the numbers and the name are resolved again.
    EXPECT_THAT(Tools(Frame().ToolBar().GetCToolBar(0)), ElementsAre(1210, 1220, 0, 6010));

    // Unchecked, the bar goes; the check boxes read the list back.
    Run({[&](HWND) { user.Type("{Ctrl+Tab}"); },
         [&](HWND page) {
             EXPECT_EQ(Button_GetCheckState(GetDlgItem(page, kVisible)), BST_CHECKED);
             user.Click(GetDlgItem(page, kVisible));
         },
         [&](HWND page) {
             EXPECT_EQ(Button_GetCheckState(GetDlgItem(page, kVisible)), BST_UNCHECKED);
             user.Type("{Enter}");
         }});
    // Hiding the bar changes only the leading flag from 1 to 0; the chosen tools stay stored
    // behind it.
    EXPECT_EQ(Stored("Example", "ToolBar"), "0,1210,1220,ReportsAgedDebts");
    EXPECT_THAT(Tools(Frame().ToolBar().GetCToolBar(0)), IsEmpty());
}

// Reports on the tool bar by default, each token "ReportsCustomerBalancesByRegionNN" with its comma 34
// characters, the last one `longerBy` letters longer; then Customize takes Print off. Answers the list
// stored and the tools shown before and after a restart.
struct ChosenReports {
    std::string stored;
    std::vector<std::string> boxes;
    std::vector<UINT> shown, shownAfterRestart;
};

class LongToolList : public CustomizeTest {
protected:
    ChosenReports Choose(int reports, int longerBy)
    {
        std::vector<std::string> names;
        for (int report = 0; report < reports; ++report) {
            names.push_back(Format("Customer Balances By Region %02d", report));
            if (report + 1 == reports)
                names.back() += std::string(longerBy, 'X');
            // Ids run from 6100, in the thousand of the reports menu, so report 29 is 6129 and
            // report 30 is 6130.
            AddAction(names.back().c_str(), static_cast<unsigned short>(6100 + report),
                      knAction::Flag::VariableID | knAction::Flag::DefaultToolItem);
        }
        // The frame's menu comes from its template: the reports join it once the frame is open.
        const auto open = [&] {
            Open();
            // Item 1 is the second menu, Re ports. Reopening builds the menu from the template
            // again, so the reports have to be appended on both openings.
            const HMENU menu = Frame().GetMenu().Items().at(1).submenu;
            for (int report = 0; report < reports; ++report)
                AppendMenu(menu, MenuItem{.id = static_cast<UINT>(6100 + report), .text = names[report]});
            // The bar was first built before the reports were in the menu; this builds it again
            // now that their menu is known.
            Frame().ToolBar().Update();
        };
        open();
        // Print must be on the bar at the start, or the Space below would turn it on instead of
        // off.
        EXPECT_THAT(Tools(Frame().ToolBar().GetCToolBar(0)), testing::Contains(1210));

        // Set before the sheet runs, as the message about tools left off would otherwise wait for
        // an answer.
        user.AcknowledgeBoxes();
        Run({[&](HWND) { user.Type("{Ctrl+Tab}"); },
             [&](HWND page) {
                 SetFocus(GetDlgItem(page, kTools));
                 user.Type("{Down}{Space}"); // Print off
             },
             [&](HWND) { user.Type("{Enter}"); }});
        // Everything here is read before Close, while the first frame still exists; the last field
        // stays empty until the frame has been reopened.
        ChosenReports chosen{.stored = Stored("Example", "ToolBar").value_or("(none)"),
                             .boxes = user.BoxTexts(),
                             .shown = Tools(Frame().ToolBar().GetCToolBar(0))};
        Close();
        open();
        chosen.shownAfterRestart = Tools(Frame().ToolBar().GetCToolBar(0));
        return chosen;
    }
};

// The tool bar reads back no more than 1023 characters of its list: a longer list would bring back the
// default tools at the next start, the one the user took off among them. Whole tools are left off, as few
// as will do.
TEST_F(LongToolList, AToolListTooLongToReadBackKeepsTheToolsThatFitAndSaysSo)
{
    const ChosenReports chosen = Choose(45, 0);
    // The flag takes 1 character and 30 tools take 30 * 34, together 1021. One more would make
    // 1055, past 1023, so 15 of the 45 are left off.
    EXPECT_EQ(chosen.stored.size(), 1u + 30 * 34);
    EXPECT_TRUE(chosen.stored.ends_with(",ReportsCustomerBalancesByRegion29")) << chosen.stored;
    EXPECT_THAT(chosen.boxes,
                ElementsAre("The tool bar has no room for the last 15 tools chosen; they were left off."));
    EXPECT_THAT(chosen.shown, testing::Not(testing::Contains(1210)));
    EXPECT_THAT(chosen.shown, testing::Contains(6129));
    EXPECT_THAT(chosen.shown, testing::Not(testing::Contains(6130)));
    EXPECT_EQ(chosen.shownAfterRestart, chosen.shown);
}

TEST_F(LongToolList, OneToolLeftOffIsNamedSo)
{
    // With 31 reports exactly one is over the limit, which selects the singular wording of the
    // message.
    const ChosenReports chosen = Choose(31, 0);
    EXPECT_EQ(chosen.stored.size(), 1u + 30 * 34);
    EXPECT_THAT(chosen.boxes,
                ElementsAre("The tool bar has no room for the last tool chosen; it was left off."));
}

// A list of just the 1023 characters that the tool bar reads is kept whole, and read whole at the next start.
TEST_F(LongToolList, AToolListAsLongAsTheToolBarReadsIsKeptWhole)
{
    // The 1021 characters of 30 tools plus 2 extra letters on the last name make 1023, the longest
    // list that still fits.
    const ChosenReports chosen = Choose(30, 2);
    EXPECT_EQ(chosen.stored.size(), 1023u);
    EXPECT_THAT(chosen.boxes, IsEmpty());
    EXPECT_THAT(chosen.shownAfterRestart, testing::Not(testing::Contains(1210)));
    EXPECT_THAT(chosen.shownAfterRestart, testing::Contains(6129));
    EXPECT_EQ(chosen.shownAfterRestart, chosen.shown);
}

// An empty choice must be stored as such: if it were treated as no choice, the default panes would
// return at the next start.
TEST_F(CustomizeTest, UncheckingEveryDefaultItemIsAChange)
{
    Open();
    ASSERT_THAT(Panes(), ElementsAre(100, 101, 102, 104));
    std::vector<std::string> items;
    Run({[&](HWND) { user.Type("{Ctrl+Tab}{Ctrl+Tab}"); },
         [&](HWND page) {
             const HWND list = GetDlgItem(page, kItems);
             for (int row = 0; row < List_GetCount(list); ++row)
                 items.push_back(List_GetText(list, row));
             SetFocus(list);
             // The keys toggle rows 1, 2, 3 and 5, which are the panes 100, 101, 102 and 104 shown
             // by default. The double Down passes over row 4, which is unchecked and would be
             // turned on by a Space.
             user.Type("{Down}{Space}{Down}{Space}{Down}{Space}{Down}{Down}{Space}");
         },
         [&](HWND) { user.Type("{Enter}"); }},
        "customize_status_bar");
    EXPECT_EQ(items.size(), 6u);
    // Only the visible flag is left, with no items after it. That differs from a missing key,
    // which gives the defaults.
    EXPECT_EQ(Stored("Example", "StatusBar"), "1");
    EXPECT_THAT(Panes(), IsEmpty());
    Close();
    Open();
    EXPECT_THAT(Panes(), IsEmpty());
}

TEST_F(CustomizeTest, WritesOnlyWhatChangedAndNothingOnCancel)
{
    Open();
    // Passes through all three pages and presses OK without a change; visiting a page must not
    // count as changing it.
    EXPECT_EQ(Run({[&](HWND) { user.Type("{Ctrl+Tab}{Ctrl+Tab}{Enter}"); }}), IDOK);
    for (const auto& [section, key] : {std::pair("Example", "ToolBar"),
                                       {"Example", "StatusBar"},
                                       {"General", "Error Beep"},
                                       {"General", "Fixed Decimal"}})
        EXPECT_FALSE(Stored(section, key)) << key;

    // The answer is set up beforehand because the question appears inside the modal run, when Esc
    // meets an unsaved change.
    user.AnswerBox(IDYES);
    EXPECT_EQ(Run({[&](HWND page) {
                  user.Click(GetDlgItem(page, kFixedDecimal));
                  // Esc is pressed on another page than the changed one, so the sheet has to
                  // remember changes across its pages.
                  user.Type("{Ctrl+Tab}{Esc}");
              }}),
              IDCANCEL);
    EXPECT_EQ(user.BoxTexts().back(), "Cancel changes to Customize?");
    EXPECT_FALSE(Stored("General", "Fixed Decimal"));

    EXPECT_EQ(Run({[&](HWND page) {
                      user.Click(GetDlgItem(page, kFixedDecimal));
                      user.Type("{Enter}");
                  }},
                  "customize_general"),
              IDOK);
    EXPECT_EQ(Stored("General", "Fixed Decimal"), "YES");
    // One changed box writes the whole general page, including the settings that kept their value.
    for (const char* key : {"Error Beep", "Draft", "File Default"})
        EXPECT_EQ(Stored("General", key), "NO") << key;
    xp_font_spec font{};
    EXPECT_TRUE(xpref_get_data(PrefStore::User, "General", "Default Font", &font, sizeof font));
    EXPECT_EQ(_xw_fixed_decimal(), 1);
}

// A disk that takes none of the settings is told; the sheet stays open with them, and none is taken up
// until OK finds room, so that what is in force is what the next start reads.
TEST_F(CustomizeTest, SettingsTheDiskRefusesAreToldAndNotTakenUp)
{
    Open();
    std::optional<ScopedFault> fault;
    bool stillOpen = false;
    // Starts at -1, a value that neither setting gives, so a step that did not run cannot pass for
    // a fixed decimal that is off.
    int inForce = -1;
    std::optional<std::string> stored;
    user.AcknowledgeBoxes();
    EXPECT_EQ(Run({[&](HWND page) {
                       user.Click(GetDlgItem(page, kFixedDecimal));
                       // Set after the click and just before Enter, so the first write on OK fails
                       // and so does each one after it until the fault is reset.
                       fault.emplace(DiskOperation::Write, 1, FaultEffect::FailFromOn);
                       user.Type("{Enter}");
                   },
                   [&](HWND page) {
                       stillOpen = IsWindow(page);
                       inForce = _xw_fixed_decimal();
                       stored = Stored("General", "Fixed Decimal");
                       // With the fault gone, the second Enter saves the same choice, which the
                       // sheet has kept without another click.
                       fault.reset();
                       user.Type("{Enter}");
                   }}),
              IDOK);
    EXPECT_THAT(user.BoxTexts(), testing::ElementsAre("Disk is full."));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(inForce, 0);
    EXPECT_EQ(stored, std::nullopt);
    EXPECT_EQ(Stored("General", "Fixed Decimal"), "YES");
    EXPECT_EQ(_xw_fixed_decimal(), 1);
}

// Where the disk keeps the fixed decimal but refuses another setting, the choice is in force as the next
// start will read it, also once the sheet is cancelled: typed amounts do not change their meaning at the next
// start.
TEST_F(CustomizeTest, AKeptFixedDecimalIsInForceThoughAnotherSettingIsRefused)
{
    Open();
    std::optional<ScopedFault> fault;
    std::optional<std::string> stored;
    int inForce = -1;
    user.AcknowledgeBoxes();
    EXPECT_EQ(Run({[&](HWND page) {
                       user.Click(GetDlgItem(page, kFixedDecimal));
                       // Only one write fails here. It falls on Error Beep, while Fixed Decimal is
                       // still written, so the page ends up partly stored.
                       fault.emplace(DiskOperation::Write, 1, FaultEffect::FailOnce);
                       user.Type("{Enter}");
                   },
                   [&](HWND) {
                       fault.reset();
                       stored = Stored("General", "Fixed Decimal");
                       inForce = _xw_fixed_decimal();
                       // The disk message has been acknowledged by now; from here the next box is
                       // the cancel question and needs Yes.
                       user.AnswerBox(IDYES);
                       user.Type("{Esc}");
                   }}),
              IDCANCEL);
    EXPECT_THAT(user.BoxTexts(), testing::ElementsAre("Disk is full.", "Cancel changes to Customize?"));
    EXPECT_FALSE(Stored("General", "Error Beep"));
    ASSERT_EQ(stored, "YES");
    EXPECT_EQ(inForce, 1);
    EXPECT_EQ(_xw_fixed_decimal(), 1);
}

TEST_F(CustomizeTest, ChangeChoosesTheDefaultFont)
{
    constexpr int kFontName = 104, kChange = 105;
    Open();
    std::string before, after;
    EXPECT_EQ(Run({[&](HWND page) {
                       before = GetWindowText(GetDlgItem(page, kFontName));
                       // This opens the font dialog over the sheet. The next step's keys go to
                       // that dialog, which is why it ignores the page it is handed.
                       user.Click(GetDlgItem(page, kChange));
                   },
                   [&](HWND) { user.Type("{Alt+b}{Enter}"); },
                   [&](HWND page) {
                       after = GetWindowText(GetDlgItem(page, kFontName));
                       user.Type("{Alt+o}"); // Enter would press Change... again
                   }},
                  "customize_font"),
              IDOK);
    EXPECT_NE(after, before);
    EXPECT_THAT(after, testing::HasSubstr("Bold"));
    xp_font_spec font{};
    ASSERT_TRUE(xpref_get_data(PrefStore::User, "General", "Default Font", &font, sizeof font));
    char name[64] = {};
    xpf_fs_pretty_name(&font, 1, name, 25, 0);
    // Formatting the stored font again must give the very text the page displayed, which ties the
    // preference to what the user saw.
    EXPECT_EQ(name, after) << "the font chosen is the one kept";
    for (const char* key : {"Error Beep", "Fixed Decimal", "Draft", "File Default"})
        EXPECT_EQ(Stored("General", key), "NO") << "a changed font writes the whole page: " << key;
}

TEST_F(CustomizeTest, TheCommandIsEnabledAndEndsWhateverClosedTheSheet)
{
    Open();
    auto* const task = new knCustomizeTask;
    // Constructing the task is enough for the application to find it under 7400; no separate
    // registration is made here.
    ASSERT_EQ(application.FindCommand(7400), task);
    EXPECT_TRUE(task->IsEnabled());
    EXPECT_EQ(GetPictureSize(LoadBitmap(7400)), (SIZE{16, 16})) << "its tool picture";
    int pages = 0;
    task->SetCreateCallback(
        {[&](knPropertySheet* sheet) { pages = static_cast<int>(sheet->Pages().size()); }});
    bool runningMeanwhile = false;
    // Queued before Start, which returns only once the sheet has closed; Running can be seen only
    // from inside.
    user.Then([&] {
        runningMeanwhile = task->Status() == knTask::Running;
        user.Type("{Esc}");
    });
    task->Start();
    EXPECT_EQ(pages, 3) << "the callback sees the sheet with its own pages";
    EXPECT_TRUE(runningMeanwhile);
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_TRUE(task->IsEnabled());
}

TEST_F(CustomizeTest, GarbageInThePreferencesIsReadWithoutHarm)
{
    // Preferences are planted before Open so that the frame reads them while it is built: an
    // unclosed quote, an empty token, a negative number and one too large for 32 bits.
    Prefer("ToolBar", "7,\"unended,,1210 x");
    Prefer("StatusBar", "-3,99999999999,abc,104");
    std::string bytes(sizeof(xp_font_spec), '\xFF');
    xpref_put_data(PrefStore::User, "General", "Default Font", bytes.data(),
                   static_cast<short>(bytes.size()));
    Open();
    std::vector<std::string> items;
    EXPECT_EQ(Run({[&](HWND) { user.Type("{Ctrl+Tab}{Ctrl+Tab}"); },
                   [&](HWND page) {
                       const HWND list = GetDlgItem(page, kItems);
                       for (int row = 0; row < List_GetCount(list); ++row)
                           items.push_back(List_GetText(list, row));
                       user.Type("{Enter}");
                   }}),
              IDOK);
    // The damaged status bar text does not shorten the list: all six items are still offered.
    EXPECT_EQ(items.size(), 6u);
    EXPECT_EQ(Stored("Example", "ToolBar"), "7,\"unended,,1210 x") << "nothing changed, nothing written";
}

// Tokens are joined with commas, so one that contains a comma needs quotes or it would come back
// as two tools. Tokens without a comma stay bare.
TEST(CustomizeTokens, ACommaInATokenIsQuotedAndReadBackWhole)
{
    const std::string joined = composition::JoinTokens({"1", "1210", "ToolsA,B"});
    EXPECT_EQ(joined, "1,1210,\"ToolsA,B\"");
    EXPECT_THAT(kn_split_list(joined), ElementsAre("1", "1210", "ToolsA,B"));
}

} // namespace
} // namespace kn::test
