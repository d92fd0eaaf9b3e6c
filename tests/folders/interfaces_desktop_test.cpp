// Post and Interface Settings on a real desktop, typed into through the X server as a user types.
#include "folders/control.h"
#include "folders/detail/folder_windows.h"
#include "folders/interface_setup.h"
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

#include <thread>

namespace kn::test {
namespace {

using namespace folders;

// The company's own posting setting was stored by another release as 3; the ledger posts automatically only.
int RunInterfaces(const WindowCamera& camera)
{
    Application application;
    OpenFrame(application);
    PutFile(knPath::Miscellaneous("kn.apl"), "EX Example UPDATES\n");
    PutFile(knPath::Miscellaneous("kn.dst"), "EX N N N A Y GL Ledger\nEX N N N E Y AP Payables\n");
    if (!StartAcme())
        return 2;
    constexpr short kOtherRelease = 3;
    xc_interface_def own{.posting = kOtherRelease};
    xc_activate_interface(&own);
    if (!WriteFirstControlFile())
        return 2;

    camera.Start([] { return _xw_get_hwnd(xw_active_window()); }, "interfaces-desktop");
    xc_interface_setup(nullptr, kControlFileNotOpen, nullptr);
    xw_refresh();
    // The window saves once the application has agreed to the change.
    MessageLoop loop;
    while (application.asked.empty())
        if (const std::optional<MSG> message = loop.Next()) {
            TranslateMessage(*message);
            DispatchMessage(*message);
        }

    xc_init_control_file();
    if (!LoadControlFile())
        return 2;
    own = {};
    xc_interface_def ledger{.target = "GL"}, payables{.target = "AP"};
    xc_get_interface_def(&own);
    const bool ledgerRead = xc_get_interface_def(&ledger), payablesRead = xc_get_interface_def(&payables);
    return ExitCode(
        own.posting == Posting::Manual && ledgerRead && ledger.posting == Posting::Automatic &&
            payablesRead && payables.posting == Posting::Manual,
        Format("Stored own %d, ledger %d, payables %d", own.posting, ledger.posting, payables.posting));
}

// The window opens with the own setting shown as manual; both interfaces are switched on, each posting as its
// kind allows, and OK stores what was shown.
TEST(InterfacesOnADesktop, TheUserSwitchesInterfacesOn)
{
    InstallSystem();
    const Desktop desktop;
    const WindowCamera camera;
    Child program = desktop.Launch([&] { return RunInterfaces(camera); }, "Post and Interface Settings");
    desktop.Press({"Tab", "space", "Tab", "space"});
    camera.Take();
    desktop.Press({"F2"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
