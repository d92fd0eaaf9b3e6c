// Custom Descriptions on a real desktop, typed into through the X server as a user types.
#include "folders/control.h"
#include "folders/custom_descriptions.h"
#include "folders/detail/folder_windows.h"
#include "folders/field_table.h"
#include "platform/gui/classes/frame.h"
#include "platform/gui/windows/queue.h"
#include "platform/gui/windows/test_driver.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace kn::test {
namespace {

using namespace folders;

// The frame with the list in it, pictured on the windows' thread when KN_SCREENSHOTS names a folder.
struct Camera {
    Event shoot, shot;
    const char* folder = std::getenv("KN_SCREENSHOTS");

    void Start() const
    {
        if (!folder)
            return;
        std::thread([this] {
            shoot.Wait();
            PostCall([this] {
                gui::TestDriver::SaveScreenshot(GetParent(_xw_get_hwnd(xw_active_window())),
                                                std::string(folder) + "/custom-descriptions-desktop.png");
                shot.Set();
            });
        }).detach();
    }

    void Take() const
    {
        if (!folder)
            return;
        shoot.Set();
        shot.Wait();
    }
};

int RunCustomDescriptions(const Camera& camera)
{
    Application application;
    auto* frame = new CMDIFrameWnd;
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    MoveWindow(frame->m_hWnd, {0, 0, 1000, 760});
    ShowWindow(frame->m_hWnd, SW_SHOW);
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);

    // A field that may change in every way and has a list, and one whose description stays.
    const auto line = [](int number, const char* code, const char* description, const char* changes) {
        std::string text = Format("%3d %-2s %-15s A   20 15     %s", number, code, description, changes);
        text.resize(44, ' ');
        return text;
    };
    PutFile(std::string(kSystemFolder) + R"(\misc\kn.fld)", line(20, "CD", "region", "Y Y Y Y") +
                                                                " North,North,South,East\r\n" +
                                                                line(23, "", "locked", "N Y") + "\r\n");
    x_load_knfield_table();
    xc_init_control_file();
    if (!CreateFolders(R"(C:\ACME)") || !SetCurrentDirectory(R"(C:\ACME)"))
        return 2;
    xc_control_def company{.folder_setting = 1};
    CopyText(company.name, "Acme");
    xc_put_control_def(&company);
    if (!WriteFirstControlFile())
        return 2;

    camera.Start();
    auto* task = new knCustomDescriptionsTask;
    task->Start();
    xw_refresh();
    MessageLoop(GetParent(_xw_get_hwnd(xw_active_window()))).Run();

    xc_init_control_file();
    xc_section_def area{};
    if (LoadControlFile())
        xc_get_section_def(20, 0, &area);
    if (TextOf(area.description) == "Area" && area.width == 12 && area.capitals == 1 &&
        task->Status() == knTask::Idle)
        return 0;
    std::fprintf(stderr, "Stored \"%s\", width %d, capitals %d\n", area.description, area.width,
                 area.capitals);
    return 1;
}

// The lines sort by application: "locked" comes first, and Down goes to the same column of "region".
TEST(CustomDescriptionsOnADesktop, TheUserChangesAFieldsForm)
{
    InstallSystem();
    const Desktop desktop;
    const Camera camera;
    Child program([&] { return RunCustomDescriptions(camera); });
    desktop.AwaitActive("Custom Descriptions");
    desktop.Type("x");
    desktop.Press({"Down", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete"});
    desktop.Type("Area");
    desktop.Press({"Tab", "Delete", "Delete"});
    desktop.Type("12");
    desktop.Press({"Tab", "Tab", "space"});
    camera.Take();
    desktop.Press({"F2"});
    // The warning about the capitals, in a box of its own.
    desktop.AwaitActive("Example");
    desktop.Press({"Return"});
    EXPECT_EQ(program.Wait(), 0);
}

} // namespace
} // namespace kn::test
