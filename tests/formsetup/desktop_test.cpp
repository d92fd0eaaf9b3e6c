// The formula windows on a real desktop, typed into through the X server as a user types.
#include "formula/detail/setup/entry_window.h"
#include "formula/setup.h"
#include "formula/store.h"
#include "platform/gui/classes/frame.h"
#include "platform/gui/windows/queue.h"
#include "platform/gui/windows/test_driver.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"

#include <gtest/gtest.h>

#include <thread>

namespace kn::test {
namespace {

// The pictures that the program takes of its active window when KN_SCREENSHOTS names a folder.
const std::vector<std::string> kPictures = {"formula-setup-empty", "formula-entry"};

// The X server may still be handing the keys over: the text is read once its last character is there.
void ReadWhenTyped(std::string& typed, int tries = 5000)
{
    PostCall([&typed, tries] {
        typed = formula::EntryWindow::Of(xw_active_window()).State().text;
        if (!typed.ends_with("0)") && tries > 0)
            return ReadWhenTyped(typed, tries - 1);
        _xw_close_all_windows();
    });
}

struct Camera {
    Event shoot, shot, done;
    const char* folder = std::getenv("KN_SCREENSHOTS");

    // In the program: a thread that has each picture taken on the windows' thread, and at the end the
    // editor's text read and every window closed.
    void Start(HWND frame, std::string& typed) const
    {
        std::thread([this, frame, &typed] {
            for (const std::string& name : kPictures) {
                if (!folder)
                    break;
                shoot.Wait();
                PostCall([this, frame, name] {
                    const HWND shown =
                        name == "formula-entry"
                            ? _xw_get_hwnd(formula::EntryWindow::Of(xw_active_window()).Window())
                            : frame;
                    gui::TestDriver::SaveScreenshot(shown, std::string(folder) + "/" + name + ".png");
                    shot.Set();
                });
            }
            done.Wait();
            ReadWhenTyped(typed);
        }).detach();
    }

    // In the test.
    void Take() const
    {
        if (!folder)
            return;
        shoot.Set();
        shot.Wait();
    }
};

int RunFormulaSetup(const Camera& camera)
{
    Application application;
    auto* frame = new CMDIFrameWnd;
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    MoveWindow(frame->m_hWnd, {0, 0, 1000, 760});
    ShowWindow(frame->m_hWnd, SW_SHOW);
    std::string typed;
    camera.Start(frame->m_hWnd, typed);
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    xf_setup_def setup{.task_group = 7, .task_option = 100, .text_attribute = 8192};
    xf_formula_setup(&setup);
    xw_refresh();
    MessageLoop(_xw_get_hwnd(xw_active_window())).Run();
    if (typed == "IF(\"Miller\" = \"M\", 100 * 2, 0)")
        return 0;
    std::fprintf(stderr, "The editor holds %s\n", testing::PrintToString(typed).c_str());
    return 1;
}

// What the X server is given arrives in the editor.
TEST(FormulaSetupOnADesktop, AFormulaIsTypedIntoTheEditor)
{
    InstallSystem();
    const Desktop desktop;
    const Camera camera;
    Child program([&] { return RunFormulaSetup(camera); });
    // The setup is a document of the frame, whose title is the application's.
    desktop.AwaitActive("Example");
    camera.Take();
    desktop.Press({"alt+n"});
    desktop.AwaitActive("Formula Entry");
    desktop.Type("IF(\"Miller\" = \"M\", 100 * 2, 0)");
    camera.Take();
    camera.done.Set();
    EXPECT_EQ(program.Wait(), 0);
}

} // namespace
} // namespace kn::test
