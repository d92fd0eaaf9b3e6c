// Fonts and pictures: made once, and kept.

#include "platform/gui/drawing.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows.h"

#include <deque>
#include <map>
#include <mutex>

using namespace kn::gui;

namespace {

// The size that a heightPercent of 100 stands for; 200 gives 26 pixels.
constexpr int kStockPixels = 13;

// The mutex guards all the containers. Handles are the addresses of elements, so nothing may be
// erased, and the containers must not move what they hold: a map keeps its nodes in place, and a
// deque does so when it grows at the end.
struct Store {
    std::mutex mutex;
    std::map<ScreenFont, Font> fonts;
    std::deque<Picture> pictures;
    std::map<std::pair<HBITMAP, COLORREF>, HBITMAP> masks, greys, disabled;
};

// Never destroyed, since Qt is not.
Store& TheStore()
{
    static Store& store = *new Store;
    return store;
}

QFont MakeFont(const ScreenFont& wanted)
{
    QFont font = wanted.pitch ? QFont("Liberation Mono") : StockQtFont();
    font.setPixelSize(MulDiv(kStockPixels, wanted.heightPercent, 100));
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setKerning(false);
    if (wanted.widthPercent != 100)
        font.setStretch(wanted.widthPercent);
    // Must come last, since the width of '0' depends on the size, weight and stretch set above. If
    // '0' is 7.8 wide and the pitch is 8, each character gets 0.2 more.
    if (wanted.pitch)
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              wanted.pitch - QFontMetricsF(font).horizontalAdvance('0'));
    return font;
}

} // namespace

QFont kn::gui::StockQtFont()
{
    QFont font("Liberation Sans");
    font.setPixelSize(kStockPixels);
    return font;
}

HFONT GetScreenFont(const ScreenFont& font)
{
    // Comes before any font is made, as Qt's fonts need its application object.
    QtApplication();
    // Held while the font is made, so two threads that ask for the same one get one handle.
    const std::lock_guard lock(TheStore().mutex);
    auto& fonts = TheStore().fonts;
    const auto found = fonts.find(font);
    return &(found != fonts.end() ? found : fonts.emplace(font, Font{MakeFont(font)}).first)->second;
}

// The average is the width of all 52 letters divided by 52 and cut to a whole number, so 400 gives
// 7. The greatest width is that of "W", and a negative leading counts as 0.
TEXTMETRIC GetTextMetrics(HFONT font)
{
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const QFontMetrics& metrics = font->metrics;
    return {metrics.height(), metrics.ascent(), std::max(metrics.leading(), 0),
            GetTextExtent(font, kLetters).cx / static_cast<int>(kLetters.size()),
            GetTextExtent(font, "W").cx};
}

// The height is that of a line in this font, even for an empty text.
SIZE GetTextExtent(HFONT font, std::string_view text)
{
    return {font->metrics.horizontalAdvance(ToQString(text)), font->metrics.height()};
}

HBITMAP CreatePicture(std::span<const char* const> xpm)
{
    int width = 0, height = 0, colours = 0;
    // The first string gives width, height and number of colours; one string for each colour and
    // one for each row follow. "16 15 4 1" thus needs 1 + 4 + 15 = 20 strings. QImage gets no
    // length and trusts these numbers, so the count is checked before it reads.
    if (xpm.empty() || std::sscanf(xpm[0], "%d %d %d", &width, &height, &colours) != 3 ||
        std::ssize(xpm) != 1 + colours + height)
        return nullptr;
    const QImage image(xpm.data());
    const std::lock_guard lock(TheStore().mutex);
    return image.isNull() ? nullptr : &TheStore().pictures.emplace_back(Picture{image});
}

SIZE GetPictureSize(HBITMAP picture)
{
    return picture ? SIZE{picture->image.width(), picture->image.height()} : SIZE{};
}

COLORREF GetPicturePixel(HBITMAP picture, POINT point)
{
    // No picture, or a point outside it, gives 0, which a black pixel gives too.
    if (!picture || !picture->image.valid(point.x, point.y))
        return 0;
    return FromQColor(picture->image.pixelColor(point.x, point.y));
}

HBITMAP GetPictureMask(HBITMAP picture, COLORREF transparent)
{
    if (!picture)
        return nullptr;
    const std::lock_guard lock(TheStore().mutex);
    // A new entry is null, which means not made yet. The reference stays good while the deque
    // grows.
    HBITMAP& mask = TheStore().masks[{picture, transparent}];
    if (!mask) {
        const QImage& image = picture->image;
        QImage made(image.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                // Only an alpha of 0 counts as transparent; a half-transparent pixel is masked as
                // solid.
                const bool through = colour.alpha() == 0 || FromQColor(colour) == transparent;
                made.setPixel(x, y, through ? 0xFFFFFFFF : 0xFF000000);
            }
        mask = &TheStore().pictures.emplace_back(Picture{made});
    }
    return mask;
}

namespace {

int Brightness(QColor colour)
{
    // The weights add up to 255, so the result stays within 0 to 255: white gives 255, pure green
    // 153, pure red 77 and pure blue 25.
    return (colour.red() * 77 + colour.green() * 153 + colour.blue() * 25) / 255;
}

// The same test as in GetPictureMask, so the mask of a picture also fits its grey form.
bool IsThrough(QColor colour, COLORREF transparent)
{
    return colour.alpha() == 0 || FromQColor(colour) == transparent;
}

// Made once for each picture and colour.
template <class Make>
HBITMAP Derived(std::map<std::pair<HBITMAP, COLORREF>, HBITMAP>& made, HBITMAP picture, COLORREF transparent,
                Make make)
{
    if (!picture)
        return nullptr;
    // Held while make runs, so make must not call anything that locks the store again.
    const std::lock_guard lock(TheStore().mutex);
    HBITMAP& derived = made[{picture, transparent}];
    if (!derived)
        derived = &TheStore().pictures.emplace_back(Picture{make(picture->image)});
    return derived;
}

} // namespace

HBITMAP GetGreyPicture(HBITMAP picture, COLORREF transparent)
{
    return Derived(TheStore().greys, picture, transparent, [&](const QImage& image) {
        // An XPM may load as an indexed image, whose pixels cannot be set by colour.
        QImage grey = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QColor colour = grey.pixelColor(x, y);
                // Transparent pixels keep their colour.
                if (IsThrough(colour, transparent))
                    continue;
                const int light = Brightness(colour);
                // Four shades: 0 below 64, 128 up to 159, 192 up to 223, and 255 above. Pure
                // green, at 153, becomes 128.
                const int shade = light < 64 ? 0 : light < 160 ? 128 : light >= 224 ? 255 : 192;
                grey.setPixelColor(x, y, QColor(shade, shade, shade));
            }
        return grey;
    });
}

// Pixels darker than kDark are drawn twice, in the highlight colour one pixel right and down, then
// in the shadow colour in place. All else stays transparent, including a light grey of exactly
// 192.
HBITMAP GetDisabledPicture(HBITMAP picture, COLORREF transparent)
{
    return Derived(TheStore().disabled, picture, transparent, [&](const QImage& image) {
        constexpr int kDark = 192;
        QImage shown(image.size(), QImage::Format_ARGB32);
        shown.fill(Qt::transparent);
        const QColor light = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)),
                     dark = ToQColor(GetSysColor(COLOR_BTNSHADOW));
        // Looks at the source, not at the result, so the first pass cannot affect the second.
        const auto isDark = [&](int x, int y) {
            const QColor colour = image.pixelColor(x, y);
            return !IsThrough(colour, transparent) && Brightness(colour) < kDark;
        };
        // A highlight that would fall beyond the right or bottom edge is dropped.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isDark(x, y) && shown.valid(x + 1, y + 1))
                    shown.setPixelColor(x + 1, y + 1, light);
        // Second, so that the shadow covers the highlight where they meet.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isDark(x, y))
                    shown.setPixelColor(x, y, dark);
        return shown;
    });
}
