// The preview window over a report that a worker prints.

#include "appframe/application.h"
#include "base/preferences.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/internal/frames.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "print/jobs.h"
#include "screen/input.h"
#include "tests/print/fixture.h"
#include "tests/support/photograph.h"

#include <future>
#include <map>
#include <optional>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kOld[] = R"(C:\Out\Old.prn)";

struct Heard {
    int pageNews = 0;
    std::optional<int> newsBeforeClose;
    std::string subtitleAtClose;
    bool nextEnabledAtClose = false;
};

class PreviewWindow : public OnScreen {
protected:
    PreviewWindow()
    {
        CreateFolders(R"(C:\Out)");
        SetCurrentDirectory(R"(C:\Out)");
        ended = 0;
        heard = {};
        ownFunctions.clear();
    }
    ~PreviewWindow() override
    {
        if (job != 0 && xp_job_exists(job))
            xp_join_preview_worker(job);
    }

    static void OnEnd(intptr_t argument)
    {
        ++ended;
        EXPECT_EQ(argument, 77);
    }

    // Pages of three lines, with a wait after the first until the test lets the worker go on.
    void Start(int pages, bool waitAfterFirst = false, xp_print_file_def* previewed = nullptr,
               bool keepHub = false)
    {
        if (job == 0 || !xp_job_exists(job))
            job = Open(SetupFor(Destination::Preview, ""));
        ASSERT_NE(job, 0);
        if (previewed) {
            xp_set_print_file_name(job, kOld);
            xp_attach_print_file(job, previewed);
        }
        xp_start_preview_job(job, OnEnd, 77, keepHub);
        xp_start_preview_thread(job, [this, pages, waitAfterFirst] {
            for (int page = 1; page <= pages && xp_status(job) == JobStatus::Ok; ++page) {
                for (int line = 1; line <= 3; ++line) {
                    PutText(job, 1, Format("Page %d line %d", page, line));
                    xp_wr_line(job, 1, false, false);
                }
                xpf_ptr_new_page(job);
                if (page == 1 && waitAfterFirst) {
                    firstDone.set_value();
                    goOn.get_future().wait();
                }
            }
            xp_cls_printer(job);
            printed.set_value();
        });
    }

    // A preview of an old print file, which the user may delete, with its first page shown.
    void StartOnOldPrintFile(xp_print_file_def& record)
    {
        ASSERT_TRUE(WriteWholeFile(kOld, "old"));
        ASSERT_TRUE(xp_open_print_file(&record, kOld, PrintFileMode::Read));
        Start(3, true, &record);
        firstDone.get_future().wait();
        user.Settle();
        goOn.set_value();
    }

    // Another program reads the file meanwhile: it stays, the user is told why, and so does the preview.
    void PressDeleteWhileTheFileIsRead()
    {
        const File reader(kOld, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader);
        user.AnswerBox(IDYES);
        Press("Delete");
        user.Settle();
        EXPECT_THAT(Messages(),
                    ElementsAre("Are you sure you want move the file to the recycle bin?", HasSubstr(kOld)));
        EXPECT_TRUE(FileExists(kOld));
        EXPECT_EQ(ended, 0) << "the preview stays";
    }

    static std::string AppName() { return std::string(KNGetApplication()->Name()); }
    short Frame() const { return LockedJob(job)->preview.window; }
    static short PageWindow() { return xw_active_window(); }
    std::string Subtitle() const
    {
        char title[256], subtitle[256];
        xw_get_title(Frame(), title, subtitle);
        return subtitle;
    }
    PreviewView View() const { return LockedJob(job)->preview.view; }
    std::vector<std::string> Pages() const { return LockedJob(job)->preview.pages; }
    void Press(const char* button) { user.Click(gui::TestDriver::Find(button)); }
    static size_t FilesIn(const char* folder) { return FindFiles(JoinPath(folder, "*.*")).size(); }

    // What the frame and its page window hear, by a function put before their own.
    void Listen()
    {
        heardFrame = Frame();
        for (const short window : {Frame(), PageWindow()}) {
            xw_wind_def definition{};
            xw_get_window_def(window, &definition);
            ownFunctions[window] = definition.message_fun;
            definition.message_fun = Heed;
            xw_chg_window(window, &definition);
        }
    }
    static short Heed(short window, short message, short a1, short a2, short a3, short a4, short a5)
    {
        if (message == InputEvent::Close && !heard.newsBeforeClose) {
            heard.newsBeforeClose = heard.pageNews;
            char title[256], subtitle[256];
            xw_get_title(heardFrame, title, subtitle);
            heard.subtitleAtClose = subtitle;
            heard.nextEnabledAtClose = IsWindowEnabled(gui::TestDriver::Find("Next"));
        }
        heard.pageNews += message == PreviewEvent::PageReady;
        return ownFunctions.at(window)(window, message, a1, a2, a3, a4, a5);
    }

    short job = 0;
    xp_setup_def setup{};
    static inline std::map<short, xw_message_fun> ownFunctions;
    static inline short heardFrame = 0;
    static inline Heard heard;
    std::promise<void> firstDone, goOn, printed;
    static inline int ended = 0;
};

TEST_F(PreviewWindow, ShowsPageOneWhileTheRestPrintsAndWalksFiveHundredPages)
{
    const size_t filesBefore = FilesIn(R"(C:\Out)");
    Start(500, true);
    firstDone.get_future().wait();
    user.Settle();
    ASSERT_TRUE(IsWindowVisible(_xw_get_hwnd(Frame())));
    EXPECT_EQ(Subtitle(), "Ledger - 1 of 1");
    Photograph(_xw_get_hwnd(Frame()), "preview-first-page");
    goOn.set_value();
    printed.get_future().wait();
    user.Settle();
    ASSERT_EQ(Pages().size(), 500u);
    EXPECT_EQ(Subtitle(), "Ledger - 1 of 500");

    for (const auto& [keys, shown] : {std::pair{"{PgDn}", "2 of 500"},
                                      {"{PgDn}", "3 of 500"},
                                      {"{PgUp}", "2 of 500"},
                                      {"{End}", "500 of 500"},
                                      {"{Home}", "1 of 500"},
                                      {"{Ctrl+End}", "500 of 500"},
                                      {"{Ctrl+Home}", "1 of 500"}}) {
        user.Type(keys);
        user.Settle();
        EXPECT_THAT(Subtitle(), HasSubstr(shown)) << keys;
    }
    const int beeps = user.Beeps();
    user.Type("{PgUp}");
    user.Settle();
    EXPECT_EQ(user.Beeps(), beeps + 1) << "no page before the first";

    Press("Zoom In");
    user.Settle();
    PreviewView zoomed = View();
    EXPECT_EQ(zoomed.zoom, 1);
    EXPECT_LT(zoomed.visible.cy, PreviewExtent(*LockedJob(job)).cy);
    user.Type("{PgDn}");
    user.Settle();
    EXPECT_LT(View().top, zoomed.top) << "a zoomed page scrolls before it pages";
    EXPECT_THAT(Subtitle(), HasSubstr("1 of 500"));
    xw_send_message(PageWindow(), InputEvent::VerticalThumb, 1, 0, 100);
    EXPECT_EQ(View().top, View().visible.cy) << "the thumb at the end shows the bottom";
    Photograph(_xw_get_hwnd(Frame()), "preview-zoomed");
    // However far it zooms, the page window's border and scroll bars stay within the frame, above its
    // buttons.
    for (int zoom = 1; zoom < kMaxZoom; ++zoom)
        Press("Zoom In");
    user.Settle();
    EXPECT_EQ(View().zoom, kMaxZoom);
    const HWND frame = _xw_get_hwnd(Frame());
    const RECT page = GetWindowRect(_xw_get_hwnd(PageWindow())), client = GetClientRect(frame);
    const POINT topLeft = ClientToScreen(frame, {client.left, client.top}),
                bottomRight = ClientToScreen(frame, {client.right, client.bottom});
    EXPECT_GE(page.left, topLeft.x);
    EXPECT_LE(page.right, bottomRight.x);
    EXPECT_LE(page.bottom, GetWindowRect(gui::TestDriver::Find("Close")).top);
    Photograph(frame, "preview-largest");
    for (int zoom = 0; zoom < kMaxZoom; ++zoom)
        Press("Zoom Out");
    user.Settle();
    EXPECT_EQ(View().zoom, 0);

    xw_wind_def before{}, after{};
    xw_get_window_def(Frame(), &before);
    user.Resize(_xw_get_hwnd(Frame()), {500, 400});
    user.Settle();
    xw_get_window_def(Frame(), &after);
    EXPECT_NE(after.rows, before.rows);

    const std::vector<std::string> pages = Pages();
    Press("Close");
    user.Settle();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(xp_job_exists(job));
    for (const std::string& page : pages)
        EXPECT_FALSE(FileExists(page)) << page;
    EXPECT_EQ(FilesIn(R"(C:\Out)"), filesBefore);
    const std::optional<std::string> kept =
        PreferenceText(PrefStore::User, AppName().c_str(), "PrintPreview");
    ASSERT_TRUE(kept);
    EXPECT_THAT(*kept, HasSubstr(Format(",%d,%d,", after.columns, after.rows)));
}

// Pages asked for past the report's last page leave the preview nothing to show: it says so and ends, as
// it does for a report that printed nothing, where pages from inside the report on show from the first.
TEST_F(PreviewWindow, ARangePastTheLastPageSaysThereIsNothingToPrint)
{
    for (const auto& [from, to, shown] : {std::tuple{4, 9, 2}, {7, 9, 0}}) {
        ended = 0;
        printed = {};
        job = Open(SetupFor(Destination::Preview, ""));
        ASSERT_NE(job, 0);
        {
            const LockedJob locked(job);
            locked->from_page = static_cast<short>(from);
            locked->to_page = static_cast<short>(to);
        }
        Start(5);
        printed.get_future().wait();
        user.Settle();
        if (shown == 0) {
            EXPECT_THAT(Messages(), ElementsAre("Nothing to print.")) << from;
            EXPECT_EQ(ended, 1) << from;
            EXPECT_FALSE(xp_job_exists(job)) << from;
            continue;
        }
        ASSERT_TRUE(IsWindowVisible(_xw_get_hwnd(Frame()))) << from;
        EXPECT_EQ(Pages().size(), static_cast<size_t>(shown)) << from;
        Press("Close");
        user.Settle();
        EXPECT_THAT(Messages(), testing::IsEmpty()) << from;
        EXPECT_EQ(ended, 1) << from;
    }
}

// A ledger whose total fills its page ends on a page that holds only the footing; asked for from that page
// on, the preview shows it as the printer prints it.
TEST_F(PreviewWindow, ARangeFromAPageThatHoldsOnlyTheFootingShowsItAsItPrints)
{
    const auto ranged = [](xp_setup_def setup) {
        const short opened = Open(setup);
        const LockedJob locked(opened);
        locked->from_page = 2;
        locked->to_page = 4;
        return opened;
    };
    PrintLedger(ranged(SetupFor(Destination::DeviceFile, kPdf)), 55);
    const std::vector<PdfPage> printedPages = ReadPdf(kPdf);
    ASSERT_EQ(printedPages.size(), 1u);
    ASSERT_EQ(printedPages[0].words.size(), 1u);
    EXPECT_EQ(printedPages[0].words[0].text, "Unaudited");

    job = ranged(SetupFor(Destination::Preview, ""));
    xp_start_preview_job(job, OnEnd, 77, false);
    xp_start_preview_thread(job, [this] {
        PrintLedger(job, 55);
        printed.set_value();
    });
    printed.get_future().wait();
    user.Settle();
    EXPECT_THAT(Messages(), testing::IsEmpty());
    ASSERT_TRUE(xp_job_exists(job));
    ASSERT_TRUE(IsWindowVisible(_xw_get_hwnd(Frame())));
    EXPECT_EQ(Pages().size(), printedPages.size());
    Press("Close");
    user.Settle();
    EXPECT_EQ(ended, 1);
}

TEST_F(PreviewWindow, ClosingMidRunStopsTheWorkerAndLeavesNoPageFile)
{
    const size_t filesBefore = FilesIn(R"(C:\Out)");
    Start(100000, true);
    firstDone.get_future().wait();
    user.Settle();
    goOn.set_value();
    user.ClickCloseBox(_xw_get_hwnd(Frame()));
    user.Settle();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(printed.get_future().wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(xp_job_exists(job));
    EXPECT_EQ(FilesIn(R"(C:\Out)"), filesBefore);
    EXPECT_THAT(Messages(), testing::IsEmpty());
}

// The pages of a preview are a company's printout, kept for the window alone: nobody else may read them,
// whatever the umask.
TEST_F(PreviewWindow, ItsPagesAreReadByNobodyElse)
{
    const ScopedUmask othersRead(022);
    Start(2);
    printed.get_future().wait();
    user.Settle();
    ASSERT_EQ(Pages().size(), 2u);
    for (const std::string& page : Pages())
        EXPECT_EQ(ModeOf(page), 0600) << page;
    Press("Close");
    user.Settle();
}

// However many pages were completed while the window was busy, one message tells of them all, and the
// user's click comes next.
TEST_F(PreviewWindow, PagesPrintedWhileTheWindowIsBusyLeaveOneMessageBeforeTheUsersClick)
{
    Start(300, true);
    firstDone.get_future().wait();
    user.Settle();
    Listen();
    goOn.set_value();
    printed.get_future().wait();
    user.ClickCloseBox(_xw_get_hwnd(Frame()));
    user.Settle();
    ASSERT_TRUE(heard.newsBeforeClose);
    EXPECT_EQ(*heard.newsBeforeClose, 1);
    EXPECT_EQ(heard.subtitleAtClose, "Ledger - 1 of 300");
    EXPECT_TRUE(heard.nextEnabledAtClose);
    EXPECT_EQ(ended, 1);
}

TEST_F(PreviewWindow, DeletesThePreviewedPrintFileOnceTheWorkerHasStopped)
{
    xp_print_file_def record;
    StartOnOldPrintFile(record);
    ASSERT_NE(gui::TestDriver::Find("Delete"), nullptr);
    user.AnswerBox(IDYES);
    Press("Delete");
    user.Settle();
    EXPECT_THAT(Messages(), ElementsAre("Are you sure you want move the file to the recycle bin?"));
    EXPECT_FALSE(FileExists(R"(C:\Out\Old.prn)"));
    EXPECT_FALSE(record.file) << "closed";
    EXPECT_EQ(ended, 1);
}

// Another program reads the file: it stays, the user is told why, and may delete it once it is free.
TEST_F(PreviewWindow, APrintFileThatCannotBeDeletedIsSaidSoAndCanBeDeletedLater)
{
    xp_print_file_def record;
    StartOnOldPrintFile(record);
    PressDeleteWhileTheFileIsRead();
    user.AnswerBox(IDYES);
    Press("Delete");
    user.Settle();
    EXPECT_FALSE(FileExists(kOld));
    EXPECT_EQ(ended, 1);
}

// One that another program deleted meanwhile has gone as the user asked.
TEST_F(PreviewWindow, APrintFileGoneBeforeItsDeleteEndsThePreviewWithoutAWord)
{
    xp_print_file_def record;
    StartOnOldPrintFile(record);
    PressDeleteWhileTheFileIsRead();
    ASSERT_TRUE(DeleteFile(kOld));
    const size_t told = Messages().size();
    user.AnswerBox(IDYES);
    Press("Delete");
    user.Settle();
    EXPECT_EQ(Messages().size(), told + 1) << "the question alone";
    EXPECT_EQ(ended, 1);
}

TEST_F(PreviewWindow, AFullDiskEndsThePreviewWithItsReason)
{
    Start(5, true);
    firstDone.get_future().wait();
    user.Settle();
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        goOn.set_value();
        printed.get_future().wait();
    }
    user.Settle();
    EXPECT_THAT(Messages(), ElementsAre("Preview could not create its temporary files."));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(xp_job_exists(job));
}

TEST_F(PreviewWindow, AJobKeptForTheHubPreviewsASecondPrintout)
{
    for (const int pages : {2, 3}) {
        printed = {};
        Start(pages, false, nullptr, true);
        printed.get_future().wait();
        user.Settle();
        EXPECT_EQ(Subtitle(), Format("Ledger - 1 of %d", pages));
        Press("Close");
        user.Settle();
        ASSERT_TRUE(xp_job_exists(job)) << "kept";
        EXPECT_EQ(LockedJob(job)->preview.window, 0);
        EXPECT_TRUE(Pages().empty());
        setup = SetupFor(Destination::Preview, "");
        setup.job = job;
        ASSERT_EQ(xp_open_printer(&setup), job) << "opened again for the next printout";
    }
    EXPECT_EQ(ended, 2);
    xp_free_job(job);
}

// The frame keeps its place between previews, the place it had before it was maximised included. One left
// partly beyond the left or top edge of the application's document area opens again at that edge. The
// application's frame lies away from the corner of the screen, and its tool bar puts the document area
// below the top of its client area.
TEST_F(PreviewWindow, OpensWhereTheLastPreviewWasLeft)
{
    const HWND application = _xw_get_hwnd(xw_base_window());
    MoveWindow(application, RECT{0, 0, 1000, 760}.Offset(30, 20));
    CToolBar tools;
    ASSERT_TRUE(
        tools.Create(*static_cast<CMDIFrameWnd*>(this->application.m_pMainWnd), AFX_IDW_TOOLBAR, {24, 22}));
    tools.SetButtons(1);
    tools.SetButtonInfo(0, 1210, TBBS_BUTTON, 0);
    ShowWindow(tools.m_hWnd, SW_SHOW);
    user.Settle();
    const POINT cells = ClientToScreen(GetMdiClient(application), {});
    ASSERT_NE(cells.y, ClientToScreen(application, {}).y) << "the tool bar lies above the document area";
    for (const auto& [moved, maximized, opened] : {std::tuple{POINT{37, 21}, false, POINT{37, 21}},
                                                   {POINT{-40, 15}, false, POINT{0, 15}},
                                                   {POINT{12, -6}, false, POINT{12, 0}},
                                                   {POINT{50, 40}, true, POINT{50, 40}}}) {
        SCOPED_TRACE(Format("%d,%d%s", moved.x, moved.y, maximized ? " maximised" : ""));
        // Over no popup the frame is a document window, which may be maximised.
        if (maximized && window != 0) {
            xw_cls_window(window);
            window = 0;
        }
        for (const bool again : {false, true}) {
            if (job != 0) {
                setup = SetupFor(Destination::Preview, "");
                setup.job = job;
                ASSERT_EQ(xp_open_printer(&setup), job) << "kept for the next printout";
            }
            printed = {};
            Start(1, false, nullptr, true);
            printed.get_future().wait();
            user.Settle();
            const HWND frame = _xw_get_hwnd(Frame());
            const RECT at = GetWindowRect(frame);
            if (again) {
                EXPECT_EQ(at.left - cells.x, opened.x);
                EXPECT_EQ(at.top - cells.y, opened.y);
            } else {
                // Smaller than the largest frame, which opens where it fits best.
                const RECT place = GetWindowPlace(frame);
                MoveWindow(frame, RECT{0, 0, 400, 300}.Offset(cells.x + moved.x - (at.left - place.left),
                                                              cells.y + moved.y - (at.top - place.top)));
                user.Settle();
                if (maximized) {
                    xw_maximize_window(Frame());
                    user.Settle();
                    ASSERT_TRUE(xw_window_maximized(Frame()));
                    ASSERT_NE(GetWindowRect(frame).left - cells.x, moved.x);
                }
            }
            Press("Close");
            user.Settle();
        }
    }
    xp_free_job(job);
}

// A frame as wide or as high as the application's window allows keeps no place on that side and is
// centred there, while it keeps its place on the other side: the preview at its first, widest size, moved
// down, opens again where it was moved to.
TEST_F(PreviewWindow, AFrameAsLargeAsItMayBeOnOneSideKeepsItsPlaceOnTheOther)
{
    const POINT cells = ClientToScreen(GetMdiClient(_xw_get_hwnd(xw_base_window())), {});
    const SIZE area = GetClientRect(GetMdiClient(_xw_get_hwnd(xw_base_window()))).Size();
    for (const auto& [saved, left, top] : {std::tuple{"0,0,0,999,10,7,60", -1, 60},
                                           {"0,0,0,50,999,70,9", 70, -1},
                                           {"0,0,0,999,999,7,9", -1, -1}}) {
        SCOPED_TRACE(saved);
        xpref_put_string(PrefStore::User, AppName().c_str(), "PrintPreview", saved);
        if (job != 0) {
            setup = SetupFor(Destination::Preview, "");
            setup.job = job;
            ASSERT_EQ(xp_open_printer(&setup), job);
        }
        printed = {};
        Start(1, false, nullptr, true);
        printed.get_future().wait();
        user.Settle();
        const RECT at = GetWindowRect(_xw_get_hwnd(Frame()));
        // Centred: as far from one edge of the document area as from the other, give or take a pixel.
        const auto centred = [](int start, int end, int room) { return std::abs(start - (room - end)) <= 1; };
        if (left >= 0)
            EXPECT_EQ(at.left - cells.x, left);
        else
            EXPECT_TRUE(centred(at.left - cells.x, at.right - cells.x, area.cx)) << at.left - cells.x;
        if (top >= 0)
            EXPECT_EQ(at.top - cells.y, top);
        else
            EXPECT_TRUE(centred(at.top - cells.y, at.bottom - cells.y, area.cy)) << at.top - cells.y;
        Press("Close");
        user.Settle();
    }
    xp_free_job(job);
}

TEST_F(PreviewWindow, ADamagedPlacementOpensASaneWindow)
{
    xpref_put_string(PrefStore::User, AppName().c_str(), "PrintPreview", "-3,0,0,-5,0,x");
    Start(1);
    printed.get_future().wait();
    user.Settle();
    ASSERT_TRUE(IsWindowVisible(_xw_get_hwnd(Frame())));
    EXPECT_EQ(View().zoom, 0);
    xw_wind_def frame{};
    xw_get_window_def(Frame(), &frame);
    EXPECT_EQ(frame.columns, 40);
    EXPECT_EQ(frame.rows, 4);
    EXPECT_FALSE(IsWindowEnabled(gui::TestDriver::Find("Zoom Out")));
    EXPECT_EQ(Subtitle(), "Ledger - 1 of 1");
    Press("Close");
    user.Settle();
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace kn::test
