/*
 * Runs knDocViewTask from start to end, with a frame, before there is one, and in a background
 * application. NewTask makes the task; starting it, directly or by its WM_COMMAND in the frame,
 * opens a document, and the run lasts as long as that document does. Closing the window or
 * deleting the document ends the run. The tests read the outcome from the task's status, the
 * frame's menu, the MDI children and the last line of the log.
 */
#include "appframe/document_task.h"
#include "appframe/frame.h"
#include "platform/gui/windows/internal/frames.h"
#include "tests/frame/fixture.h"

namespace kn::test {
namespace {

constexpr unsigned short kLedger = 3050;
// The menu carries the same id as the task, 3050; the frame shows it while the ledger's window is
// the active one.
const Resource<MenuTemplate> kLedgerMenu(kLedger, {{"Ledger", 0, {{"Post", 3060}}}});

template <class Document = knDocument>
knDocViewTask* NewTask(const char* name = "Ledger", unsigned short id = kLedger)
{
    return new knDocViewTask(name, 0, id, kRuntimeClass<Document>, kRuntimeClass<knMDIChildWnd>,
                             kRuntimeClass<CView>);
}

using Documents = FrameTest;

TEST_F(Documents, TheTaskRunsWhileItsOneWindowIsOpen)
{
    const knDocViewTask* const task = NewTask();
    // Taken before the command, because the document's menu replaces it; the last check compares
    // against it.
    const CMenu ownMenu = Open().GetMenu();
    SendMessage(Frame().m_hWnd, WM_COMMAND, kLedger);
    const HWND window = MdiGetActive(Frame().MdiClient());
    const HWND view = GetDlgItem(window, AFX_IDW_PANE_FIRST);
    user.Settle();
    EXPECT_EQ(GetWindowText(window), "Ledger");
    EXPECT_EQ(task->Status(), knTask::Running);
    EXPECT_EQ(GetFocus(), view);
    EXPECT_EQ(GetWindowPlace(view), GetClientRect(window));
    EXPECT_EQ(Outline(Frame().GetMenu()), "Ledger(Post)");

    // A second document takes the front, so the repeated command has something to do: it must
    // bring the first window back, not open a third.
    NewTask("Journal", kLedger + 1)->Start();
    SendMessage(Frame().m_hWnd, WM_COMMAND, kLedger);
    EXPECT_EQ(GetChildWindows(Frame().MdiClient()).size(), 2u);
    EXPECT_EQ(MdiGetActive(Frame().MdiClient()), window);
    EXPECT_EQ(Outline(Frame().GetMenu()), "Ledger(Post)");
    ShowWindow(window, SW_MINIMIZE);
    SendMessage(Frame().m_hWnd, WM_COMMAND, kLedger);
    EXPECT_FALSE(IsIconic(window));

    user.ClickCloseBox(window);
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_EQ(Frame().GetMenu(), ownMenu);
}

TEST_F(Documents, ADocumentThatDoesNotOpenLeavesNoWindowAndNoRun)
{
    struct Refusing : knDocument {
        BOOL OnOpenDocument(const char*) override { return FALSE; }
    };
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    user.AcknowledgeBoxes();
    knDocViewTask* const task = NewTask<Refusing>();
    task->Start();
    EXPECT_EQ(user.Boxes().size(), 1u) << "there is no frame yet";
    EXPECT_THAT(Log(), testing::EndsWith("Unsuccessful\n"));
    Open();
    task->Start();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_THAT(Log(), testing::EndsWith("Unsuccessful\n"));
    EXPECT_THAT(task->DocTemplate().Documents(), IsEmpty());
    EXPECT_THAT(GetChildWindows(Frame().MdiClient()), IsEmpty());
}

TEST(BackgroundDocument, HasNoWindowAndIsNotEndedAsASuccessAtTearDown)
{
    InstallSystem();
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    const Application application({.background = true});
    knDocViewTask* const task = NewTask();
    task->Start();
    // A start while the document is open must not add another one, hence the size of 1 below.
    task->Start();
    ASSERT_EQ(task->DocTemplate().Documents().size(), 1u);
    EXPECT_THAT(GetChildWindows(nullptr), IsEmpty());
    delete task->DocTemplate().Documents().front();
    EXPECT_THAT(Log(), testing::EndsWith("End\n"));

    task->Start();
    // Read while the third run is still open, so that the comparison catches a line written by
    // deleting the task.
    const std::string logged = Log();
    delete task;
    EXPECT_EQ(Log(), logged);
}

} // namespace
} // namespace kn::test
