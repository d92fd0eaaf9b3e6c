// A preview's pages, painted in a window.

#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "print/report.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/print/fixture.h"
#include "tests/support/photograph.h"

namespace kn::test {
namespace {

// Paints a preview job's finished pages in a real window and compares single pixels with the
// colours printed. Begin opens the job and ties it to the window, PrintPage completes a page of
// two coloured squares, Repaint forces a paint and tells whether a page was drawn, and At reads a
// pixel. Begin comes first, as the job and view pointers are null until then, and a successful
// Repaint must precede At, which scales by the extent in view. The window's messages reach the
// tests through static members that Listen fills.
constexpr COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128), kRed = RGB(255, 0, 0),
                   kBlue = RGB(0, 0, 255);

class PageWindow : public Printing {
protected:
    PageWindow()
    {
        auto* frame = new CMDIFrameWnd;
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        ShowWindow(frame->m_hWnd, SW_SHOW);
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        xw_wind_def definition{
            .rows = 20, .columns = 70, .popup = 1, .message_fun = Listen, .user_data = &placement};
        window = xw_open_window(&definition);
        _xw_set_paint_fun(window, xp_paint_preview_page);
        xw_refresh();
        // Measured once, after the refresh: At scales by this size, so a test that resized the
        // window would have to measure it again.
        client = GetClientRect(_xw_get_hwnd(window)).Size();
    }
    ~PageWindow() override
    {
        xp_free_job(placement.job);
        _xw_close_all_windows();
        DestroyWindow(application.m_pMainWnd->m_hWnd);
    }

    // Takes the news of pages as the preview's frame does.
    static short Listen(short window, short message, short a1, short a2, short, short, short)
    {
        // The message carries rows first and columns second; they are swapped here so that cx
        // holds columns and cy rows.
        if (message == PreviewEvent::WrongSize)
            cellsAskedFor = {a2, a1};
        drawn |= message == PreviewEvent::Drawn;
        if (message == PreviewEvent::PageReady) {
            lastPageInView = a2;
            LockedJob(static_cast<PreviewPlacement*>(xw_get_data(window))->job)->preview.news_posted = false;
        }
        return 1;
    }

    void Begin(uint32_t options = 0)
    {
        xp_setup_def setup = SetupFor(Destination::Preview, "", options);
        if (options & PrintOption::Landscape)
            std::swap(setup.page_length, setup.page_width);
        placement.job = Open(setup);
        // The lock ends with this statement while the pointer stays; it and the view inside the
        // job hold only until the destructor frees the job.
        job = &*LockedJob(placement.job);
        job->preview.window = window;
        view = &job->preview.view;
    }

    // An inch square in the top left corner of the margins, and one in the bottom right corner.
    void PrintPage(short first, short second)
    {
        // Heights count upwards from the bottom of the print area, so the upper square reaches
        // from height - 1000 to height.
        const int32_t width = xp_print_area_width(*job), height = xp_print_area_height(*job);
        const xp_rectangle upper{0, height - 1000, 1000, height},
            lower{uint32_t(width - 1000), 0, width, 1000};
        xpf_ptr_draw_box(job->number, &upper, first, 0, 0);
        xpf_ptr_draw_box(job->number, &lower, second, 0, 0);
        xpf_ptr_new_page(job->number);
    }

    bool Repaint()
    {
        // Messages already waiting are handled before the flag is cleared, so that a paint left
        // over from earlier steps does not count as this one.
        user.Settle();
        drawn = false;
        InvalidateRect(_xw_get_hwnd(window));
        user.Settle();
        return drawn;
    }

    // Print units from the window's top left corner.
    COLORREF At(int x, int y) const
    {
        // With 8800 units in view, x = 4400 falls on the middle of the client area. On a scrolled
        // page the point still counts from the window's corner, not the sheet's.
        return user.Pixel(_xw_get_hwnd(window),
                          {MulDiv(x, client.cx, view->visible.cx), MulDiv(y, client.cy, view->visible.cy)});
    }

    static inline bool drawn, lastPageInView;
    static inline SIZE cellsAskedFor;
    PreviewPlacement placement;
    short window = 0;
    SIZE client;
    xp_job_def* job = nullptr;
    PreviewView* view = nullptr;
};

TEST_F(PageWindow, FitsThePageInViewOnceItIsComplete)
{
    Begin();
    EXPECT_FALSE(Repaint());
    PrintPage(Colour::Red, Colour::Blue);
    ASSERT_TRUE(Repaint());
    Photograph(_xw_get_hwnd(window), "preview");
    EXPECT_TRUE(lastPageInView);
    EXPECT_EQ(view->fitted_height, client.cy);
    EXPECT_NEAR(view->visible.cy, 11300, 150);
    // The view adds 150 units around the sheet. With margins of 250 at the left and 500 at the
    // top, the red square starts at 400 across and 650 down, between the white and red points
    // tested.
    EXPECT_EQ(At(500, 750), kRed);
    EXPECT_EQ(At(300, 750), kWhite);
    EXPECT_EQ(At(500, 550), kWhite);
    EXPECT_EQ(At(8300, 10550), kBlue);
    EXPECT_EQ(At(8500, 10550), kWhite);
    EXPECT_EQ(At(8725, 5000), kGrey);

    PrintPage(Colour::Blue, Colour::Red);
    // Pages count from 0, so this is the second one, whose upper square is blue.
    view->page = 1;
    ASSERT_TRUE(Repaint());
    EXPECT_FALSE(lastPageInView);
    EXPECT_EQ(At(500, 750), kBlue);

    // A page is painted from its file, so without the file nothing is drawn.
    ASSERT_TRUE(DeleteFile(xp_preview_current_file(*job)));
    EXPECT_FALSE(Repaint());
}

TEST_F(PageWindow, FitsALandscapePageToItsWidth)
{
    Begin(PrintOption::Landscape);
    PrintPage(Colour::Red, Colour::Blue);
    ASSERT_TRUE(Repaint());
    EXPECT_EQ(view->fitted_width, client.cx);
    EXPECT_EQ(view->fitted_height, MulDiv(8500, client.cx, 11000));
    EXPECT_EQ(At(500, 750), kRed);
}

TEST_F(PageWindow, ZoomsOnceTheWindowKnowsTheSizeAndScrollsNoFurtherThanTheEdges)
{
    Begin();
    PrintPage(Colour::Red, Colour::Blue);
    ASSERT_TRUE(Repaint());
    const int whole = view->visible.cy;

    view->zoom = 2;
    // Zoom 2 enlarges four times. The window does not have the cells for that yet, so this paint
    // only asks for them; the test then grants them in the frame's place.
    EXPECT_FALSE(Repaint());
    EXPECT_EQ(cellsAskedFor.cx, 4 * view->fitted_width / _xw_cell_width() + 1);
    view->rows = cellsAskedFor.cy;
    view->columns = cellsAskedFor.cx;
    view->left = -500;
    ASSERT_TRUE(Repaint());
    EXPECT_NEAR(view->visible.cy, whole / 4, 1);
    EXPECT_EQ(view->left, 0);
    EXPECT_EQ(At(1350, 1600), kRed);
    EXPECT_EQ(At(1450, 1600), kWhite);

    view->left = 99999;
    // The top is measured upwards from the bottom edge, so its lowest value is the visible height,
    // which shows the foot of the page.
    view->top = 0;
    ASSERT_TRUE(Repaint());
    EXPECT_EQ(view->left, 8800 - view->visible.cx);
    EXPECT_EQ(view->top, view->visible.cy);
    // The view now ends at 8800 and the blue square at 8400: 450 from the right is 8350, inside
    // it, and 350 is 8450, in the margin.
    EXPECT_EQ(At(view->visible.cx - 450, view->visible.cy - 700), kBlue);
    EXPECT_EQ(At(view->visible.cx - 350, view->visible.cy - 700), kWhite);
}

// The preview's sheet ends where the printed one does: a number it cuts is shown as stars there too.
TEST_F(PageWindow, ShowsStarsForANumberThatTheSheetsEdgeCuts)
{
    Begin();
    // The first line settles the report's scale; the next passes its columns.
    PutText(job->number, 1, "Entry");
    xp_wr_line(job->number, 1, true, false);
    PutText(job->number, 80, "23,160.00");
    xp_wr_line(job->number, 1, true, false);
    xpf_ptr_new_page(job->number);
    ASSERT_TRUE(Repaint());
    Photograph(_xw_get_hwnd(window), "edge");
    const std::string page = Contents(xp_preview_current_file(*job));
    EXPECT_THAT(page, testing::HasSubstr("*********"));
    // Not even the leading digits may remain, as they would read as a smaller amount.
    EXPECT_THAT(page, testing::Not(testing::HasSubstr("23,1")));
}

TEST_F(PageWindow, AColouredFieldDoesNotTintTheNextLineOfPrinterFonts)
{
    Begin();
    const short font = xpf_font_default(job->number);
    for (const bool asOneText : {false, true}) {
        job->printer_fonts = asOneText;
        xp_print_line line;
        xp_field_desc field{{.font = font, .width = 1000, .text_colour = Colour::Red}, "Due"};
        xpf_pl_insert_field(&line, &field);
        xpf_ptr_line_print(job->number, &line);
        // The second pass starts with the device still red from the first, so black shows that
        // this way of printing sets the colour back.
        EXPECT_EQ(job->device->colour, asOneText ? RGB(0, 0, 0) : kRed);
    }
}

} // namespace
} // namespace kn::test
