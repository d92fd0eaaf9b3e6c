// Changing and naming a font spec.

#include "print/fonts.h"

#include "base/text_utilities.h"
#include "platform/sys/text.h"
#include "print/units.h"

using namespace kn;
using namespace kn::print;

namespace {

// Beyond an inch the pitch in StepWidth would come out as -1 and the step would take the whole
// width away, so widening stops short of that.
constexpr int kWidestStepped = 900;

// To one character an inch fewer (+1) or more (-1). False when the step is too small to tell.
bool StepWidth(xp_font_spec& spec, int direction)
{
    if (spec.width <= 0 || (direction > 0 && spec.width >= kWidestStepped))
        return true;
    // With 1,000 units to the inch, a width of 100 is 10 characters an inch: widening aims at 9,
    // steps by 100 / 9 = 11 and gives 111; narrowing aims at 11 and gives 91.
    const int pitch = kUnitsPerInch / spec.width - direction;
    // One character an inch cannot become none: the width stays, and the division below is spared
    // a zero.
    if (pitch == 0)
        return true;
    const int step = spec.width / pitch;
    spec.width += direction * step;
    return step != 0;
}

bool Grow(xp_font_spec& spec, short points, bool heightToo)
{
    if (heightToo)
        spec.height += points;
    if (spec.width_size != 0)
        spec.width_size += points;
    return StepWidth(spec, +1);
}

bool Shrink(xp_font_spec& spec, short points, bool heightToo)
{
    // A size no larger than the step stays as it is, so that neither the height nor the width size
    // is stepped down to 0.
    if (heightToo && spec.height > points)
        spec.height -= points;
    if (spec.width_size > points)
        spec.width_size -= points;
    return StepWidth(spec, -1);
}

// Cuts off the word and all that follows it, so "Courier Bold Italic" cut at " Bold" is "Courier";
// a face without the word stays whole.
void CutFaceAt(xp_font_spec& spec, std::string_view word)
{
    const std::string_view face = TextOf(spec.face);
    CopyText(spec.face, face.substr(0, face.find(word)));
}

void ScaleWidth(xp_font_spec& spec, int times, int over)
{
    // Without a width size the height stands in: 12 points halved give 6. This comes first because
    // the next line may derive the width from it.
    spec.width_size = (spec.width_size > 0 ? spec.width_size : std::abs(spec.height)) * times / over;
    spec.width = spec.width > 0 ? spec.width * times / over : WidthOfSize(spec.width_size);
}

} // namespace

short xpf_fs_modify(xp_font_spec* spec, short add, short remove)
{
    const bool scalable = spec->kind & FontKind::Scalable;
    if ((add & FontStyle::Smaller) && scalable && spec->height <= 1)
        return 0;

    // Removal is applied last, so it wins over adding the same style.
    spec->style = (spec->style | (add & FontStyle::All)) & ~(remove & FontStyle::All);
    if (remove & FontStyle::Bold)
        CutFaceAt(*spec, " Bold");
    if (remove & FontStyle::Italic)
        CutFaceAt(*spec, " Italic");

    const bool resized = add & (FontStyle::Larger | FontStyle::Smaller);
    // Stepping a scalable font through add alone does not mark it.
    if ((add & FontStyle::All) || remove || (resized && !scalable))
        spec->kind |= FontKind::Changed;

    // From here on, one width step that rounds to nothing makes the whole answer 0, and
    // xpf_font_modify then drops its copy.
    bool changed = (add & FontStyle::All) || remove || resized;
    if (add & FontStyle::Larger)
        changed &= Grow(*spec, 1, scalable);
    if (add & FontStyle::Smaller)
        changed &= Shrink(*spec, 1, scalable);
    if (remove & FontStyle::Larger)
        changed &= Shrink(*spec, 2, true);
    if (remove & FontStyle::Smaller)
        changed &= Grow(*spec, 2, true);
    return changed;
}

void xp_halve_font_width(xp_font_spec* spec)
{
    ScaleWidth(*spec, 1, 2);
}

void xp_double_font_width(xp_font_spec* spec)
{
    ScaleWidth(*spec, 2, 1);
}

void xp_reset_font_spec(xp_font_spec* spec)
{
    if (spec->match_word == 0)
        return;
    // Height, width size and style survive. The match word becomes 0, so a second call does
    // nothing.
    CopyText(spec->face, "Courier");
    spec->match_word = spec->reserved = spec->measured_width = spec->width = 0;
    spec->character_set = spec->unused = 0;
    spec->kind = FontKind::FixedPitch | FontKind::Scalable;
}

void xpf_fs_version(char* text)
{
    std::strcpy(text, "1.0");
}

void xpf_fs_pretty_name(const xp_font_spec* spec, short with_styles, char* name, short length,
                        short attribute)
{
    constexpr struct {
        short style;
        std::string_view word;
        bool mayBeInFace;
    } kStyles[] = {{FontStyle::Bold, "Bold", true},
                   {FontStyle::Italic, "Italic", true},
                   {FontStyle::Underline, "Underline", false},
                   {FontStyle::Strikeout, "Strikeout", false},
                   {FontStyle::Outline, "Outline", false}};

    std::string text(TextOf(spec->face));
    for (const auto& [style, word, mayBeInFace] : kStyles)
        if (with_styles && (spec->style & style) && !(mayBeInFace && text.find(word) != text.npos))
            text.append(" ").append(word);

    const std::string size = Format(" (%d)", spec->height);
    // The size is never shortened: of a length of 20, " (12)" takes 5 and leaves 15 for the face
    // and styles.
    const int room = std::max<int>(length - std::ssize(size), 0);
    if (std::ssize(text) > room)
        text = Abbreviated(text, room, attribute);
    std::strcpy(name, (text + size).c_str());
}

short kn::print::CharacterWidthOf(const xp_font_spec& spec)
{
    return spec.width != 0 ? spec.width : WidthOfSize(spec.width_size);
}
