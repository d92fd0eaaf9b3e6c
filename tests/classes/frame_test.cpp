/*
 * Runs a small application with a main frame, a toolbar, a status bar and document windows, to
 * check how commands travel and how menus follow them. A command from a key, a menu or a button is
 * offered to the active document before the application, and the first with a handler takes it.
 * Update handlers decide whether an item is enabled. Main runs the message loop while the queued
 * user steps act, and its return value tells whether the close-down was complete.
 */
#include "platform/gui/classes.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows/internal/frames.h"
#include "tests/windows/fixture.h"

namespace {

// kNobodys is given no handler in the tests, so its menu item has to show as disabled.
enum : UINT { kFrame = 1, kSave = 1001, kNobodys, kCascade };

const Resource<MenuTemplate>
    kMenu(kFrame, {{"&File", 0, {{"&Save", kSave}, {"&Other", kNobodys}, {}, {"E&xit", ID_APP_EXIT}}},
                   {"&Window", 0, {{"&Cascade", kCascade}}}});
const Resource<AcceleratorTable> kKeys(kFrame, {{'S', kSave, true}});
// The part before the line break is the status bar prompt, and the part after it is the button's
// tip.
const Resource<StringResource> kSavePrompt(kSave, {"Saves it\nSave"});

struct Frame : CMDIFrameWnd {
    BOOL OnCreate() override
    {
        status.Create(*this);
        tools.Create(*this, AFX_IDW_TOOLBAR, {24, 22});
        tools.SetButtons(1);
        // The button carries the menu item's command number, so one handler and one update handler
        // serve both.
        tools.SetButtonInfo(0, kSave, TBBS_BUTTON, 0);
        ShowWindow(tools.m_hWnd, SW_SHOW);
        return TRUE;
    }

    HMENU GetWindowMenuPopup(HMENU bar) const override
    {
        // Finds the popup by a command it holds, not by position, and gives null for a bar without
        // that command.
        const std::optional<MenuPlace> cascade = FindMenuCommand(bar, kCascade);
        return cascade ? cascade->menu : nullptr;
    }

    CStatusBar status;
    CToolBar tools;
};

struct Application : CWinApp {
    BOOL InitInstance() override
    {
        m_pMainWnd = frame;
        frame->LoadFrame(kFrame);
        MoveWindow(frame->m_hWnd, {0, 0, 600, 400});
        ShowWindow(frame->m_hWnd, m_nCmdShow);
        return starts;
    }
    // Gives 5 only if the main window pointer has been cleared by now, so a 5 from Main also shows
    // that the frame is gone.
    int ExitInstance() override { return m_pMainWnd ? -1 : 5; }

    Frame* frame = new Frame;
    bool starts = true;
};

using Frames = WindowTest;

TEST_F(Frames, MenusKeysAndButtonsReachTheFirstTakerAndFollowItsState)
{
    Application application;
    Frame& frame = *application.frame;
    bool enabled = false;
    application.HandleCommand(kSave, [&] { notes.push_back("application"); });
    // Captures the flag by reference, so a later change shows the next time the item's state is
    // asked for.
    application.HandleUpdate(kSave, [&](CCmdUI* item) { item->Enable(enabled); });
    const auto clickButton = [&] {
        user.Click(frame.tools.m_hWnd, frame.tools.GetItemRect(0).Inflated(-8, -8).TopLeft());
    };

    user.Then([&] {
        // The command is still disabled, so this click must leave no note.
        clickButton();
        user.Type("{Alt+F}");
    });
    user.Then([&] {
        // Brackets mark disabled items. The menu has to be closed and opened again below before it
        // shows the new state.
        EXPECT_THAT(user.OpenMenu(), ElementsAre("[Save]", "[Other]", "-", "Exit"));
        EXPECT_THAT(Noted(), IsEmpty());
        enabled = true;
        user.Type("{Esc}{Alt+F}");
    });
    user.Then([&] {
        EXPECT_EQ(frame.status.GetPaneText(0), "Saves it");
        user.Type("{Enter}");
    });
    user.Then(clickButton);
    user.Then([&] {
        // One note is from the menu and one from the button. Reading the notes also empties them,
        // as the check after Main sees just the later two.
        EXPECT_THAT(Noted(), ElementsAre("application", "application"));
        auto* document = new CMDIChildWnd;
        document->HandleCommand(kSave, [&] { notes.push_back("document"); });
        document->LoadFrame(0, "Ledger");
        ShowWindow(document->m_hWnd, SW_SHOW);
        // The first Ctrl+S goes to the document. Ctrl+F4 closes it, so the second reaches the
        // application, and the menu's x then exits.
        user.Type("{Ctrl+S}{Ctrl+F4}{Ctrl+S}{Alt+F}x");
    });
    EXPECT_EQ(application.Main(), 5);
    EXPECT_THAT(Noted(), ElementsAre("document", "application"));
    EXPECT_THAT(GetChildWindows(nullptr), IsEmpty());
}

TEST_F(Frames, ContextHelpTakesOneClickOrEndsAtAKey)
{
    struct Helper : Application {
        void WinHelp(DWORD context, UINT) override { asked.push_back(context); }
        std::vector<DWORD> asked;
    } application;
    application.InitInstance();
    auto* const document = new CMDIChildWnd;
    document->LoadFrame(7, "Ledger");
    ShowWindow(document->m_hWnd, SW_SHOW);
    user.Settle();

    // Queued before help mode starts, so it is the first input that mode sees and ends it with no
    // help asked for.
    user.Type("{Esc}");
    application.frame->OnContextHelp();
    EXPECT_THAT(application.asked, IsEmpty());
    user.Click(document->m_hWnd);
    application.frame->OnContextHelp();
    // The 7 is the number the document was loaded with, which help adds to its base for frames.
    EXPECT_THAT(application.asked, ElementsAre(HID_BASE_RESOURCE + 7));
    EXPECT_FALSE(GetCapture());
    // InitInstance was called without Main, so nothing else closes the frame.
    DestroyWindow(application.frame->m_hWnd);
}

TEST_F(Frames, TheWindowMenuListsTheShownDocumentsAndActivatesTheOneChosen)
{
    Application application;
    // Without a handler Cascade would be disabled and appear in brackets in the menus below.
    application.HandleUpdate(kCascade, [](CCmdUI* item) { item->Enable(true); });
    const auto open = [](const char* title, int show) {
        auto* document = new CMDIChildWnd;
        document->LoadFrame(0, title);
        ShowWindow(document->m_hWnd, show);
        return document->m_hWnd;
    };
    HWND ledger = nullptr, journal = nullptr;

    user.Then([&] {
        ledger = open("Ledger", SW_SHOW);
        open("Hidden", SW_HIDE);
        journal = open("Journal", SW_SHOW);
        user.Type("{Alt+W}");
    });
    user.Then([&] {
        // The hidden document is left out and uses up no number, so Journal is 2.
        EXPECT_THAT(user.OpenMenu(), ElementsAre("Cascade", "-", "1 Ledger", "2 Journal"));
        EXPECT_EQ(MdiGetActive(application.frame->MdiClient()), journal);
        user.Type("1");
    });
    user.Then([&] {
        EXPECT_EQ(MdiGetActive(application.frame->MdiClient()), ledger);
        DestroyWindow(journal);
        user.Type("{Alt+W}");
    });
    user.Then([&] {
        EXPECT_THAT(user.OpenMenu(), ElementsAre("Cascade", "-", "1 Ledger"));
        DestroyWindow(ledger);
        user.Type("{Esc}{Alt+W}");
    });
    user.Then([&] {
        // With the last document gone, the separator goes too.
        EXPECT_THAT(user.OpenMenu(), ElementsAre("Cascade"));
        user.Type("{Esc}");
        // Posted, not sent, so the frame closes after this step has returned.
        PostMessage(application.frame->m_hWnd, WM_CLOSE);
    });
    application.Main();
}

TEST_F(Frames, ARefusedStartStillClosesDown)
{
    Application application;
    // InitInstance then returns false after the frame was made, so Main must still destroy it and
    // reach ExitInstance.
    application.starts = false;
    EXPECT_EQ(application.Main(), 5);
}

} // namespace
