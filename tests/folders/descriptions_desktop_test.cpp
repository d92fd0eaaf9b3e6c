// Custom Descriptions on a real desktop, typed into through the X server as a user types.
#include "folders/control.h"
#include "folders/custom_descriptions.h"
#include "folders/detail/folder_windows.h"
#include "folders/field_table.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/folders/acme.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace kn::test {
namespace {

using namespace folders;

int RunCustomDescriptions(const WindowCamera& camera)
{
    Application application;
    OpenFrame(application);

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
    if (!StartAcme())
        return 2;
    if (!WriteFirstControlFile())
        return 2;

    // The frame with the list in it.
    camera.Start([] { return GetParent(_xw_get_hwnd(xw_active_window())); }, "custom-descriptions-desktop");
    auto* task = new knCustomDescriptionsTask;
    task->Start();
    xw_refresh();
    MessageLoop(GetParent(_xw_get_hwnd(xw_active_window()))).Run();

    xc_init_control_file();
    xc_section_def area{};
    if (LoadControlFile())
        xc_get_section_def(20, 0, &area);
    // The letter typed on the keyboard is kept in the file as the system's own character.
    return ExitCode(
        TextOf(area.description) == "M\xFCller" && area.width == 12 && area.capitals == 1 &&
            task->Status() == knTask::Idle,
        Format("Stored \"%s\", width %d, capitals %d", area.description, area.width, area.capitals));
}

// The lines sort by application: "locked" comes first, and Down goes to the same column of "region", whose
// description becomes one with a letter beyond plain ASCII.
TEST(CustomDescriptionsOnADesktop, TheUserChangesAFieldsForm)
{
    InstallSystem();
    const Desktop desktop;
    // A keyboard that has the letter: otherwise xdotool maps it onto a spare key for a moment, and the
    // program may read that key before the map.
    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    const WindowCamera camera;
    Child program = desktop.Launch([&] { return RunCustomDescriptions(camera); }, "Custom Descriptions");
    desktop.Type("x");
    desktop.Press({"Down", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete"});
    desktop.Type("Müller");
    desktop.Press({"Tab", "Delete", "Delete"});
    desktop.Type("12");
    desktop.Press({"Tab", "Tab", "space"});
    camera.Take();
    desktop.Press({"F2"});
    // The warning about the capitals, in a box of its own.
    desktop.AwaitActive("Example");
    desktop.Press({"Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
