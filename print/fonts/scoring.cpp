// How well a font on offer answers a spec. Sizes here are dots.

#include "print/fonts.h"

#include "print/device.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr int kFullScore = 100;
// A font may be larger than wanted, down to these percentages of wanted over offered.
constexpr int kLeastHeightRatio = 75;
constexpr int kLeastWidthRatio = 97;
constexpr BYTE kOemCharacterSet = 255;

bool IsOutline(const FontFamily& font)
{
    return font.type & TRUETYPE_FONTTYPE;
}

int EmHeight(const TEXTMETRIC& metrics)
{
    return metrics.tmHeight - metrics.tmInternalLeading;
}

int TypicalWidth(const TEXTMETRIC& metrics)
{
    return metrics.tmAveCharWidth + (metrics.tmMaxCharWidth - metrics.tmAveCharWidth) / 4;
}

// One printer font reports less than it prints.
std::optional<int> CorrectedWidth(const FontFamily& font)
{
    if (TextOf(font.font.lfFaceName) == "Roman 8.5cpi" && TypicalWidth(font.metrics) < 100)
        return 118;
    return std::nullopt;
}

bool IsEligible(const xp_font_spec& wanted, const FontFamily& font)
{
    if ((wanted.kind & FontKind::FixedPitch) && !(font.font.lfPitchAndFamily & FIXED_PITCH))
        return false;
    return font.font.lfCharSet != kOemCharacterSet &&
           (font.type & (wanted.kind & FontKind::Printer ? DEVICE_FONTTYPE : TRUETYPE_FONTTYPE));
}

std::optional<int> SizeScore(int offered, int wanted, int leastRatio)
{
    if (offered <= wanted)
        return std::max(MulDiv(kFullScore, offered, wanted), 0);
    const int ratio = MulDiv(kFullScore, wanted, offered);
    return ratio < leastRatio ? std::nullopt : std::optional(ratio / 2);
}

int StyleScore(const xp_font_spec& wanted, const LOGFONT& font)
{
    const auto agrees = [&](short style, bool offered) { return bool(wanted.style & style) == offered; };
    const bool samePitch =
        bool(wanted.kind & FontKind::FixedPitch) == bool(font.lfPitchAndFamily & FIXED_PITCH);
    const bool draft = (wanted.kind & FontKind::Printer) && font.lfQuality == DRAFT_QUALITY;
    return 10 * (samePitch + draft) +
           5 * (agrees(FontStyle::Bold, font.lfWeight != FW_NORMAL) +
                agrees(FontStyle::Italic, font.lfItalic) + agrees(FontStyle::Underline, font.lfUnderline) +
                agrees(FontStyle::Strikeout, font.lfStrikeOut));
}

int FaceScore(std::string_view wanted, std::string_view offered)
{
    constexpr size_t kTellingCharacters = 5;
    if (wanted.empty())
        return 0;
    if (wanted == offered)
        return 30;
    const size_t at = offered.find(wanted.substr(0, kTellingCharacters));
    return at == 0 ? 10 : at != offered.npos ? 1 : 0;
}

void PutStyle(short style, LOGFONT& font)
{
    font.lfWeight = style & FontStyle::Bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = bool(style & FontStyle::Italic);
    font.lfUnderline = bool(style & FontStyle::Underline);
    font.lfStrikeOut = bool(style & FontStyle::Strikeout);
}

void SetDeviceWidth(xp_font_spec& spec, int dots)
{
    spec.width = static_cast<short>(DotsToUnits(dots));
    spec.width_size = UnitsToPoints(spec.width);
}

xp_font_spec SpecOfMatch(const xp_font_spec& wanted, const FontFamily& match)
{
    LOGFONT font = match.font;
    font.lfHeight = -DotsToUnits(IsOutline(match) ? PointsToDots(wanted.height) : EmHeight(match.metrics));
    PutStyle(wanted.style, font);
    xp_font_spec spec;
    xp_logfont_to_spec(&font, &spec);
    spec.colour = wanted.colour;
    if (IsOutline(match))
        spec.kind |= FontKind::Scalable;
    if (match.type & DEVICE_FONTTYPE) {
        spec.kind |= FontKind::Printer;
        SetDeviceWidth(spec, CorrectedWidth(match).value_or(font.lfWidth));
    }
    return spec;
}

} // namespace

short xp_score_font(const xp_font_spec& wanted, const FontFamily& candidate)
{
    if (!IsEligible(wanted, candidate))
        return 0;
    std::optional<int> height = kFullScore, width = kFullScore;
    if (!IsOutline(candidate)) {
        height = SizeScore(EmHeight(candidate.metrics), PointsToDots(wanted.height), kLeastHeightRatio);
        width =
            SizeScore(CorrectedWidth(candidate).value_or(TypicalWidth(candidate.metrics)),
                      (wanted.width * kDotsPerInch + kUnitsPerInch / 10) / kUnitsPerInch, kLeastWidthRatio);
    }
    if (!height || !width)
        return 0;
    return static_cast<short>(*height + *width + StyleScore(wanted, candidate.font) +
                              FaceScore(TextOf(wanted.face), TextOf(candidate.font.lfFaceName)));
}

short xp_find_device_font(FontOffer fonts, short default_size, xp_font_spec* spec)
{
    if (spec->height == 0)
        spec->height = default_size;
    const auto score = [spec](const FontFamily& font) { return xp_score_font(*spec, font); };
    const auto best = std::ranges::max_element(fonts, {}, score);
    if (best == fonts.end() || score(*best) <= 0)
        return 0;
    *spec = SpecOfMatch(*spec, *best);
    return 1;
}

void xp_complete_font_width(FontOffer fonts, xp_font_spec* spec)
{
    for (const FontFamily& font : fonts) {
        if (TextOf(font.font.lfFaceName) != TextOf(spec->face) || EmHeight(font.metrics) <= 0)
            continue;
        const double ratio = double(PointsToDots(spec->height)) / EmHeight(font.metrics);
        if (ratio >= 0.9 && ratio <= 1.02)
            return SetDeviceWidth(*spec, TypicalWidth(font.metrics));
    }
}

void xp_spec_to_logfont(const xp_font_spec* spec, LOGFONT* font)
{
    *font = {.lfWeight = 0};
    if (spec->face[0] == '\0')
        return;
    CopyText(font->lfFaceName, TextOf(spec->face));
    font->lfHeight = -PointsToDots(spec->height);
    font->lfCharSet = spec->character_set;
    font->lfPitchAndFamily = spec->kind & FontKind::FixedPitch ? FIXED_PITCH : 0;
    PutStyle(spec->style, *font);
}

void xp_logfont_to_spec(const LOGFONT* font, xp_font_spec* spec)
{
    *spec = {};
    CopyText(spec->face, TextOf(font->lfFaceName));
    spec->height = spec->width_size = UnitsToPoints(std::abs(font->lfHeight));
    spec->character_set = font->lfCharSet;
    spec->kind = font->lfPitchAndFamily & FIXED_PITCH ? FontKind::FixedPitch : 0;
    spec->style = (font->lfWeight >= FW_BOLD ? FontStyle::Bold : 0) |
                  (font->lfItalic ? FontStyle::Italic : 0) | (font->lfUnderline ? FontStyle::Underline : 0) |
                  (font->lfStrikeOut ? FontStyle::Strikeout : 0);
}
