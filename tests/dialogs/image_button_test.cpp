// The owner-drawn image button: its pictures in each state, its caption and tooltip, and the mode in which
// it only looks disabled.

#include "dialogs/detail/image_button.h"
#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "tests/support/photograph.h"
#include "tests/windows/fixture.h"

namespace {

// Without a caption the 10 by 10 picture is centred in the 40 by 40 button, its arrow's tip at (19, 17).
constexpr POINT kArrowTip{19, 17};
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kGround = RGB(0, 160, 0);

class ImageButtonTest : public WindowTest {
protected:
    // Draws its buttons through their objects, and notes their clicks.
    struct Owner : CWnd {
        explicit Owner(std::vector<std::string>& noted) : notes(noted) {}
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND && LOWORD(wParam) == 50)
                notes.push_back(kn::Format("clicked %d", HIWORD(wParam)));
            if (message == WM_PAINT) {
                const PAINTSTRUCT paint = BeginPaint(m_hWnd);
                FillRect(paint.hdc, GetClientRect(m_hWnd), kGround);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
        std::vector<std::string>& notes;
    };

    ImageButtonTest() { owner.Create({.style = kPopup, .rect = {40, 40, 340, 240}}); }

    void Make(const char* text, RECT place = {20, 20, 60, 60})
    {
        ASSERT_TRUE(button.Create(text, WS_VISIBLE | WS_TABSTOP, place, &owner, 50));
        ASSERT_TRUE(button.LoadBitmap("MOVEUP", true, kKey));
        user.Settle();
    }

    COLORREF At(POINT point)
    {
        user.Settle();
        return kn::gui::TestDriver::Pixel(button.m_hWnd, point);
    }

    Owner owner{notes};
    knBitmapButtonCtrl button;
    knBitmapButtonCtrl onGround{true};
};

} // namespace

TEST_F(ImageButtonTest, ShowsItsPictureAndTheDisabledOneMadeFromIt)
{
    Make("");
    kn::test::Photograph(owner.m_hWnd, "image_button_up");
    EXPECT_EQ(At(kArrowTip), RGB(0, 0, 0));
    EXPECT_NE(At({15, 15}), kKey) << "the transparent colour is left out";

    SendMessage(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({20, 20}));
    kn::test::Photograph(owner.m_hWnd, "image_button_pressed");
    EXPECT_EQ(At({kArrowTip.x + 1, kArrowTip.y + 1}), RGB(0, 0, 0)) << "moved by the pressed offset";
    SendMessage(button.m_hWnd, WM_LBUTTONUP, 0, PackPoint({20, 20}));
    user.Settle();
    EXPECT_THAT(Noted(), ElementsAre("clicked 0"));

    EXPECT_FALSE(button.SetCursors(64999, 0)) << "no such cursor";
    EXPECT_TRUE(button.SetCursors(0, 0));

    button.Enable(false);
    kn::test::Photograph(owner.m_hWnd, "image_button_disabled");
    EXPECT_EQ(At(kArrowTip), GetSysColor(COLOR_BTNSHADOW));
}

// With the background flag the parent's ground shows within the edges, where a plain button has its face;
// the picture stays in the middle, clear of the edges.
TEST_F(ImageButtonTest, OnItsParentsGroundOnlyTheEdgesArePaintedOver)
{
    Make("");
    ASSERT_TRUE(onGround.Create("", WS_VISIBLE, {80, 20, 120, 60}, &owner, 51));
    ASSERT_TRUE(onGround.LoadBitmap("MOVEUP", true, kKey));
    user.Settle();
    kn::test::Photograph(owner.m_hWnd, "image_button_on_ground");
    for (const POINT inside : {POINT{6, 6}, POINT{33, 20}}) {
        EXPECT_EQ(kn::gui::TestDriver::Pixel(onGround.m_hWnd, inside), kGround)
            << inside.x << "," << inside.y;
        EXPECT_NE(kn::gui::TestDriver::Pixel(button.m_hWnd, inside), kGround) << "a plain button has a face";
    }
    EXPECT_NE(kn::gui::TestDriver::Pixel(onGround.m_hWnd, {0, 0}), kGround) << "its edges are drawn";
    EXPECT_EQ(kn::gui::TestDriver::Pixel(onGround.m_hWnd, kArrowTip), RGB(0, 0, 0));
    SendMessage(onGround.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({20, 20}));
    user.Settle();
    EXPECT_EQ(kn::gui::TestDriver::Pixel(onGround.m_hWnd, {kArrowTip.x + 1, kArrowTip.y + 1}), RGB(0, 0, 0));
    EXPECT_EQ(kn::gui::TestDriver::Pixel(onGround.m_hWnd, {6, 6}), kGround);
    SendMessage(onGround.m_hWnd, WM_LBUTTONUP, 0, PackPoint({20, 20}));
}

TEST_F(ImageButtonTest, AButtonThatOnlyLooksDisabledTakesNoClicks)
{
    Make("");
    button.ShowDisabled(true);
    button.Enable(false);
    EXPECT_TRUE(IsWindowEnabled(button.m_hWnd)) << "so that its tooltip shows";
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_FALSE(GetWindowStyle(button.m_hWnd) & WS_TABSTOP);
    EXPECT_EQ(At(kArrowTip), GetSysColor(COLOR_BTNSHADOW));
    // The mouse, and the click a dialog gives for the button's mnemonic or for Enter on the default button.
    const auto click = [&] {
        user.Click(button.m_hWnd);
        user.Settle();
        Button_Click(button.m_hWnd);
        user.Settle();
        return Noted();
    };
    EXPECT_THAT(click(), IsEmpty());

    button.Enable(true);
    EXPECT_TRUE(GetWindowStyle(button.m_hWnd) & WS_TABSTOP);
    EXPECT_THAT(click(), ElementsAre("clicked 0", "clicked 0"));

    button.Enable(false);
    button.ShowDisabled(false);
    EXPECT_FALSE(IsWindowEnabled(button.m_hWnd)) << "the mode leaves the state it has";
}

TEST_F(ImageButtonTest, ItsTextIsTheCaptionAndTheTooltip)
{
    Make("Up\nMoves the entry up", {20, 20, 120, 60});
    EXPECT_EQ(button.Caption(), "Up");
    EXPECT_EQ(button.ToolTip(), "Moves the entry up");
    button.SetToolTip("Higher");
    EXPECT_EQ(GetWindowText(button.m_hWnd), "Up\nHigher");
    button.SetCaption("&Raise");
    EXPECT_EQ(GetWindowText(button.m_hWnd), "&Raise\nHigher");
    button.SetToolTip("");
    EXPECT_EQ(GetWindowText(button.m_hWnd), "&Raise");
    kn::test::Photograph(owner.m_hWnd, "image_button_caption");

    const SIZE text = GetTextExtent(GetScreenFont(), "&Raise");
    EXPECT_EQ(button.PreferredSize(), (SIZE{std::max(16, text.cx + 10), 16 + text.cy + 4}));
    button.SizeToContent();
    EXPECT_EQ(GetWindowPlace(button.m_hWnd).Size(), button.PreferredSize());
}
