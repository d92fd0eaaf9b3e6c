#include "datafile/xio.h"
#include "platform/gui/classes/frame.h"
#include "platform/gui/windows/test_driver.h"
#include "platform/sys/bytes.h"
#include "screen/choices.h"
#include "screen/detail/window_table.h"
#include "screen/fields.h"
#include "screen/layer.h"
#include "screen/read.h"
#include "screen/window.h"
#include "select/detail/condition_windows.h"
#include "select/picker_list.h"
#include "tests/select/fixture.h"
#include "tests/support/application.h"
#include "tests/support/photograph.h"

#include <gmock/gmock.h>

#include <random>

namespace kn::test {
namespace {

using testing::ElementsAre;

std::vector<short>* heard;

short OnCaller(short, short message, short, short, short, short, short)
{
    if (message == WindowMessage::ChildAccepted || message == WindowMessage::ChildCancelled)
        heard->push_back(message);
    return 1;
}

// The job book with its customers, a frame, and the caller's window that hears how the selection ended.
class ConditionWindow : public Selection {
protected:
    ConditionWindow() : frame(new CMDIFrameWnd)
    {
        heard = &answers;
        AddJobs({"ABEL", "BAKER", "CARR", "MOSS", "ZED"}, 1, 6);
        DefineFormula("Seven", "3 + 4");
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        MoveWindow(frame->m_hWnd, {0, 0, 1000, 700});
        ShowWindow(frame->m_hWnd, SW_SHOW);
        xd_read_date_format();
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        xw_wind_def window{.rows = 4,
                           .columns = 30,
                           .vertical_placement = Placement::Start,
                           .horizontal_placement = Placement::Start,
                           .border = 1,
                           .caption = 1,
                           .title = "Printout",
                           .message_fun = OnCaller};
        caller = xw_open_window(&window);
        const xc_init_def init = JobSet();
        set = xc_init_conditions(&init);
    }
    ~ConditionWindow() override
    {
        if (set)
            xc_term_conditions(set);
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
    }

    // Opens the windows and runs them as the caller's read would, until they close.
    void Select()
    {
        xc_select_conditions(set, 0, Placement::Centre, "Print", caller);
        xw_process_modal_window();
        user.Settle();
    }

    std::vector<std::string> Scan()
    {
        std::vector<std::string> jobs;
        for (short status = xio_rd_first(*file, kJob, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(*file, kJob, 0, kNoLock))
            if (xc_meets_conditions(set, *file, kJob, 0, 0, 1))
                jobs.push_back(JobKey());
        return jobs;
    }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        char text[256];
        for (xc_reset_conditions(set); xc_get_alpha_condition(set, text, sizeof text, 0);)
            texts.emplace_back(text);
        return texts;
    }

    void Shot(const std::string& name)
    {
        xw_refresh();
        const select::ConditionWindows* windows = select::FindConditionSet(set)->Windows();
        const short shown = IsWindowVisible(_xw_get_hwnd(windows->EditWindow())) ? windows->EditWindow()
                                                                                  : windows->ListWindow();
        Photograph(_xw_get_hwnd(shown), name);
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
    short caller = 0;
    short set = 0;
    std::vector<short> answers;
};

TEST_F(ConditionWindow, AnEmptySetStartsWithAddAndCancellingItCancelsTheSelection)
{
    user.Then([&] {
        Shot("add");
        user.Type("{Esc}");
    });
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildCancelled));
    EXPECT_EQ(xc_conditions_exist(set, 0, 0), 0);
}

} // namespace
} // namespace kn::test
namespace kn::test {
namespace {
TEST_F(ConditionWindow, Probe)
{
    user.Type("{Down}{Down}{Tab}{Down}{Tab}M");
    user.Then([&] {
        Shot("probe1");
        user.Type("{F2}");
    });
    user.Then([&] {
        Shot("probe2");
        user.Type("{F2}");
    });
    Select();
    EXPECT_THAT(answers, ElementsAre(WindowMessage::ChildAccepted));
    EXPECT_THAT(Texts(), ElementsAre("Title GE \"M\""));
}
} // namespace
} // namespace kn::test
