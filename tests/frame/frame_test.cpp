/*
 * Puts the main frame through opening and closing, its menus, tool bars, status bar and splash
 * screen. Tests on FrameTest typically store a preference or add actions, open the frame, drive it
 * with messages or the user object, and read its windows back. Actions are added before the frame
 * is opened or updated, because the menus and bars are filled from them at that time. The tests on
 * a real desktop start a program as a Child and follow it by its window caption, which the program
 * rewrites whenever it is idle.
 */
#include "appframe/frame/detail/splash_screen.h"
#include "appframe/task_manager.h"
#include "base/values.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/sys/mutexes.h"
#include "tests/frame/fixture.h"
#include "tests/support/desktop.h"

namespace kn::test {
namespace {

const Resource<MenuTemplate> kMenu(kMenuId, {{"&File", 0, {{"Print", 1210}, {}, {"Exit", 1999}}},
                                             {"&Re ports", 0, {{"Aged", 6010}}},
                                             {"&Tools", 0, {{"Own", 7090}, {"Macros", 7110}}},
                                             {"&Window", 0, {{"Tile", 8020}, {"Arrange Icons", 8030}}}});
// The part before the line break is the prompt in the status bar, the part after it the tool tip.
const Resource<StringResource> kPrintTexts(1210, {"Prints it\nPrint tip"});
// Three pictures side by side.
constexpr unsigned short kWideBitmap = 1230;
// An XPM picture of 48 by 1 pixels in one colour: three times a width of 16.
constexpr const char* kWidePictures[] = {"48 1 1 1", "# c #000000",
                                         "################################################"};
const Resource<BitmapResource> kWide(kWideBitmap, {{kWidePictures}});

std::vector<UINT> Ids(CToolBar* bar)
{
    std::vector<UINT> ids;
    for (const CToolBar::Button& button : bar->Buttons())
        ids.push_back(button.id);
    // Checked on each call: a bar without buttons must be hidden, and one with buttons visible.
    EXPECT_EQ(IsWindowVisible(bar->m_hWnd), !ids.empty());
    return ids;
}

// The first picture of each button; -1 for a separator.
std::vector<int> Pictures(CToolBar* bar)
{
    std::vector<int> pictures;
    for (const CToolBar::Button& button : bar->Buttons())
        pictures.push_back(button.style == TBBS_SEPARATOR ? -1 : button.image);
    return pictures;
}

// The middle row of pixels of the status bar's first pane, once it has been painted.
std::vector<COLORREF> FirstPaneRow(gui::TestDriver& user, knStatusBar& bar)
{
    user.Settle();
    // Pane 0 holds the message text, so the first indicator is pane 1.
    const RECT pane = bar.GetItemRect(1);
    std::vector<COLORREF> row;
    for (LONG x = pane.left; x < pane.right; ++x)
        row.push_back(user.Pixel(bar.m_hWnd, {x, (pane.top + pane.bottom) / 2}));
    return row;
}

TEST_F(FrameTest, IsNamedAfterTheCompanyAndStaysWhileATaskIsActive)
{
    const xc_control_def company{"Smith & Sons"};
    // The definition is stored before Open, and its ampersand must reach the caption unchanged.
    xc_put_control_def(&company);
    auto* const task = new Task("Post", 0, 3010);
    EXPECT_EQ(GetWindowText(Open().m_hWnd), "Example - Smith & Sons");

    task->Start();
    // Set before Close, so that the refusal's message box is answered when it appears.
    user.AcknowledgeBoxes();
    Close();
    EXPECT_EQ(user.Boxes().at(0).text, "Cannot exit with active tasks.");
    // An assertion that stops the test, because the next Close goes through Frame(), which needs a
    // main window.
    ASSERT_TRUE(application.MainWindow());
    task->End();
    Close();
    EXPECT_FALSE(application.MainWindow());
}

TEST_F(FrameTest, ComesBackWhereItWasLeft)
{
    const auto stored = [] { return PreferenceText(PrefStore::User, "Example", "Window"); };
    // Open({}) passes a size of 0 by 0. The place this gives with nothing stored is the one that
    // each unusable text must lead back to.
    const RECT standard = GetWindowPlace(Open({}).m_hWnd);
    Close();
    // A frame that was never moved leaves no entry behind.
    EXPECT_FALSE(stored());
    // Unusable in turn: the fifth number is missing; the width is 0; the left edge is far to the
    // right; the right edge falls at -640 + 640 = 0; the caption lies above the screen; left plus
    // width, 2147483647 + 640, does not fit an int.
    for (const char* unusable : {"10,10,640,480", "10,10,0,480,1", "9000,10,640,480,0", "-640,10,640,480,0",
                                 "10,-50,640,480,0", "2147483647,0,640,480,0"}) {
        Prefer("Window", unusable);
        EXPECT_EQ(GetWindowPlace(Open({}).m_hWnd), standard) << unusable;
        Close();
    }

    // Enough of the caption must stay on the screen to take hold of.
    const int lastLeft =
        GetSystemMetrics(SM_CXMAXIMIZED) - 3 * GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSMICON);
    // The last usable position and the one a pixel further: the first is kept, the second falls
    // back to the standard place.
    for (const int left : {lastLeft, lastLeft + 1}) {
        Prefer("Window", Format("%d,10,640,480,0", left).c_str());
        EXPECT_EQ(GetWindowPlace(Open({}).m_hWnd).left, left == lastLeft ? left : standard.left) << left;
        Close();
    }

    // Stored as left, top, width, height and a flag for maximized: the right edge 532 less 32
    // gives 500, the bottom 424 less 24 gives 400.
    const RECT place{32, 24, 532, 424};
    MoveWindow(Open().m_hWnd, place);
    Close();
    EXPECT_EQ(stored(), "32,24,500,400,0");
    EXPECT_EQ(GetWindowPlace(Open().m_hWnd), place);
    // A maximized frame keeps the place it would be restored to, with the flag at 1. Opening and
    // closing it in that state must not replace those numbers by the maximized ones.
    ShowWindow(Frame().m_hWnd, SW_SHOWMAXIMIZED);
    Close();
    EXPECT_EQ(stored(), "32,24,500,400,1");
    EXPECT_TRUE(IsZoomed(Open().m_hWnd));
    Close();
    EXPECT_EQ(stored(), "32,24,500,400,1");
}

// The session's end keeps the window's place and the tool bars' docking as closing the frame does, and only
// when the session really ends.
TEST_F(FrameTest, TheSessionsEndKeepsTheWindowsPlaceAndTheBars)
{
    const auto stored = [&] {
        return std::pair(PreferenceText(PrefStore::User, "Example", "Window"),
                         application.GetProfileString("ControlBar", "Docking"));
    };
    MoveWindow(Open().m_hWnd, RECT{32, 24, 532, 424});
    // FALSE means that the session goes on after all, so neither entry may be written yet.
    SendMessage(Frame().m_hWnd, WM_ENDSESSION, FALSE);
    EXPECT_EQ(stored(), std::pair(std::optional<std::string>(), CString()));
    SendMessage(Frame().m_hWnd, WM_ENDSESSION, TRUE);
    EXPECT_EQ(stored().first, "32,24,500,400,0");
    EXPECT_NE(stored().second, "");
    Close();
}

TEST_F(FrameTest, MenusFollowTheInstalledApplicationsAndTheOperatorsRights)
{
    // "New Issue..." is not in kMenu; it joins the Tools menu with this application listed as
    // installed.
    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Issues\n");
    // Print and Aged are refused to the operator while Exit is allowed. Own and Macros have no
    // action here, and stay in the menu under every setting tried.
    AddAction("Print", 1210)->allowed = false;
    AddAction("Aged", 6010)->allowed = false;
    AddAction("Exit", 1999);
    const auto menusOf = [&](short level, const char* securityDisplay) {
        const xs_oper_def user{.id = "ann", .level = level};
        xs_set_oper_def(&user);
        xpref_put_string(PrefStore::SystemFolder, "General", "Security Display", securityDisplay);
        Frame().UpdateMenus();
        return Outline(Frame().GetMenu());
    };
    Open();
    const std::string all =
        "File(Print - Exit) Re ports(Aged) Tools(Own New Issue... Macros) Window(Tile Arrange Icons)";
    // Three steps: an unrestricted operator sees everything; one limited by groups does too if the
    // preference is "0"; without the preference the refused items go. Print then takes its
    // separator along, while the emptied "Re ports" popup stays.
    EXPECT_EQ(menusOf(AccessLevel::Unrestricted, nullptr), all);
    EXPECT_EQ(menusOf(AccessLevel::ByGroups, "0"), all);
    EXPECT_EQ(menusOf(AccessLevel::ByGroups, nullptr),
              "File(Exit) Re ports() Tools(Own New Issue... Macros) Window(Tile Arrange Icons)");
}

TEST_F(FrameTest, TheWindowMenuEndsWithTheOpenDocuments)
{
    Open();
    const auto opening = [&] {
        // The list of documents is brought up to date when the popup is about to open, so the
        // message has to come before the menu is read.
        SendMessage(Frame().m_hWnd, WM_INITMENUPOPUP,
                    reinterpret_cast<WPARAM>(KNGetSubMenu(Frame().GetMenu(), "Window").m_hMenu));
        return Outline(KNGetSubMenu(Frame().GetMenu(), "Window"));
    };
    // The positions of the checked items.
    const auto checked = [&] {
        const HMENU popup = KNGetSubMenu(Frame().GetMenu(), "Window").m_hMenu;
        // With two documents, Tile is at 0, Arrange Icons at 1, the separator at 2, Customers at 3
        // and Orders at 4.
        std::vector<int> positions;
        for (int position = 0; position < GetMenuItemCount(popup); ++position)
            if (GetMenuItem(popup, position).checked)
                positions.push_back(position);
        return positions;
    };
    EXPECT_EQ(opening(), "Tile Arrange Icons");
    const auto open = [](const char* title) {
        auto* const document = new CMDIChildWnd;
        document->LoadFrame(0, title);
        ShowWindow(document->m_hWnd, SW_SHOW);
        return document->m_hWnd;
    };
    const HWND customers = open("Customers");
    const HWND orders = open("Orders");
    EXPECT_EQ(opening(), "Tile Arrange Icons - 1 Customers 2 Orders");
    EXPECT_EQ(checked(), std::vector{4});
    // Activating the other document moves the check mark from 4 to 3 but leaves the numbering as
    // it was. Opening the popup again must also not append the list a second time.
    BringWindowToTop(customers);
    EXPECT_EQ(opening(), "Tile Arrange Icons - 1 Customers 2 Orders");
    EXPECT_EQ(checked(), std::vector{3});
    DestroyWindow(orders);
    DestroyWindow(customers);
    EXPECT_EQ(opening(), "Tile Arrange Icons");
}

TEST_F(FrameTest, ToolButtonsFollowThePreference)
{
    constexpr auto kDefault = knAction::Flag::DefaultToolItem;
    // In the lists expected below, a 0 is a separator. It stands where the thousands of
    // neighbouring ids differ, as between 1220 and 2010.
    for (const unsigned short id : {1210, 1220, 2010})
        AddAction("small", id, kDefault);
    // The preference names this action by text, not by number: "ReportsAgedDebts" is the caption
    // of its popup, "Re ports", and the action's name, both without their spaces.
    AddAction("Aged Debts", 6010, knAction::Flag::VariableID);
    // A text under the picture puts the button on the second bar, the one for large buttons.
    AddAction("large", 3010, kDefault)->SetBitmapText("Post\rEntries");
    // Without a picture there is no button, neither by default nor when the preference lists 3020.
    AddAction("no picture", 3020, kDefault)->SetBitmapID(0);
    AddAction("wide", 1230)->SetBitmapID(kWideBitmap);
    knToolBar& tools = Open().ToolBar();

    struct Case {
        const char* preference;
        std::vector<UINT> small, large;
    };
    // A leading 0 hides both bars whatever follows. Entries that name no usable button are
    // skipped, and if none is left the defaults come back. 66746 is 65536 + 1210, so it would pass
    // for Print if it were cut to 16 bits.
    for (const auto& [preference, small, large] :
         {Case{nullptr, {1210, 1220, 0, 2010}, {3010}},
          {"0,1210", {}, {}},
          {"1,3020,66746,Nothing", {1210, 1220, 0, 2010}, {3010}},
          {"1,1,2010,ReportsAgedDebts,1210", {2010, 0, 6010, 0, 1210}, {}},
          {"1,3010", {}, {3010}},
          {"1,1230,2010", {1230, 0, 2010}, {}}}) {
        Prefer("ToolBar", preference);
        tools.Update();
        EXPECT_EQ(Ids(tools.GetCToolBar(0)), small) << preference;
        EXPECT_EQ(Ids(tools.GetCToolBar(1)), large) << preference;
    }
    // Reads the bar as the last case left it. The wide bitmap takes pictures 0 to 2, so the button
    // after the separator starts at 3.
    EXPECT_THAT(Pictures(tools.GetCToolBar(0)), ElementsAre(0, -1, 3));
}

TEST_F(FrameTest, AToolButtonRunsItsCommandOnlyWhileThatIsEnabled)
{
    bool enabled = false;
    AddAction("Print", 1210, knAction::Flag::DefaultToolItem)->SetEnabledCallback([&] { return enabled; });
    AddAction("Cut", 2010);
    CToolBar& bar = *Open().ToolBar().GetCToolBar(0);
    // The rectangle is shrunk by 8 on each side, which puts the click inside the button and not on
    // its edge. It is read when the step runs.
    const auto click = [&] { user.Click(bar.m_hWnd, bar.GetItemRect(0).Inflated(-8, -8).TopLeft()); };
    // The steps are queued here and carried out in this order once application.Run() is going, so
    // enabled changes between the two clicks.
    user.Then(click);
    user.Then([&] {
        EXPECT_THAT(Noted(), IsEmpty());
        enabled = true;
    });
    user.Then(click);
    user.Then([&] {
        // Print has a tip in its string resource; Cut has no such resource and shows its name
        // instead.
        EXPECT_EQ(Frame().GetToolTipText(1210) + Frame().GetToolTipText(2010), "Print tipCut");
        // Ends the message loop, without which Run() below would not return.
        SendMessage(Frame().m_hWnd, WM_COMMAND, ID_APP_EXIT);
    });
    application.Run();
    EXPECT_THAT(Noted(), ElementsAre("Print"));
}

// The frame reports through its caption.
TEST(FrameOnARealDesktop, AToolButtonPromptsAndItsBarStaysWhereItIsDragged)
{
    struct Program : Application {
        BOOL InitInstance() override
        {
            new Action("Print", 1210, kBitmapId, knAction::Flag::DefaultToolItem);
            FindAction(1210)->SetInvokeCallback([] {});
            (new knAppFrame(600, 400))->LoadFrame(kMenuId);
            ShowWindow(m_pMainWnd->m_hWnd, m_nCmdShow);
            return TRUE;
        }
        // The test can't look into the program, so the bar's side and the prompt are written into
        // the caption for it to wait on.
        void OnIdle() override
        {
            Application::OnIdle();
            const bool left = MainWindow()->ToolBar().GetCToolBar(0)->GetBarStyle() == CBRS_ALIGN_LEFT;
            SetWindowText(m_pMainWnd->m_hWnd,
                          (left ? "left: " : "top: ") + MainWindow()->StatusBar().GetPaneText(0));
        }
    };
    InstallSystem();
    const Desktop desktop;
    // Away from the window, also on a watched display where an earlier run left the pointer on a button.
    desktop.Xdotool({"mousemove", "9999", "9999"});
    Child first([] { return Program().Main(); });
    const std::string window = desktop.AwaitActive("top: For Help");
    const auto moveTo = [&](int x, int y) {
        desktop.Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    };
    // This point is on the button. The next one, at x = 6, is on the bar beside it, where the
    // prompt goes back and the bar can be taken hold of.
    moveTo(28, 38);
    desktop.AwaitActive("top: Prints it");
    moveTo(6, 38);
    desktop.AwaitActive("top: For Help");
    desktop.Xdotool({"mousedown", "1"});
    // Moves in steps of 8 pixels, from 40 to 192, so that the program sees a drag and not a single
    // jump.
    for (int y = 40; y < 200; y += 8)
        moveTo(6, y);
    desktop.Xdotool({"mouseup", "1"});
    desktop.AwaitActive("left");
    desktop.Press({"alt+F4"});
    // The first program must have ended, and so have stored its docking, before the second one
    // starts.
    EXPECT_EQ(desktop.AwaitEnd(first), 0);

    // Closed while the bar is held off its dock, the program finds it docked where it was at the next start.
    Child second([] { return Program().Main(); });
    const std::string again = desktop.AwaitActive("left: For Help");
    desktop.Xdotool({"mousemove", "--window", again, "16", "26"});
    desktop.Xdotool({"mousedown", "1"});
    for (int x = 16; x < 300; x += 16)
        desktop.Xdotool({"mousemove", "--window", again, std::to_string(x), "150"});
    // The mouse button is still down here. It is released only after the program has ended, so the
    // bar is never dropped in its new place.
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(second), 0);
    desktop.Xdotool({"mouseup", "1"});

    const Child third([] { return Program().Main(); });
    const std::string last = desktop.AwaitActive("left: For Help");
    // With the bar upright at the left, the button lies below the point where the bar was grabbed;
    // the prompt proves that it is docked and working.
    desktop.Xdotool({"mousemove", "--window", last, "16", "44"});
    desktop.AwaitActive("left: Prints it");
}

// The keyboard's map as the display has it, put back when the test ends, however it ends: on a watched
// display it is the user's own.
struct KeptKeyboardMap {
    KeptKeyboardMap()
    {
        // An expectation and not an assertion, since googletest's fatal assertions can't be used
        // in a constructor or destructor.
        EXPECT_EQ(std::system("xkbcomp -xkb \"$DISPLAY\" \"$KNROOT/kept.xkb\" 2>/dev/null"), 0);
    }
    ~KeptKeyboardMap() { EXPECT_EQ(std::system("xkbcomp \"$KNROOT/kept.xkb\" \"$DISPLAY\" 2>/dev/null"), 0); }
};

// The locks are shown as the keyboard has them, also when they were switched before the program started or
// while another program had the keys.
TEST(FrameOnARealDesktop, TheLockPanesShowTheKeyboardsLocksBeforeAKeyIsPressed)
{
    struct Program : Application {
        BOOL InitInstance() override
        {
            (new knAppFrame(600, 400))->LoadFrame(kMenuId);
            ShowWindow(m_pMainWnd->m_hWnd, m_nCmdShow);
            return TRUE;
        }
        void OnIdle() override
        {
            Application::OnIdle();
            knStatusBar& bar = MainWindow()->StatusBar();
            SetWindowText(m_pMainWnd->m_hWnd,
                          "locks: " + bar.GetPaneText(bar.CommandToIndex(ID_INDICATOR_CAPS)) + "/" +
                              bar.GetPaneText(bar.CommandToIndex(ID_INDICATOR_NUM)));
        }
    };
    InstallSystem();
    const Desktop desktop;
    // Both locks are switched before the program exists, so it can't learn of them from a key
    // message.
    desktop.Press({"Caps_Lock", "Num_Lock"});
    Child program([] { return Program().Main(); });
    // The whole caption has to match, because "locks: /" is also the beginning of "locks: /NUM".
    desktop.AwaitActive("locks: CAP/NUM", Desktop::Match::Whole);
    desktop.Press({"Caps_Lock"});
    desktop.AwaitActive("locks: /NUM", Desktop::Match::Whole);
    desktop.Press({"Num_Lock"});
    desktop.AwaitActive("locks: /", Desktop::Match::Whole);
    // The keyboard's map says which modifier Num Lock sets; here it is moved from the usual one.
    const KeptKeyboardMap kept;
    ASSERT_EQ(std::system("xkbcomp -xkb \"$DISPLAY\" - 2>/dev/null |"
                          " sed 's/modifier_map Mod2 { <NMLK> };/modifier_map Mod3 { <NMLK> };/' |"
                          " xkbcomp - \"$DISPLAY\" 2>/dev/null"),
              0);
    // The same key must still be recognized although it now sets another modifier, in a program
    // that was running when the map changed.
    desktop.Press({"Num_Lock"});
    desktop.AwaitActive("locks: /NUM", Desktop::Match::Whole);
    desktop.Press({"Num_Lock"});
    desktop.AwaitActive("locks: /", Desktop::Match::Whole);
    desktop.Press({"alt+F4"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

TEST_F(FrameTest, StatusPanesFollowThePreference)
{
    knStatusBar& bar = Open().StatusBar();
    // The height left to the documents while the status bar is shown. It grows when the bar is
    // hidden, which the last check in the loop uses.
    const LONG room = GetClientRect(Frame().MdiClient()).bottom;
    EXPECT_EQ(bar.GetPaneText(4),
              knDate().SetCurrent().Format(knDate::Numeric, knDate::TwoDigitYear, false).str());
    using Types = std::vector<int>;
    // Without a preference, four panes appear, the date's 104 being the fourth. Unknown ids are
    // skipped and the order given is kept; if none is left the bar is hidden, unlike the tool
    // bars, which return to their defaults.
    for (const auto& [preference, expected] : {std::pair<const char*, Types>{nullptr, {100, 101, 102, 104}},
                                               {"0,104", {}},
                                               {"1,7,8", {}},
                                               {"2,105,9,104", {105, 104}}}) {
        Prefer("StatusBar", preference);
        bar.Update();
        // Parentheses give a vector of that many zeros. A pane beyond the expected number makes
        // at() throw, which fails the test.
        Types shown(expected.size());
        // Goes through all items, also those without a pane, whose index is not above 0. For
        // "2,105,9,104", item 105 is in pane 1 and lands in shown[0], item 104 in shown[1].
        for (auto item = bar.BeginItem(); item != bar.EndItem(); ++item)
            if (const int pane = bar.CommandToIndex(item->second->CommandID()); pane > 0)
                shown.at(pane - 1) = item->first;
        EXPECT_EQ(shown, expected) << preference;
        EXPECT_EQ(GetClientRect(Frame().MdiClient()).bottom > room, expected.empty()) << preference;
    }
}

TEST_F(FrameTest, IndicatorsShowOvertypingAndAHandedOverTask)
{
    Prefer("StatusBar", "1,103");
    knStatusBar& bar = Open().StatusBar();
    // The item can be found although the preference shows only pane 103. The reference is used
    // again after bar.Update(), so an update must keep the item objects.
    auto& background = dynamic_cast<knBackgroundStatusItem&>(*bar.FindItem(knStatusItem::BackgroundTasks));
    const auto look = [&] { return FirstPaneRow(user, bar); };
    const auto grey = look();
    application.SetTypingMode(knApplication::Overtype);
    EXPECT_NE(look(), grey);
    // With its pane not shown, the indicator must not start its timer.
    bar.StartBackground();
    EXPECT_FALSE(background.IsTicking());

    Prefer("StatusBar", "1,100");
    bar.Update();
    const auto blank = look();
    bar.StartBackground();
    EXPECT_NE(look(), blank);
    int ticks = 0;
    // Ticked by hand to count without waiting. The renewed StartBackground sets the count back, so
    // ticks of the timer during look() don't shorten the 120; the limit of 1000 ends the loop if
    // it never stops.
    for (bar.StartBackground(); background.IsTicking() && ticks < 1000; ++ticks)
        background.Tick();
    EXPECT_EQ(ticks, 120); // thirty seconds, since the task file never shows it
    EXPECT_EQ(look(), blank);
}

TEST_F(FrameTest, TheBackgroundIndicatorTurnsWhileATaskOfThisApplicationLives)
{
    // Process 4242 runs a task of "EX" in the background: it has its record and holds its mutex.
    xt_task_def record{.process_id = 4242};
    CopyText(record.application, "EX");
    // The header's length is given as 6 because the text contains zero bytes. The record follows
    // as its raw bytes.
    PutFile(R"(C:\Windows\kn.tsk)",
            std::string("5.0\0\0\0", 6) + std::string(reinterpret_cast<const char*>(&record), sizeof record));
    const HANDLE running = CreateMutex("KN4242.SEM");

    Prefer("StatusBar", "1,100");
    knStatusBar& bar = Open().StatusBar();
    auto& background = dynamic_cast<knBackgroundStatusItem&>(*bar.FindItem(knStatusItem::BackgroundTasks));
    const auto look = [&] { return FirstPaneRow(user, bar); };
    EXPECT_TRUE(background.IsTicking());
    const auto turning = look();
    // It keeps turning for as long as the process lives, however long that is.
    for (int tick = 0; tick < 200; ++tick)
        background.Tick();
    // 200 ticks are more than the 120 after which a task that never appears is given up.
    EXPECT_TRUE(background.IsTicking());

    // This is the test's only handle to the mutex; closing it stands for the end of process 4242.
    CloseHandle(running);
    int ticks = 0;
    for (; background.IsTicking() && ticks < 1000; ++ticks)
        background.Tick();
    // The first look after its end sees it gone, the next stops the timer.
    EXPECT_GT(ticks, 20);
    EXPECT_LE(ticks, 40);
    EXPECT_NE(look(), turning);
}

TEST_F(FrameTest, TheSplashScreenBreaksAWideNameAndGoesByItself)
{
    // A name that fits stays on one line, and a single word is never split, however wide it is.
    EXPECT_THAT(knSplashScreen::NameLines("A B"), ElementsAre("A B"));
    EXPECT_THAT(knSplashScreen::NameLines("Supercomprehensive"), ElementsAre("Supercomprehensive"));
    EXPECT_THAT(knSplashScreen::NameLines("Accounts Payable"), ElementsAre("Accounts", "Payable"));
    EXPECT_THAT(knSplashScreen::NameLines("Job Cost And Billing"), ElementsAre("Job", "Cost And", "Billing"));

    const HWND frame = Open().m_hWnd;
    const HWND splash = (new knSplashScreen)->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(splash));
    // The splash screen is visible but must not take the activation from the frame.
    EXPECT_EQ(GetActiveWindow(), frame);
    // Nothing here closes the splash screen, so the loop returns only if its window goes by
    // itself.
    MessageLoop(splash).Run();
    EXPECT_FALSE(CWnd::FromHandle(splash));
}

} // namespace
} // namespace kn::test
