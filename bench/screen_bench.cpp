// The cost of a keystroke must not grow with the window, nor that of a list item with the list.

#include "bench/measure.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "screen/choices.h"
#include "screen/grid.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/root.h"

#include <utility>

using namespace kn;
using namespace kn::bench;

namespace {

// Times 1,000 keystrokes in a grid of 1,000 cells against a panel of ten fields, and the filling
// of a list of 9,999 items against one of 1,000. Each measurement opens its own popup, lets the
// screen settle before the clock starts, and closes the popup after. The popups share one message
// function, which finds the grid through this variable; it is 0 while no grid is open.
short grid = 0;

short OnMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    // The panel and list popups use this function too, and messages may come while a popup opens,
    // before the grid exists.
    if (grid)
        xg_process_message(grid, window, message, a1, a2, a3, a4, a5);
    return 1;
}

short OpenPopup(short rows, short columns)
{
    xw_wind_def window{.rows = rows, .columns = columns, .popup = 1, .message_fun = OnMessage};
    return xw_open_window(&window);
}

// Each key is painted before the next comes.
double SecondsToType(gui::TestDriver& user, short window)
{
    xw_refresh();
    user.Settle();
    const double seconds = Seconds([&] {
        for (int key = 0; key < 1000; ++key) {
            // Even keys type an x and odd ones delete it, so the five-character field never fills
            // up and each key changes it.
            user.Type(key % 2 ? "{Backspace}" : "x");
            user.Settle();
        }
    });
    // Proves that the keys reached this window; typing that went elsewhere would look fast.
    Require(xw_panel_changed(window));
    return seconds;
}

double InGrid(gui::TestDriver& user)
{
    constexpr short kRows = 40, kColumns = 25;
    const short window = OpenPopup(kRows + 1, 160);
    grid = xg_initialize(0, window, 0, 1, 1);
    const xg_column_def column{.field = {.width = 5}, .heading_1 = "Code"};
    for (short number = 1; number <= kColumns; ++number)
        xg_ins_column(grid, number, &column);
    xg_display_grid(grid);
    for (short row = 1; row <= kRows; ++row)
        xg_add_row(grid);
    // The active cell is row 20, column 12, with cells on all sides of it.
    const xg_def middle{.next_row = kRows / 2, .next_column = kColumns / 2, .last_row = kRows};
    xg_put_def(grid, &middle);
    xg_set_active_field(grid);

    const double seconds = SecondsToType(user, window);
    // The exchange sets grid to 0 before xg_terminate runs, so a message sent meanwhile is not
    // passed to a grid being taken down.
    xg_terminate(std::exchange(grid, 0));
    xw_cls_window(window);
    return seconds;
}

double InPanel(gui::TestDriver& user)
{
    const short window = OpenPopup(12, 40);
    for (short row = 1; row <= 10; ++row) {
        const xw_field_def field{.row = row, .column = 2, .width = 5};
        xw_ins_field(window, row, &field);
    }
    xw_set_active_field(window, 5);
    const double seconds = SecondsToType(user, window);
    xw_cls_window(window);
    return seconds;
}

double PerListItem(gui::TestDriver& user, short count)
{
    const short window = OpenPopup(12, 40);
    const xw_field_def list{.type = FieldType::List, .row = 2, .column = 2, .width = 30, .lines = 9};
    xw_ins_field(window, 1, &list);
    xw_del_list(window, 1, 0);
    xw_refresh();
    user.Settle();
    const double seconds = Seconds([&] {
        const xw_list_def item{.text = "1000-00  Accounts receivable"};
        for (short number = 1; number <= count; ++number)
            xw_ins_list(window, 1, number, &item, 1);
        // Painting the filled list belongs to its cost, so the clock stops after it.
        user.Settle();
    });
    xw_cls_window(window);
    // Per item, so that lists of different length can be compared.
    return seconds / count;
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    gui::TestDriver user;
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    Figure(
        "screen.keystroke", 3.0, [&] { return InGrid(user); }, [&] { return InPanel(user); });
    Figure(
        "screen.list_fill", 2.0, [&] { return PerListItem(user, 9999); },
        [&] { return PerListItem(user, 1000); });
    _xw_close_all_windows();
}
