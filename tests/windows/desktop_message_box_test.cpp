// A message box on a real desktop, under the window manager's title bar.

#include "platform/gui/windows/message_box.h"
#include "tests/support/desktop.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

// However short its text, a box is as wide as its title: the window manager would cut a longer one in the
// middle. The title bar's bold letters take about 7 pixels each, its icon and three buttons 80 more.
TEST(MessageBoxOnTheDesktop, IsAsWideAsItsTitle)
{
    const std::string title = "Customers - Acme Trading and Sons Limited";
    const Desktop desktop;
    Child program([&] { return MessageBox("No.", title, MB_OK) == IDOK ? 0 : 1; });
    const std::string box = desktop.AwaitActive(title, Desktop::Match::Whole);
    ShootActiveWindow("message-box-title");
    const int width = desktop.PlaceOf(box).width;
    desktop.Press({"Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
    EXPECT_GE(width, 7 * static_cast<int>(title.size()) + 80);
}

} // namespace
} // namespace kn::test
