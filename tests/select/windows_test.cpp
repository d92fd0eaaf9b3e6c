#include "screen/buttons.h"
#include "screen/detail/window_table.h"
#include "select/detail/picker.h"
#include "tests/select/fixture.h"

namespace kn::test {
namespace {

using Windows = PickerTest;
using testing::ElementsAre;

short ActiveGroup(short list)
{
    short group = 0, item = 0;
    xle_get_active_list(list, &group, &item);
    return group;
}

TEST_F(Windows, TheIndexSwitchesGroupsAndCancelComesBack)
{
    const short list = Open();
    AddItems(list, "first", {"a", "b"});
    AddItems(list, "second", {"c", "d"});
    AddItems(list, "third", {"e"});
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] {
        EXPECT_NE(xw_active_window(), Window(list, 1));
        user.Type("{Down}");
    });
    user.Then([&] {
        EXPECT_EQ(ActiveGroup(list), 2);
        user.Type("{Esc}");
    });
    user.Then([&] {
        EXPECT_EQ(ActiveGroup(list), 1);
        EXPECT_EQ(xw_active_window(), Window(list, 1));
        ClickCell(Window(list, 1), 1, 5);
    });
    user.Then([&] { user.Type("{Down}{Down}{Enter}"); });
    user.Then([&] {
        EXPECT_EQ(xw_active_window(), Window(list, 3));
        user.Type("{Tab}");
    });
    xle_rd_list(list, 0, 0, 0, &read);
    EXPECT_EQ(ActiveGroup(list), 3);
    EXPECT_EQ(read.key, KeyCode::Tab);
    EXPECT_THAT(Heard({PickerMessage::Key, PickerMessage::ReadEnded}), ElementsAre(501, 505));
    std::vector<short> reasons;
    for (const Told& one : told)
        if (one.message == PickerMessage::MayChange)
            reasons.push_back(one.a1);
    EXPECT_THAT(reasons, ElementsAre(PickerChange::OpenIndex, PickerChange::Activate, PickerChange::OpenIndex,
                                     PickerChange::Activate));
}

} // namespace
} // namespace kn::test
