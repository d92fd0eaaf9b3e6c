/*
 * Puts up a borderless topmost window with a stretched picture and paints the application's name,
 * version and legal lines over it. The constructor does everything up to the first painting, so
 * the application object must exist before the window is made. After that only the timer matters:
 * it destroys the window, and the object goes with it. Text positions are fixed pixels, which is
 * why fonts are asked for by pixel height.
 */
#include "appframe/frame/detail/splash_screen.h"

#include "appframe/application.h"
#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"

namespace {

constexpr UINT kPictureId = 15000;
// The mosaic has 43 by 25 cells, so a cell becomes 11 pixels wide (473 / 43) and just under 11
// high.
constexpr SIZE kSize{473, 274};
constexpr UINT kTimer = 1;
constexpr UINT kMilliseconds = 2000;

constexpr POINT kNamePlace{225, 110}; // of its last line
constexpr LONG kNameLineStep = 32;
constexpr LONG kWidestName = 200;

// A mosaic, stretched over the window.
// clang-format off
constexpr const char* kMosaic[] = {
    "43 25 4 1",
    "# c #1F4E79",
    "o c #8DB4DC",
    "+ c #C0603A",
    ". c #F4F1EA",
    "...................########################",
    "..+................########################",
    "..++...............########################",
    "..+++..............########################",
    "...................########################",
    "+++++++++++++++++++########################",
    "###########################################",
    "###########################################",
    "###########################################",
    "###########################################",
    "##############++###########################",
    "##############++###########################",
    "##############++###########################",
    "###########oo#++###########################",
    "###########oo#++###########################",
    "###########oo#++###########################",
    "#####oo####oo#++###########################",
    "#####oo#oo#oo#++###########################",
    "#####oo#oo#oo#++###########################",
    "##oo#oo#oo#oo#++###########################",
    "##oo#oo#oo#oo#++###########################",
    "##oo#oo#oo#oo#++###########################",
    "##oo#oo#oo#oo#++###########################",
    "###########################################",
    "###########################################",
};
// clang-format on
const Resource<BitmapResource> kPicture(kPictureId, {{kMosaic}});

// GetScreenFont takes a percentage of the standard font, so the wanted height is set against that
// font's own. If the standard font is 16 pixels high, 36 pixels become 225 percent.
HFONT FontOfHeight(int pixels, bool bold)
{
    return GetScreenFont(
        {.heightPercent = MulDiv(pixels, 100, GetTextMetrics(GetScreenFont()).tmHeight), .bold = bold});
}

// Shared by NameLines, which measures with it, and OnPaint, which draws with it. If the two used
// different fonts, names would be broken at the wrong width.
HFONT NameFont()
{
    return FontOfHeight(36, true);
}

} // namespace

knSplashScreen::knSplashScreen()
{
    // The main window, if there is one yet, becomes the owner, and Windows destroys an owned
    // window together with its owner.
    Create({.style = WS_POPUP,
            .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
            .rect = {0, 0, kSize.cx, kSize.cy},
            .parent = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr});
    CenterWindow();
    SetTimer(m_hWnd, kTimer, kMilliseconds);
    // Shown without being activated, so the keyboard stays where it is. UpdateWindow then paints
    // at once, without waiting for the program to reach its message loop.
    ShowWindow(m_hWnd, SW_SHOWNA);
    UpdateWindow(m_hWnd);
}

// The width only decides whether to break; the pieces are not measured again. A wide "One Two
// Three Four" gives "One", "Two Three" and "Four", a wide name with a single blank gives two
// lines, and one without blanks stays whole.
std::vector<CString> knSplashScreen::NameLines(const CString& name)
{
    const int first = name.Find(' '), last = name.ReverseFind(' ');
    if (first < 0 || GetTextExtent(NameFont(), name).cx <= kWidestName)
        return {name};
    if (first == last)
        return {name.Left(first), name.Mid(last + 1)};
    return {name.Left(first), name.Mid(first + 1, last - first - 1), name.Mid(last + 1)};
}

void knSplashScreen::OnPaint()
{
    const knApplication& application = *KNGetApplication();
    const HDC context = BeginPaint(m_hWnd).hdc;
    DrawPicture(context, GetClientRect(m_hWnd), LoadBitmap(kPictureId));
    // This line is black because it lies on the light upper left of the mosaic. The other texts
    // start at x = 225 or beyond, where the cells are dark, and are white.
    TextOut(context, {73, 22}, "Ferrin Collection", FontOfHeight(18, true), RGB(0, 0, 0));

    const auto write = [&](POINT corner, std::string_view text, HFONT font) {
        TextOut(context, corner, text, font, RGB(255, 255, 255));
    };
    const HFONT small = FontOfHeight(12, false), middle = FontOfHeight(19, true);
    write({227, 226}, "\xA9", small);
    write({237, 226}, application.CopyrightDate(), small);
    write({227, 237}, "Wendmarrow. All rights reserved.", small);
    write({227, 250}, "Use is subject to the license agreement.", small);
    write({226, 158}, "Version", middle);
    write({293, 158}, application.Version().String(false), middle);

    const std::vector<CString> lines = NameLines(application.Name());
    // Starts one step above the first line, since the loop adds the step before it draws. Three
    // lines give 110 - 96 = 14, and so lines at 46, 78 and 110; a single line lands on 110.
    LONG top = kNamePlace.y - kNameLineStep * static_cast<LONG>(lines.size());
    for (const CString& line : lines)
        write({kNamePlace.x, top += kNameLineStep}, line, NameFont());
}
