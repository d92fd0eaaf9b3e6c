// The button that paints itself, with the pictures of the library's move buttons.

#include "appframe/dialogs.h"
#include "platform/gui/drawing.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/dialog_keys.h"
#include "platform/sys/text.h"
#include "tests/support/photograph.h"
#include "tests/windows/fixture.h"

namespace {

// The picture is 10 by 10 and centred in the 40 by 40 button: its corner lies at (15, 15) and the tip of
// the up arrow at (19, 17). The pressed picture is moved one right and one down.
constexpr POINT kPictureCorner{15, 15};
constexpr POINT kArrowTip{19, 17};
// In the parent's coordinates, 40 by 40. The points that At and the mouse messages take are the
// button's own, so (20, 20) there is its middle.
constexpr RECT kPlace{20, 20, 60, 60};

// The program's own disabled down arrow, which it finds before the library's.
constexpr const char* kOwnDownDisabled[] = {"12 12 1 1",    "g c #808080",  "gggggggggggg", "gggggggggggg",
                                            "gggggggggggg", "gggggggggggg", "gggggggggggg", "gggggggggggg",
                                            "gggggggggggg", "gggggggggggg", "gggggggggggg", "gggggggggggg",
                                            "gggggggggggg", "gggggggggggg"};
// Its size of 12 by 12, against 10 by 10 for the library's pictures, tells which of the two was
// found. The name is in lower case while the test asks for it in capitals.
const Resource<BitmapResource> kOwn("movedownx", {{kOwnDownDisabled}});

// The parent notes each command the button sends it, so that tests can tell a click from a press
// that came to nothing.
class BitmapButtonTest : public WindowTest {
protected:
    BitmapButtonTest()
    {
        // Only listens: returning nullopt lets the parent handle the message as usual.
        Intercept(parent, [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            // The command of a control carries its window in lParam, which keeps other controls'
            // commands out. A click is noted as "77 0": the id from Make, then the code
            // BN_CLICKED, which is 0.
            if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == button.m_hWnd)
                notes.push_back(kn::Format("%d %d", LOWORD(wParam), HIWORD(wParam)));
            return std::nullopt;
        });
    }

    // By default the text names the picture. Without kTextIsBitmapName it is a caption, and the
    // picture has to be loaded separately.
    void Make(DWORD style = knBitmapButton::kTextIsBitmapName, std::string_view text = "MOVEUP",
              RECT place = kPlace)
    {
        ASSERT_TRUE(button.Create({.className = knBitmapButton::kClassName,
                                   .text = text,
                                   .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                                   .rect = place,
                                   .parent = parent,
                                   .id = 77}));
        user.Settle();
    }

    // Settles first, so that a repaint still pending from the last change is done before the pixel
    // is read.
    COLORREF At(POINT point)
    {
        user.Settle();
        return kn::gui::TestDriver::Pixel(button.m_hWnd, point);
    }

    HWND parent = Plain("Buttons");
    knBitmapButton button;
};

} // namespace

TEST(BitmapResources, AreFoundByNameWithoutRegardToCaseThoseOfTheProgramFirst)
{
    // MOVEDOWNX is missing here because the program's own picture hides the library's.
    for (const char* name : {"MOVEUP", "moveupd", "MoveUpX", "MOVEDOWN", "MOVEDOWND"})
        EXPECT_EQ(GetPictureSize(LoadBitmap(std::string_view(name))), (SIZE{10, 10})) << name;
    EXPECT_EQ(GetPictureSize(LoadBitmap(std::string_view("MOVEDOWNX"))), (SIZE{12, 12}))
        << "the program's first";
    EXPECT_EQ(LoadBitmap(std::string_view("MOVESIDEWAYS")), nullptr);
    EXPECT_EQ(LoadBitmap(std::string_view()), nullptr);
}

TEST_F(BitmapButtonTest, ShowsThePictureOfEachStateWithItsCornerColourLeftOut)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    Make();
    // Null leaves the normal picture as it is, the MOVEUP that the button's text named.
    button.LoadBitmaps(nullptr, "MOVEUPD", "MOVEUPX");
    kn::test::Photograph(parent, "bitmap_button_up");
    // The corner's colour counts as transparent, so the button's face shows through there.
    EXPECT_EQ(At(kPictureCorner), face);
    EXPECT_EQ(At(kArrowTip), RGB(0, 0, 0));
    EXPECT_EQ(At({0, 0}), GetSysColor(COLOR_BTNHIGHLIGHT));

    SendMessage(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({20, 20}));
    kn::test::Photograph(parent, "bitmap_button_pressed");
    // Pressed, the tip has moved from (19, 17) to (20, 18), so its old place shows the face.
    EXPECT_EQ(At(kArrowTip), face);
    EXPECT_EQ(At({kArrowTip.x + 1, kArrowTip.y + 1}), RGB(0, 0, 0));
    EXPECT_EQ(At({0, 0}), GetSysColor(COLOR_BTNSHADOW));
    SendMessage(button.m_hWnd, WM_LBUTTONUP, 0, PackPoint({20, 20}));

    EnableWindow(button.m_hWnd, false);
    kn::test::Photograph(parent, "bitmap_button_disabled");
    EXPECT_EQ(At(kArrowTip), RGB(128, 128, 128));

    // Without pictures of their own, both states show the normal one.
    button.SetBitmapBtnDown("NOSUCHPICTURE");
    button.SetBitmapBtnDisabled("NOSUCHPICTURE");
    // Still disabled, but the tip is black and no longer grey: the normal picture stands in for
    // the missing one.
    EXPECT_EQ(At(kArrowTip), RGB(0, 0, 0));
    EnableWindow(button.m_hWnd, true);
    SendMessage(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({20, 20}));
    // The tip stays at (19, 17), where MOVEUPD had it at (20, 18): the shift is part of the
    // pressed picture. Only the edge shows that the button is down.
    EXPECT_EQ(At(kArrowTip), RGB(0, 0, 0));
    EXPECT_EQ(At({0, 0}), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(BitmapButtonTest, LoadBitmapsKeepsTheStatesItIsNotGiven)
{
    Make();
    button.LoadBitmaps("MOVEDOWN", "MOVEUPD");
    button.LoadBitmaps("MOVEDOWN");
    SendMessage(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({20, 20}));
    // Had the second call dropped the pressed picture, the down arrow would show here.
    EXPECT_EQ(At({kArrowTip.x + 1, kArrowTip.y + 1}), RGB(0, 0, 0)) << "the pressed up arrow";
}

TEST_F(BitmapButtonTest, ClicksWhenReleasedOverItself)
{
    Make();
    user.Click(button.m_hWnd);
    user.Settle();
    // Noted hands over the notes and empties them, so each check covers only what came since the
    // last.
    EXPECT_THAT(Noted(), ElementsAre("77 0"));
    EXPECT_EQ(GetFocus(), button.m_hWnd);

    // The button is 40 wide, so x = 80 lies outside it.
    user.Drag(button.m_hWnd, {20, 20}, {80, 20});
    user.Settle();
    EXPECT_THAT(Noted(), IsEmpty()) << "released outside";

    // Sent one by one rather than as a drag, so that the edge can be read while the button is held
    // and the pointer is away.
    SendMessage(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({20, 20}));
    SendMessage(button.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, PackPoint({80, 20}));
    EXPECT_EQ(At({0, 0}), GetSysColor(COLOR_BTNHIGHLIGHT)) << "up while the pointer is outside";
    SendMessage(button.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, PackPoint({20, 20}));
    SendMessage(button.m_hWnd, WM_LBUTTONUP, 0, PackPoint({20, 20}));
    user.Settle();
    EXPECT_THAT(Noted(), ElementsAre("77 0")) << "back over it";
}

TEST_F(BitmapButtonTest, WithTheNoFocusStyleAClickLeavesTheFocus)
{
    // Another window has to hold the focus before the click, or there would be nothing to lose it.
    const HWND edit = Add(parent, WC_EDIT, "", WS_BORDER, 0, {100, 20, 200, 44});
    SetFocus(edit);
    Make(knBitmapButton::kTextIsBitmapName | knBitmapButton::kNoFocus);
    user.Click(button.m_hWnd);
    user.Settle();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_THAT(Noted(), ElementsAre("77 0"));
}

TEST_F(BitmapButtonTest, DrawsTheDefaultFrameAndTheFocus)
{
    Make();
    EXPECT_EQ(SendMessage(button.m_hWnd, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    button.SetButtonStyle(BS_DEFPUSHBUTTON);
    // The black frame takes the outermost pixel and pushes the highlight one inwards, to (1, 1).
    EXPECT_EQ(At({0, 0}), RGB(0, 0, 0));
    EXPECT_EQ(At({1, 1}), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(SendMessage(button.m_hWnd, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SetFocus(button.m_hWnd);
    kn::test::Photograph(parent, "bitmap_button_default");
    button.SetButtonStyle(BS_PUSHBUTTON);
    // The button still has the focus, so the frame goes with the default style and not with the
    // focus.
    EXPECT_EQ(At({0, 0}), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(BitmapButtonTest, TooSmallAButtonShowsOnlyItsEdgesAndFace)
{
    // Only 5 wide, too narrow for the 10 wide picture. The focus is set as well, so that a focus
    // mark drawn regardless would show.
    Make(knBitmapButton::kTextIsBitmapName, "MOVEUP", {20, 20, 25, 60});
    SetFocus(button.m_hWnd);
    // Column 2 is the middle one. The two rows at the top and the bottom are left out, as they
    // belong to the edges.
    for (LONG y = 2; y < 38; ++y)
        ASSERT_EQ(At({2, y}), GetSysColor(COLOR_BTNFACE)) << y;
}

TEST_F(BitmapButtonTest, ACaptionStandsBesideThePicture)
{
    Make(0, "Up");
    button.LoadBitmaps("MOVEUP");
    kn::test::Photograph(parent, "bitmap_button_caption");
    // Not centred: the picture keeps to the left of the content.
    EXPECT_EQ(At({3 + 4, kArrowTip.y}), RGB(0, 0, 0));
    button.BitmapOnRight(TRUE);
    InvalidateRect(button.m_hWnd);
    // The tip is 4 in from the picture's left side. On the left the picture starts at 3, giving x
    // = 7; on the right it ends at 37, 3 short of the button's 40, giving 37 - 10 + 4 = 31.
    EXPECT_EQ(At({37 - 10 + 4, kArrowTip.y}), RGB(0, 0, 0));
    EnableWindow(button.m_hWnd, false);
    kn::test::Photograph(parent, "bitmap_button_caption_disabled");
}
