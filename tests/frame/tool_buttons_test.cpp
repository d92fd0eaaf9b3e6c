#include "appframe/frame.h"
#include "tests/frame/fixture.h"

namespace kn::test {
namespace {

constexpr const char* kChoices[] = {"A", "B", "C", "D", "E", "F"};
constexpr unsigned short kFirstChoice = 6010;

void Fill(knListToolButton& button, const char* caption, UINT id)
{
    List_SetItemData(button.ListBox(), List_InsertString(button.ListBox(), -1, caption), id);
}

void Fill(knMenuToolButton& button, const char* caption, UINT id)
{
    button.Menu().AppendMenu(MF_STRING, id, caption);
}

// As an application would write it.
template <class Button>
struct Reports : knAction {
    Reports() : knAction("Reports", 6000, kBitmapId, Flag::DefaultToolItem) {}

    bool IsEnabled() const override { return true; }
    void DeleteToolItem() override { button.reset(); }
    void SetToolItemInfo(CToolBar* bar, short index, short) override
    {
        bar->SetButtonInfo(index, ID(), TBBS_SEPARATOR, Button::DefaultSize().cx);
        if (!button) {
            button.emplace().Create(BitmapID(), WS_CHILD | WS_VISIBLE, {}, bar, ID(), "report");
            for (UINT id = kFirstChoice; const char* caption : kChoices)
                Fill(*button, caption, id++);
        }
        MoveWindow(button->m_hWnd, bar->GetItemRect(index));
    }

    std::optional<Button> button;
};

struct ToolButtons : FrameTest {
    ToolButtons()
    {
        for (unsigned short id = kFirstChoice; const char* caption : kChoices)
            choices.push_back(AddAction(caption, id++));
        user.AcknowledgeBoxes();
    }

    void Click(const CWnd& button, int half)
    {
        user.Click(button.GetDlgItem(half));
        user.Settle();
    }

    std::vector<Action*> choices;
};

TEST_F(ToolButtons, AListKeepsTheLatestChoicesOnTopBetweenRuns)
{
    auto& button = (new Reports<knListToolButton>)->button;
    Open();
    const auto dropDown = [&] {
        Click(*button, button->kArrowId);
        std::string rows;
        for (int row = 0; row < List_GetCount(button->ListBox()); ++row)
            rows += (row == button->MRUCount() ? "|" : "") + List_GetText(button->ListBox(), row);
        return rows;
    };
    Click(*button, button->kRepeatId);
    EXPECT_THAT(user.Boxes().at(0).text, testing::HasSubstr("However, no report has yet been selected."));

    for (const int choice : {5, 4, 3, 2, 1, 0, 2})
        button->InvokeCommand(kFirstChoice + choice);
    Noted();
    EXPECT_EQ(dropDown(), "CABDE|ABCDEF");
    Do("{Down}{Down}{Enter}");
    EXPECT_EQ(dropDown(), "CABDE|ABCDEF");
    user.Click(button->ListBox(), POINT{5, 25});
    user.Settle();
    EXPECT_FALSE(IsWindowVisible(button->ListBox()));
    EXPECT_THAT(Noted(), ElementsAre("B", "A"));

    Frame().ToolBar().Update();
    choices[1]->allowed = false;
    EXPECT_EQ(button->ToolTipText(button->kRepeatId), "Repeat Last Report (A)");
    EXPECT_EQ(dropDown(), "ACDE|ACDEF");
    Do("{Esc}");
    EXPECT_EQ(GetActiveWindow(), Frame().m_hWnd);
    Click(*button, button->kRepeatId);
    EXPECT_THAT(Noted(), ElementsAre("A"));
}

TEST_F(ToolButtons, AListStaysOnTheScreenAndMakesRoomForItsScrollBar)
{
    Open();
    const SIZE room = MaximizedInterior();
    CWnd nearTheEdge;
    nearTheEdge.Create({.style = kPopup, .rect = RECT{0, 0, 60, 60}.Offset(room.cx - 60, 100)});
    knListToolButton button;
    button.Create(kBitmapId, WS_CHILD | WS_VISIBLE, {}, &nearTheEdge, 6000, "report");
    const auto dropDown = [&](int items) {
        List_ResetContent(button.ListBox());
        for (int item = 0; item < items; ++item)
            Fill(button, "Aged debts by customer", kFirstChoice + item);
        button.DisplayDropDown();
        return GetWindowRect(GetParent(button.ListBox()));
    };
    const RECT ten = dropDown(10), twelve = dropDown(12);
    EXPECT_EQ(twelve.Width() - ten.Width(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(twelve.right, room.cx);
    EXPECT_LT(twelve.left, GetWindowRect(button.m_hWnd).left);
}

// A caption kept from an earlier run goes back to that very choice, also where another begins with it.
TEST_F(ToolButtons, ARememberedCaptionBringsBackItsOwnChoice)
{
    AddAction("Reports", 6000);
    Open();
    CWnd parent;
    parent.Create({.style = kPopup, .rect = RECT{0, 0, 60, 60}.Offset(100, 100)});
    const struct {
        const char* stored;
        const char* repeated;
    } cases[] = {{"A by name", "A by name"}, {"A", "A"}, {"a", "A"}, {"A b", "A by name"}};
    for (const auto& [stored, repeated] : cases) {
        application.WriteProfileString("Reports", "MRUReport1", stored);
        knListToolButton button;
        button.Create(kBitmapId, WS_CHILD | WS_VISIBLE, {}, &parent, 6000, "report");
        Fill(button, "A by name", kFirstChoice + 1);
        Fill(button, "A", kFirstChoice);
        EXPECT_EQ(button.ToolTipText(button.kRepeatId), "Repeat Last Report (" + std::string(repeated) + ")")
            << stored;
        Click(button, button.kRepeatId);
        EXPECT_THAT(Noted(), ElementsAre(std::string_view(repeated) == "A" ? "A" : "B")) << stored;
    }
}

TEST_F(ToolButtons, AMenuRemembersOneChoice)
{
    auto& button = (new Reports<knMenuToolButton>)->button;
    Open();
    choices[0]->allowed = false;
    for (const char* keys : {"{Down}{Enter}", "{Down}{Down}{Enter}"}) {
        user.Then([&] { user.Type(keys); });
        Click(*button, button->kArrowId);
    }
    Click(*button, button->kRepeatId);
    EXPECT_THAT(Noted(), ElementsAre("B", "C", "C"));
    EXPECT_EQ(application.GetProfileString("Reports", "MRUReport1"), "C");
    EXPECT_EQ(button->LoadMRU().size(), 1u);

    for (Action* choice : choices)
        choice->allowed = false;
    Click(*button, button->kArrowId);
    EXPECT_EQ(user.Boxes().at(0).text, "No reports available.");
}

} // namespace
} // namespace kn::test
