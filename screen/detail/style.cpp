/*
 * Works out cell sizes, fonts and colours from the stock font, the system colours and the bits of
 * flags and attributes. An attribute holds foreground bits and, shifted up, the same bits for the
 * background; what it leaves unset falls back to the window's attribute or a system colour. The
 * colours for text and lines pass through VisibleOn, so that they stand out from what is behind
 * them. The function at the end goes the other way and turns system colours into attributes.
 */
#include "screen/detail/style.h"

#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "screen/detail/faults.h"
#include "screen/drawing.h"

#include <array>

namespace kn::screen {

namespace {

// A background's bits are a foreground's, shifted.
constexpr int kBackgroundShift = 5;
constexpr short kHues = Attribute::Red | Attribute::Green | Attribute::Blue;
constexpr short kForeground = kHues | Attribute::Black | Attribute::Bright;
constexpr short kBackground = kForeground << kBackgroundShift;

constexpr COLORREF kBlack = RGB(0, 0, 0), kDarkGrey = RGB(128, 128, 128), kLightGrey = RGB(192, 192, 192),
                   kWhite = RGB(255, 255, 255);

// A proportional font gets cells a quarter wider than its average character, so an average of 8
// makes cells of 10; a fixed pitch font keeps its width. A text height of 16 without external
// leading gives rows of 18 and tall rows of 30.
Metrics Measure()
{
    const TEXTMETRIC font = GetTextMetrics(GetScreenFont());
    const int average = font.tmAveCharWidth;
    return {average, average == font.tmMaxCharWidth ? average : average + average / 4, font.tmHeight,
            font.tmHeight + font.tmExternalLeading + 2, font.tmHeight * 15 / 8};
}

// Small and Wide together cancel out and give the normal size. The last value is the fixed
// character width, 0 when the pitch is not fixed: cells of 10 give 10 * 75 / 100 = 7 for a small
// font.
ScreenFont Describe(int flags)
{
    const bool small = flags & FontFlag::Small, wide = flags & FontFlag::Wide;
    const int height = small && !wide ? 75 : 100, width = wide && !small ? 200 : 100;
    return {height, width, bool(flags & FontFlag::Bold), bool(flags & FontFlag::Italic),
            flags & FontFlag::FixedPitch ? CellMetrics().cellWidth * height / 100 * width / 100 : 0};
}

// The first of the candidates that can be seen.
COLORREF VisibleOn(COLORREF background, std::initializer_list<COLORREF> candidates)
{
    for (const COLORREF colour : candidates)
        if (colour != background)
            return colour;
    // Reached only if every candidate equals the background, so callers should end their list with
    // a colour that differs from it.
    return kWhite;
}

// Channels from 192 up make a bright colour, else those from 64 up a dark one; darker than that is
// black, or dark grey if no channel is 0. So (0, 0, 128) gives Blue, and (40, 40, 40) gives Black
// with Bright.
short AttributeNearest(int systemColour)
{
    const COLORREF colour = GetSysColor(systemColour);
    const auto hues = [&](int least) {
        return (GetRValue(colour) >= least ? Attribute::Red : 0) |
               (GetGValue(colour) >= least ? Attribute::Green : 0) |
               (GetBValue(colour) >= least ? Attribute::Blue : 0);
    };
    if (hues(192))
        return static_cast<short>(Attribute::Bright | hues(192));
    return static_cast<short>(hues(64) ? hues(64)
                                       : Attribute::Black | (hues(1) == kHues ? Attribute::Bright : 0));
}

} // namespace

const Metrics& CellMetrics()
{
    static const Metrics metrics = Measure();
    return metrics;
}

HFONT FontOf(int flags)
{
    constexpr int kFontBits = 0x3E;
    // One slot for each masked value, filled on first use and kept per thread. Equal flags give
    // the same handle, so fonts can be compared by handle.
    thread_local std::array<HFONT, kFontBits + 1> fonts{};
    HFONT& font = fonts[flags & kFontBits];
    return font ? font : font = GetScreenFont(Describe(flags));
}

int TextWidth(std::string_view text, int flags)
{
    return GetTextExtent(FontOf(flags), text).cx;
}

// Black wins over any hue, and with Bright it means dark grey. Bright alone names no colour. Red
// gives (128, 0, 0), and (255, 0, 0) with Bright; all three hues without Bright give light grey,
// which keeps them apart from dark grey.
std::optional<COLORREF> ExplicitForeground(short attribute)
{
    const bool bright = attribute & Attribute::Bright;
    if (attribute & Attribute::Black)
        return bright ? kDarkGrey : kBlack;
    if ((attribute & kHues) == 0)
        return std::nullopt;
    if ((attribute & kHues) == kHues && !bright)
        return kLightGrey;
    const auto level = [&](short hue) { return attribute & hue ? (bright ? 255 : 128) : 0; };
    return RGB(level(Attribute::Red), level(Attribute::Green), level(Attribute::Blue));
}

std::optional<COLORREF> ExplicitBackground(short attribute)
{
    // Masked before the shift, so that no other flag ends up among the foreground bits.
    return ExplicitForeground(static_cast<short>((attribute & kBackground) >> kBackgroundShift));
}

COLORREF BackgroundOf(short attribute)
{
    return ExplicitBackground(attribute).value_or(
        GetSysColor(attribute & Attribute::OnButtonFace ? COLOR_BTNFACE : COLOR_WINDOW));
}

Colours ColoursOf(short attribute, short windowAttribute)
{
    const bool ownBackground = ExplicitBackground(attribute) || (attribute & Attribute::OnButtonFace);
    const COLORREF background = BackgroundOf(ownBackground ? attribute : windowAttribute);
    const int system = attribute & Attribute::FrameColour  ? COLOR_WINDOWFRAME
                       : attribute & Attribute::ButtonText ? COLOR_BTNTEXT
                                                           : COLOR_WINDOWTEXT;
    // The window's foreground is inherited only by plain text; an attribute that asks for the
    // frame or button text colour keeps that system colour.
    const auto inherited = system == COLOR_WINDOWTEXT ? ExplicitForeground(windowAttribute) : std::nullopt;
    const COLORREF text = ExplicitForeground(attribute).value_or(inherited.value_or(GetSysColor(system)));
    // The last candidate is black on white and white on anything else, so one of them always
    // differs from the background.
    return {
        VisibleOn(background, {text, GetSysColor(COLOR_WINDOWTEXT), background == kWhite ? kBlack : kWhite}),
        background};
}

COLORREF GreyOn(COLORREF background)
{
    return VisibleOn(background, {GetSysColor(COLOR_GRAYTEXT), kLightGrey, kDarkGrey});
}

COLORREF LineColour(short attribute, short style, short windowAttribute)
{
    Require(style >= LineStyle::Solid && style <= LineStyle::Dotted, Fault::BadLineStyle);
    const COLORREF background = BackgroundOf(windowAttribute);
    // Without a colour of its own the line offers the background, which VisibleOn rejects, and so
    // gets the grey.
    if (style == LineStyle::Grey)
        return VisibleOn(background,
                         {ExplicitForeground(attribute).value_or(background), GreyOn(background)});
    const COLORREF usual =
        GetSysColor(attribute & Attribute::FrameColour ? COLOR_WINDOWFRAME : COLOR_WINDOWTEXT);
    return VisibleOn(background,
                     {ExplicitForeground(attribute).value_or(usual), GetSysColor(COLOR_WINDOWFRAME), kBlack});
}

} // namespace kn::screen

void xw_get_sys_colors(xw_sys_colors* colors)
{
    using namespace kn::screen;
    const auto text = AttributeNearest;
    // Backgrounds come already shifted, so they can be combined with a foreground by a plain or.
    // The values fill the struct by position and must keep the order of its fields.
    const auto back = [](int systemColour) {
        return static_cast<short>(AttributeNearest(systemColour) << kBackgroundShift);
    };
    *colors = {back(COLOR_APPWORKSPACE),   back(COLOR_MENU),          text(COLOR_MENUTEXT),
               back(COLOR_WINDOW),         back(COLOR_BTNFACE),       text(COLOR_WINDOWTEXT),
               back(COLOR_BTNTEXT),        text(COLOR_ACTIVECAPTION), text(COLOR_INACTIVECAPTION),
               text(COLOR_CAPTIONTEXT),    text(COLOR_WINDOWFRAME),   back(COLOR_ACTIVEBORDER),
               back(COLOR_INACTIVEBORDER), text(COLOR_SCROLLBAR)};
}
