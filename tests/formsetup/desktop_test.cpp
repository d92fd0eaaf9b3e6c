// The formula windows on a real desktop, typed into through the X server as a user types.
#include "composition/formula_setup.h"
#include "composition/formula_setup/detail/entry_window.h"
#include "formula/formula.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace kn::test {
namespace {

// The pictures that the program takes of its active window when KN_SCREENSHOTS names a folder.
const std::vector<std::string> kPictures = {"formula-setup-empty", "formula-entry"};

// The X server may still be handing the keys over: the text is read once its last character is there.
void ReadWhenTyped(std::string& typed, int tries = 5000)
{
    PostCall([&typed, tries] {
        typed = composition::EntryWindow::Of(xw_active_window()).State().text;
        if (!typed.ends_with("0)") && tries > 0)
            return ReadWhenTyped(typed, tries - 1);
        _xw_close_all_windows();
    });
}

struct FormulaCamera : Camera {
    Event done;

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
                            ? _xw_get_hwnd(composition::EntryWindow::Of(xw_active_window()).Window())
                            : frame;
                    gui::TestDriver::SaveScreenshot(shown, std::string(folder) + "/" + name + ".png");
                    shot.Set();
                });
            }
            done.Wait();
            ReadWhenTyped(typed);
        }).detach();
    }
};

int RunFormulaSetup(const FormulaCamera& camera)
{
    Application application;
    auto* frame = OpenFrame(application);
    std::string typed;
    camera.Start(frame->m_hWnd, typed);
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
    const FormulaCamera camera;
    Child program([&] { return RunFormulaSetup(camera); });
    // The setup is a document of the frame, whose title is the application's.
    desktop.AwaitActive("Example");
    camera.Take();
    desktop.Press({"alt+n"});
    desktop.AwaitActive("Formula Entry");
    desktop.Type("IF(\"Miller\" = \"M\", 100 * 2, 0)");
    camera.Take();
    camera.done.Set();
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

// Waits in the program until a formula of that name is stored, then ends it.
void EndWhenStored(const char* name, bool& stored, int tries = 5000)
{
    PostCall([name, &stored, tries] {
        stored = xf_formula_exists(INVALID_HANDLE_VALUE, name) != 0;
        if (!stored && tries > 0)
            return EndWhenStored(name, stored, tries - 1);
        _xw_close_all_windows();
    });
}

int StoreFromTheKeyboard(const ProgramLines& lines, const char* name)
{
    Application application;
    OpenFrame(application);
    bool stored = false;
    std::thread([&lines, &stored, name] {
        if (lines.Hear() == "named")
            EndWhenStored(name, stored);
    }).detach();
    xf_setup_def setup{.task_group = 7, .task_option = 100, .text_attribute = 8192};
    xf_formula_setup(&setup);
    xw_refresh();
    MessageLoop(_xw_get_hwnd(xw_active_window())).Run();
    if (!stored) {
        std::fprintf(stderr, "No formula was stored\n");
        return 1;
    }
    const short formula = xf_load_formula(name, nullptr);
    const std::string text = formula ? xf_get_formula_text(formula, 0) : "";
    if (text == "IF(\"M\xfcller\" = \"M\", 1, 0)")
        return 0;
    std::fprintf(stderr, "Stored %s\n", testing::PrintToString(text).c_str());
    return 1;
}

// F2 and Alt+O are the OK of the entry window while its editor has the keys.
TEST(FormulaSetupOnADesktop, OkFromTheKeyboardStoresTheFormula)
{
    // Each its own formula, since the system stays between the two.
    for (const auto& [ok, name] : {std::pair{"F2", "Bonus"}, std::pair{"alt+o", "Extra"}}) {
        SCOPED_TRACE(ok);
        InstallSystem();
        const Desktop desktop;
        // A keyboard that has the letter, which xdotool would otherwise lend a spare key for a moment.
        ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
        const ProgramLines lines;
        Child program([&] { return StoreFromTheKeyboard(lines, name); });
        desktop.AwaitActive("Example");
        desktop.Press({"alt+n"});
        desktop.AwaitActive("Formula Entry");
        desktop.Type("IF(\"M\u00fcller\" = \"M\", 1, 0)");
        desktop.Press({ok});
        desktop.AwaitActive("Save");
        desktop.Type(name);
        desktop.Press({"Return"});
        lines.Tell("named");
        EXPECT_EQ(desktop.AwaitEnd(program), 0);
    }
}

} // namespace
} // namespace kn::test
