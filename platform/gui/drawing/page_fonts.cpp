/*
 * Turns a wanted LOGFONT into a PageFont that holds only numbers, and keeps it. Resolve settles
 * the face and size, ReadCharacters fills the tables of glyphs and widths, and MakeFont derives
 * stretch and metrics from them. Measuring sums the same widths that drawing steps by, so both
 * agree on where a text ends. The list of families is built once, on first need, and decides which
 * faces can be had.
 */
#include "platform/gui/drawing.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing/detail/page_font.h"
#include "platform/sys/text.h"

#include <QFontDatabase>
#include <QRawFont>
#include <map>
#include <mutex>

using namespace kn::gui;

namespace {

// A sixth of an inch is 12 points.
constexpr int kDefaultEm = kDotsPerInch / 6;
constexpr int kLargestEm = 10 * kDotsPerInch;
// Widths are whole thousandths of the em, as in a PDF.
constexpr int kWidthUnits = 1000;

struct StandardFace {
    std::string_view name;
    const char* family;
    bool fixed;
};

// The faces that stored reports name, and the installed families of the same widths.
constexpr StandardFace kStandardFaces[] = {{"Courier", "Liberation Mono", true},
                                           {"Arial", "Liberation Sans", false},
                                           {"Courier New", "Liberation Mono", true},
                                           {"Times New Roman", "Liberation Serif", false}};

const StandardFace* FindStandardFace(std::string_view name)
{
    const auto* found = std::ranges::find_if(
        kStandardFaces, [&](const StandardFace& face) { return kn::EqualNoCase(face.name, name); });
    return found == std::end(kStandardFaces) ? nullptr : found;
}

// The result points into the families given, so it lasts only as long as they stay in place.
const LOGFONT* FindFamily(std::span<const FontFamily> families, std::string_view name)
{
    for (const FontFamily& family : families)
        if (kn::EqualNoCase(kn::TextOf(family.font.lfFaceName), name))
            return &family.font;
    return nullptr;
}

std::vector<FontFamily> ListFamilies()
{
    QtApplication();
    std::vector<FontFamily> families;
    const auto add = [&](std::string_view name, bool fixed) {
        LOGFONT& font = families.emplace_back().font;
        font.lfOutPrecision = OUT_STROKE_PRECIS;
        font.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
        kn::CopyText(font.lfFaceName, name);
    };
    // These go first, so an installed family of the same name is skipped below, and NearestFamily
    // can count on "Courier" and "Arial".
    for (const StandardFace& face : kStandardFaces)
        add(face.name, face.fixed);
    for (const QString& listed : QFontDatabase::families(QFontDatabase::Latin)) {
        // One that is installed twice is listed twice, as "Family [Foundry]".
        const QString family = listed.section(" [", 0, 0);
        const std::string name = FromQString(family);
        // The name must leave room for its final zero and survive the way to bytes and back, since
        // Outlines later looks the family up by those bytes.
        const bool nameFits = name.size() < sizeof LOGFONT::lfFaceName && ToQString(name) == family;
        if (nameFits && !FindFamily(families, name) && QFontDatabase::isSmoothlyScalable(listed))
            add(name, QFontDatabase::isFixedPitch(listed));
    }
    return families;
}

const LOGFONT& NearestFamily(const LOGFONT& wanted)
{
    if (const LOGFONT* family = FindFamily(EnumFontFamilies(), kn::TextOf(wanted.lfFaceName)))
        return *family;
    // Without a name the choice is "Courier", as it is for any fixed-pitch request whose face is
    // missing; other missing faces become "Arial".
    const bool fixed = (wanted.lfPitchAndFamily & FIXED_PITCH) || !wanted.lfFaceName[0];
    return *FindFamily(EnumFontFamilies(), fixed ? "Courier" : "Arial");
}

LOGFONT Resolve(LOGFONT font)
{
    const LOGFONT& family = NearestFamily(font);
    kn::CopyText(font.lfFaceName, kn::TextOf(family.lfFaceName));
    font.lfPitchAndFamily = family.lfPitchAndFamily;
    // The height ends up negative whatever its sign, as Em() relies on: 240 and -240 both give
    // -240. Clamping comes before abs, which could not negate the smallest integer.
    font.lfHeight =
        font.lfHeight ? -std::abs(std::clamp(font.lfHeight, -kLargestEm, kLargestEm)) : -kDefaultEm;
    // A negative width becomes 0, which means no stretching.
    font.lfWidth = std::clamp(font.lfWidth, 0, kLargestEm);
    return font;
}

void ReadCharacters(PageFont& font, const QRawFont& outlines)
{
    // Gives 0, the glyph of a missing character, when the font has none or the list is empty.
    const auto glyphOf = [&](char c) { return outlines.glyphIndexesForString(ToQString({&c, 1})).value(0); };
    const bool fixed = font.logical.lfPitchAndFamily & FIXED_PITCH;
    for (size_t byte = 0; byte < font.glyphs.size(); ++byte) {
        // Control characters, and those that the font lacks, are blanks.
        const uint32_t glyph = byte < ' ' ? 0 : glyphOf(static_cast<char>(byte));
        font.glyphs[byte] = glyph ? glyph : glyphOf(' ');
        const double advance = outlines
                                   .advancesForGlyphIndexes({fixed ? glyphOf('0') : font.glyphs[byte]},
                                                            QRawFont::UseDesignMetrics)
                                   .value(0)
                                   .x();
        // Rounds to whole thousandths of the em: at an em of 100, an advance of 60.02 is 600.2
        // units, becomes 600, and is stored as 60.
        font.advances[byte] = std::round(advance * kWidthUnits / font.Em()) * font.Em() / kWidthUnits;
    }
}

double NaturalWidth(const PageFont& font, std::string_view text)
{
    double width = 0;
    for (const char c : text)
        width += font.advances[static_cast<uint8_t>(c)];
    return width;
}

PageFont MakeFont(const LOGFONT& wanted)
{
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    PageFont font{Resolve(wanted)};
    // Needs the resolved face and height, so it must follow Resolve.
    const QRawFont outlines = font.Outlines();
    ReadCharacters(font, outlines);

    const double widest = std::ranges::max(font.advances);
    const bool fixed = font.logical.lfPitchAndFamily & FIXED_PITCH;
    const double average = fixed ? widest : NaturalWidth(font, kLetters) / kLetters.size();
    // A wanted width of 90 with an average of 60 gives a stretch of 1.5. An average of 0 leaves
    // the stretch at 1 and avoids dividing by zero.
    if (font.logical.lfWidth && average > 0)
        font.stretch = font.logical.lfWidth / average;

    const int height = qRound(outlines.ascent() + outlines.descent());
    font.metrics = {.tmHeight = height,
                    .tmAscent = qRound(outlines.ascent()),
                    .tmExternalLeading = std::max(qRound(outlines.leading()), 0),
                    .tmAveCharWidth = qRound(average * font.stretch),
                    .tmMaxCharWidth = qRound(widest * font.stretch),
                    .tmInternalLeading = height - font.Em()};
    return font;
}

} // namespace

// Makes a new font at each call, so a caller that draws repeatedly should keep the result. A
// standard face is swapped for its installed family here, while the LOGFONT keeps the name that
// was asked for.
QRawFont PageFont::Outlines() const
{
    const std::string_view face = kn::TextOf(logical.lfFaceName);
    const StandardFace* standard = FindStandardFace(face);
    QFont font(standard ? standard->family : ToQString(face));
    font.setPixelSize(Em());
    // Weights are reduced to two: 700 and above is bold, all below is regular.
    font.setBold(logical.lfWeight >= FW_BOLD);
    font.setItalic(logical.lfItalic);
    // Hinting would fit the glyphs to pixels and change their widths with the size.
    font.setHintingPreference(QFont::PreferNoHinting);
    return QRawFont::fromFont(font);
}

std::span<const FontFamily> EnumFontFamilies()
{
    // Built once, even if several threads ask together, and never destroyed, so pointers into it
    // stay good. A font installed later is not seen.
    static const auto& families = *new std::vector(ListFamilies());
    return families;
}

HPAGEFONT GetPageFont(const LOGFONT& font)
{
    static std::mutex mutex;
    static auto& fonts = *new std::map<LOGFONT, PageFont>;
    const std::lock_guard lock(mutex);
    // The key is the request as it came, so two requests that resolve to the same font still get
    // two handles. Map nodes stay in place, which keeps earlier handles good.
    const auto found = fonts.find(font);
    return &(found != fonts.end() ? found : fonts.emplace(font, MakeFont(font)).first)->second;
}

// Passing the result to GetPageFont resolves to the same values again, so a recorded font plays
// back with the same face and size.
LOGFONT GetLogFont(HPAGEFONT font)
{
    return font->logical;
}

TEXTMETRIC GetTextMetrics(HPAGEFONT font)
{
    return font->metrics;
}

SIZE GetTextExtent(HPAGEFONT font, std::string_view text)
{
    // Rounded once, after summing: three characters of 10.4 give 31, not 30. The cap keeps a huge
    // width within an int.
    return {qRound(std::min<double>(NaturalWidth(*font, text) * font->stretch, INT32_MAX - 1)),
            font->metrics.tmHeight};
}
