#include "platform/gui/classes.h"
#include "platform/gui/resources.h"
#include "tests/windows/fixture.h"

namespace {

enum : UINT { kFrame = 1, kSave = 1001, kNobodys };

const Resource<MenuTemplate>
    kMenu(kFrame, {{"&File", 0, {{"&Save", kSave}, {"&Other", kNobodys}, {}, {"E&xit", ID_APP_EXIT}}}});
const Resource<AcceleratorTable> kKeys(kFrame, {{'S', kSave, true}});
const Resource<StringResource> kSavePrompt(kSave, {"Saves it\nSave"});

struct Frame : CMDIFrameWnd {
    BOOL OnCreate() override
    {
        status.Create(*this);
        tools.Create(*this, AFX_IDW_TOOLBAR, {24, 22});
        tools.SetButtons(1);
        tools.SetButtonInfo(0, kSave, TBBS_BUTTON, 0);
        ShowWindow(tools.m_hWnd, SW_SHOW);
        return TRUE;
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
    application.HandleUpdate(kSave, [&](CCmdUI* item) { item->Enable(enabled); });
    const auto clickButton = [&] {
        user.Click(frame.tools.m_hWnd, frame.tools.GetItemRect(0).Inflated(-8, -8).TopLeft());
    };

    user.Then([&] {
        clickButton();
        user.Type("{Alt+F}");
    });
    user.Then([&] {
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
        EXPECT_THAT(Noted(), ElementsAre("application", "application"));
        auto* document = new CMDIChildWnd;
        document->HandleCommand(kSave, [&] { notes.push_back("document"); });
        document->LoadFrame(0, "Ledger");
        ShowWindow(document->m_hWnd, SW_SHOW);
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

    user.Type("{Esc}");
    application.frame->OnContextHelp();
    EXPECT_THAT(application.asked, IsEmpty());
    user.Click(document->m_hWnd);
    application.frame->OnContextHelp();
    EXPECT_THAT(application.asked, ElementsAre(HID_BASE_RESOURCE + 7));
    EXPECT_FALSE(GetCapture());
    DestroyWindow(application.frame->m_hWnd);
}

TEST_F(Frames, ARefusedStartStillClosesDown)
{
    Application application;
    application.starts = false;
    EXPECT_EQ(application.Main(), 5);
}

} // namespace
