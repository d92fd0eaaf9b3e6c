// The list control over the platform's list view: its views, sorting, numbering and stored settings.

#include "base/preferences.h"
#include "dialogs/controls.h"
#include "tests/support/photograph.h"
#include "tests/windows/fixture.h"

namespace {

constexpr char kName[] = "Test Files";
constexpr int kListId = 1015;

std::vector<knListColumn> Columns()
{
    using C = knListColumn;
    return {C("Name", 100, C::AlignLeft, C::Ascending), C("Type", 150, C::AlignLeft, C::Ascending),
            C("Modified", 120, C::AlignLeft, C::Ascending), C("Location", 200, C::AlignLeft, C::NotSortable)};
}

class ListCtrlTest : public WindowTest {
protected:
    ListCtrlTest() { owner.Create({.style = kPopup, .rect = {40, 40, 640, 400}}); }

    knListCtrl& Make(DWORD view = LVS_ICON, const char* stored = nullptr)
    {
        if (stored)
            xpref_put_string(kn::PrefStore::User, "General", kName, stored);
        list = std::make_unique<knListCtrl>();
        list->Attach(Add(owner.m_hWnd, WC_LISTVIEW, "", view | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP,
                         kListId, {10, 10, 590, 340}));
        const std::vector<knListColumn> columns = Columns();
        list->SetColumns(&columns);
        list->Persist(kName);
        return *list;
    }

    void Fill(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            list->AddItem(knListItem(nullptr, {name, CString("t") + name, "", "C:\\"}, nullptr));
    }

    // The names in the order shown, asked for as the control asks its owner.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < ListView_GetItemCount(list->m_hWnd); ++row) {
            NMLVDISPINFO info{{list->m_hWnd, kListId, LVN_GETDISPINFO},
                              row,
                              0,
                              ListView_GetItemParam(list->m_hWnd, row),
                              nullptr};
            SendMessage(owner.m_hWnd, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&info));
            names.emplace_back(info.pszText ? info.pszText : "?");
        }
        return names;
    }

    static std::optional<std::string> Stored()
    {
        return kn::PreferenceText(kn::PrefStore::User, "General", kName);
    }

    CWnd owner;
    std::unique_ptr<knListCtrl> list;
};

} // namespace

TEST_F(ListCtrlTest, WithoutAnEntryKeepsItsTemplateAndWritesOneAtTheEnd)
{
    Make(LVS_ICON);
    EXPECT_EQ(list->ViewStyle(), knListCtrl::LargeIcons);
    Fill({"b", "a"});
    kn::test::Photograph(owner.m_hWnd, "list_large_icons");
    list.reset();
    EXPECT_EQ(Stored(), "0, 1, 0, 100, 150, 120, 200");
}

TEST_F(ListCtrlTest, TakesWhatFitsFromTheEntry)
{
    struct Case {
        const char* stored;
        knListCtrl::DisplayStyle style;
        const char* written;
    };
    for (const auto& [stored, style, written] :
         {Case{"3, 2, 1, 80, 90", knListCtrl::Details, "3, 2, 1, 80, 90, 120, 200"},
          {"3, 1, 0, 1, 2, 3, 4, 5, 6, 7", knListCtrl::Details, "3, 1, 0, 1, 2, 3, 4"},
          {"9, 7, 5, 99999, -3", knListCtrl::SmallIcons, "1, 1, 0, 100, 150, 120, 200"},
          {"2, 4, 9", knListCtrl::ListStyle, "2, 4, 2, 100, 150, 120, 200"},
          {"garbage", knListCtrl::SmallIcons, "1, 1, 0, 100, 150, 120, 200"},
          {"1, 0, 1, x", knListCtrl::SmallIcons, "1, 1, 0, 100, 150, 120, 200"}}) {
        Make(LVS_SMALLICON, stored);
        EXPECT_EQ(list->ViewStyle(), style) << stored;
        constexpr DWORD kBits[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
        EXPECT_EQ(GetWindowStyle(list->m_hWnd) & LVS_TYPEMASK, kBits[style]) << stored;
        Fill({"b", "a", "c"});
        list.reset();
        DestroyWindow(GetDlgItem(owner.m_hWnd, kListId));
        EXPECT_EQ(Stored(), written) << stored;
    }
}

TEST_F(ListCtrlTest, ColumnClicksSortAndReverseWithoutRegardToCase)
{
    Make(LVS_REPORT);
    Fill({"b", "A", "\xE9", "c", "\xC9"});
    EXPECT_THAT(Shown(), ElementsAre("A", "b", "c", "\xE9", "\xC9"));
    kn::test::Photograph(owner.m_hWnd, "list_details");

    // The headings lie at the top, 100, 150, 120 and 200 wide.
    const auto clickHeading = [&](LONG x) {
        user.Click(list->m_hWnd, POINT{x, 8});
        user.Settle();
    };
    clickHeading(50);
    EXPECT_THAT(Shown(), ElementsAre("\xE9", "\xC9", "c", "b", "A")) << "the sort column reverses at once";
    clickHeading(150);
    EXPECT_EQ(list->SortColumn(), 2);
    EXPECT_THAT(Shown(), ElementsAre("A", "b", "c", "\xE9", "\xC9")) << "another column in its own order";
    clickHeading(150);
    EXPECT_THAT(Shown(), ElementsAre("\xE9", "\xC9", "c", "b", "A"));
    clickHeading(450);
    EXPECT_EQ(list->SortColumn(), 2) << "a column that does not sort";
    EXPECT_EQ(user.Beeps(), 1);
}

TEST_F(ListCtrlTest, ItemNumbersCloseUpAndTheFocusKeepsItsPlace)
{
    Make(LVS_REPORT);
    EXPECT_EQ(list->CurrentItem(), 0);
    Fill({"c", "a", "b"});
    EXPECT_EQ(list->CurrentItem(), 1) << "the first row added gets the focus";
    list->SetListFocus(3);
    EXPECT_EQ(list->CurrentItem(), 1) << "c is shown last";

    list->DeleteItem(2);
    EXPECT_THAT(Shown(), ElementsAre("b", "c"));
    EXPECT_EQ(list->Item(2).ColumnAlpha(1), "b") << "item 3 is now number 2";
    EXPECT_EQ(list->CurrentItem(), 2) << "the row now shown where the deleted one was";

    list->SetListFocus(1);
    list->DeleteItem(2);
    EXPECT_THAT(Shown(), ElementsAre("c"));
    EXPECT_EQ(list->CurrentItem(), 1) << "the last row when the deleted one was shown first";

    // A copy of the handle changes what the row shows.
    knListItem copy = list->Item(1);
    copy.SetColumnAlpha(1, "renamed");
    copy.SetColumnAlpha(9, "nowhere");
    EXPECT_THAT(Shown(), ElementsAre("renamed"));

    list->DeleteAllItems();
    Fill({"z"});
    EXPECT_EQ(list->Item(1).ColumnAlpha(1), "z") << "numbering starts again";
    EXPECT_THROW(list->Item(2), std::out_of_range);
}

TEST_F(ListCtrlTest, KeepsTheWidthsTheUserGaveTheColumns)
{
    Make(LVS_REPORT);
    ListView_SetColumnWidth(list->m_hWnd, 0, 60);
    list->ChangeDisplay(knListCtrl::ListStyle);
    EXPECT_EQ(list->ColumnWidth(1), 60) << "leaving the report takes the widths";
    list->ChangeDisplay(knListCtrl::Details);
    list.reset();
    EXPECT_EQ(Stored(), "3, 1, 0, 60, 150, 120, 200");
}
