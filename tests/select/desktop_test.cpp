#include "formula/picker_list.h"
#include "platform/gui/classes.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/select/picker_fixture.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/support/frame.h"

#include <functional>
#include <gtest/gtest.h>

namespace kn::test {
namespace {

std::vector<short> told;

short OnOwner(short, short message, short, short, short, short, short)
{
    told.push_back(message);
    return 1;
}

// A list under an owner window of its own, whose messages `told` hears; with `index`, a layout for its Index.
short OpenList(xw_message_fun told, bool index)
{
    xw_wind_def ownerWindow{
        .rows = 3, .columns = 20, .border = 1, .caption = 1, .title = "Owner", .message_fun = told};
    xle_init_def definition{.owner_window = xw_open_window(&ownerWindow),
                            .group_layout = {.rows = 12, .columns = 40, .input = 1}};
    if (index)
        definition.index_layout = {.rows = 10, .columns = 30, .input = 1};
    return xle_init_list(&definition);
}

// A list of three groups read once: Alt+I opens the Index, Down and Enter go to the second group, Tab ends.
int ReadAList()
{
    Application application;
    OpenFrame(application, 800, 600);
    const short list = OpenList(OnOwner, true);
    for (const char* name : {"first", "second", "third"})
        PickerTest::AddItems(list, name, {"one", "two"});
    xw_read_def read{};
    xle_rd_list(list, 1, 0, 0, &read);
    short group = 0, item = 0;
    xle_get_active_list(list, &group, &item);
    const bool told501 = std::ranges::count(told, PickerMessage::Key) == 1;
    const bool told505 = std::ranges::count(told, PickerMessage::ReadEnded) == 1;
    xle_term_list(list);
    _xw_close_all_windows();
    return group == 2 && read.key == KeyCode::Tab && told501 && told505 ? 0 : 10 + group;
}

// A group's window has no title: it is the active one once neither the frame, the owner nor the Index is.
void AwaitGroup(const Desktop& desktop)
{
    for (int tries = 0; tries < 3000; ++tries) {
        std::string name;
        try {
            name = desktop.Xdotool({"getactivewindow", "getwindowname"});
        } catch (const std::exception&) {
            continue;
        }
        if (name.find("Owner") == std::string::npos && name.find("Index") == std::string::npos &&
            name.find("Example") == std::string::npos)
            return;
    }
    FAIL() << "no group window became active";
}

// The program run on a desktop of its own: once its group's window has the keys, the user's are given, and
// the program must end well.
void RunWithTheUsersKeys(int (*run)(), const std::function<void(const Desktop&)>& keys)
{
    InstallSystem();
    const Desktop desktop;
    Child program(run);
    AwaitGroup(desktop);
    keys(desktop);
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

TEST(PickListsOnARealDesktop, TheIndexTakesTheUsersKeys)
{
    RunWithTheUsersKeys(ReadAList, [](const Desktop& desktop) {
        desktop.Press({"alt+i"});
        desktop.AwaitActive("Index");
        desktop.Press({"Down", "Return"});
        AwaitGroup(desktop);
        desktop.Press({"Tab"});
    });
}

// A list of one group read once: Alt+N starts Find, "smith" and Enter find the third item, Enter again ends
// Find, Tab ends the read. Each item found must be the line shown chosen as it is told.
short findList = 0;
int shownWrong = 0;

short OnFound(short, short message, short, short, short, short, short)
{
    if (message == PickerMessage::Selected) {
        short group = 0, item = 0;
        xle_get_active_list(findList, &group, &item);
        if (List_GetCurSel(GetDlgItem(_xw_get_hwnd(xw_active_window()), 100)) + 1 != item)
            ++shownWrong;
    }
    return 1;
}

int FindInAList()
{
    Application application;
    OpenFrame(application, 800, 600);
    findList = OpenList(OnFound, false);
    PickerTest::AddItems(findList, "names", {"Smith", "Jones", "Blacksmith", "Brown"});
    xw_read_def read{};
    xle_rd_list(findList, 1, 1, 0, &read);
    short chosen = 0, item = 0;
    xle_get_active_list(findList, &chosen, &item);
    xle_term_list(findList);
    _xw_close_all_windows();
    return item == 3 && shownWrong == 0 && read.key == KeyCode::Tab ? 0 : 10 + item + 20 * shownWrong;
}

TEST(PickListsOnARealDesktop, FindShowsChosenTheLineItFinds)
{
    RunWithTheUsersKeys(FindInAList, [](const Desktop& desktop) {
        desktop.Press({"alt+n"});
        desktop.Type("smith");
        desktop.Press({"Return", "Return", "Tab"});
    });
}

} // namespace
} // namespace kn::test
