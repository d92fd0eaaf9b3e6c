#include "tests/screen/ledger.h"

namespace kn::test {
namespace {

using Grids = Screens;
using testing::ElementsAre;

TEST_F(Grids, RowsAreAddedScrolledAndCarriedForward)
{
    Ledger ledger(*this);
    user.Type("1000{Enter}Rent{Enter}950{Enter}2000{Enter}Wages{Enter}1200.5{Enter}");
    ClickCell(ledger.body, 1, 6);
    user.Type("3000{Enter}7{Enter}4000{Enter}8{Enter}5000{Enter}9.00");
    user.Settle();
    Photograph(frame->m_hWnd, "grid");

    EXPECT_THAT(ledger.above, ElementsAre(Ledger::Record{"1000", "Rent", "95000"}));
    EXPECT_EQ(ledger.Shown(1, Ledger::Amount), "120050");
    EXPECT_EQ(ledger.Shown(4, Ledger::Account), "5000");
    EXPECT_EQ(ledger.Shown(4, Ledger::Description), "Wages");
    EXPECT_EQ(ledger.Shown(4, Ledger::Amount), "900");

    user.Type("{Up}{Up}{Up}{Up}");
    user.Settle();
    EXPECT_EQ(ledger.Shown(1, Ledger::Description), "Rent");
    EXPECT_EQ(ledger.Shown(4, Ledger::Account), "4000");

    ClickCell(ledger.left, 3, 8);
    user.Type("1");
    user.Settle();
    EXPECT_EQ(ledger.Shown(2, Ledger::Account), "20001");
}

TEST_F(Grids, ASeparatorIsDraggedWithinTheColumnsLimits)
{
    Ledger ledger(*this);
    user.Type("1000{Enter}Rent{Enter}950");
    const auto width = [&] {
        xg_column_def column;
        xg_get_column_def(ledger.grid, Ledger::Description, &column);
        return column.width;
    };
    const auto drag = [&](int cells) {
        const auto separator = static_cast<short>(width() + 2);
        user.Drag(_xw_get_hwnd(ledger.body), MiddleOfCell(ledger.body, 1, separator),
                  MiddleOfCell(ledger.body, 1, separator + cells));
        user.Settle();
    };
    const short before = width();
    drag(+3);
    EXPECT_EQ(width(), before + 3);
    drag(+11);
    EXPECT_EQ(width(), 30);
    user.Type("1{Enter}");
    user.Settle();
    EXPECT_EQ(ledger.Shown(1, Ledger::Description), "Rent");
    EXPECT_EQ(ledger.Shown(1, Ledger::Amount), "950100");
}

} // namespace
} // namespace kn::test
