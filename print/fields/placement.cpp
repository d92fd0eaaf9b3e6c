// Fitting a field's text into its width on a job's device.

#include "print/fields.h"

#include "base/text_utilities.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/messages.h"

#include <algorithm>

using namespace kn;
using namespace kn::print;

namespace {

constexpr int kRightAlignedGap = 2;
// Positions are truncated; this keeps a scaled column from falling just short of a whole unit.
constexpr double kColumnRounding = 0.8;

struct Ruler {
    xp_job_def& job;
    short font;

    int WidthOf(std::string_view text) const { return xp_text_width(job, text, font); }
};

// The text may come from a file, so it is never a printf format.
std::string WithPageNumber(std::string text, short page)
{
    constexpr std::string_view kMark = "%d";
    if (const size_t at = text.find(kMark); at != text.npos)
        text.replace(at, kMark.size(), std::to_string(page));
    return text;
}

std::string AbbreviatedToFit(std::string text, int textWidth, int room, const Ruler& ruler)
{
    for (int length = MulDiv(room, std::ssize(text), textWidth); length > 0; --length) {
        text = Abbreviated(text, length);
        if (ruler.WidthOf(text) <= room)
            return text;
    }
    return {};
}

// Up to and including the decimal point, or else the last digit.
std::string_view WholePart(std::string_view text)
{
    const size_t point = text.find('.');
    if (point != text.npos && point + 1 < text.size())
        return text.substr(0, point + 1);
    const size_t digit = text.find_last_of("0123456789");
    return digit != text.npos && digit > 0 ? text.substr(0, digit + 1) : text;
}

int StartOf(const xp_field_desc& field, std::string_view text, int textWidth, const Ruler& ruler)
{
    constexpr std::string_view kDigits = "0123456789";
    const int end = field.position + field.width;
    switch (field.format & ~(FieldFormat::Abbreviate | FieldFormat::PageNumber)) {
    case FieldFormat::Right: return end - (textWidth + kRightAlignedGap);
    case FieldFormat::Centred: return field.position + field.width / 2 - textWidth / 2;
    case FieldFormat::Decimal:
        return end - field.decimals * (ruler.WidthOf(kDigits) / int{kDigits.size()}) -
               ruler.WidthOf(WholePart(text));
    default: return field.position;
    }
}

uint16_t ToPosition(double units)
{
    return static_cast<uint16_t>(std::clamp(units, 0.0, double{UINT16_MAX}));
}

} // namespace

void kn::print::StarANumberCutAt(std::string& text, size_t kept)
{
    if (kept == 0 || kept >= text.size())
        return;
    // A number's marks: its thousands, its point, a date's and a time's separators, a minus before or behind.
    const auto inNumber = [](char c) {
        return IsDigit(c) || c == ',' || c == '.' || c == ':' || c == '/' || c == '-';
    };
    // A 12-hour time's am or pm, whose first letter is enough to tell it.
    const auto halfOfDayAt = [&](size_t at) {
        const std::string_view rest = std::string_view(text).substr(at);
        return (rest.starts_with(" am") || rest.starts_with(" pm")) &&
               (rest.size() == 3 || !IsAlpha(rest[3]));
    };
    const size_t cut = text[kept - 1] == ' ' && halfOfDayAt(kept - 1) ? kept - 1 : kept;
    size_t begin = cut, end = cut;
    while (begin > 0 && inNumber(text[begin - 1]))
        --begin;
    while (end < text.size() && inNumber(text[end]))
        ++end;
    // Behind the cut a mark counts without digits: 12.50 for 12.50- is another amount, 12.5 for 12.5% another
    // figure and 10:30 for 10:30 pm another time. A full stop or comma alone ends a sentence.
    const auto hasDigits = [&](size_t from, size_t to) {
        return std::any_of(text.begin() + from, text.begin() + to, IsDigit);
    };
    const bool markBehind = text[cut] == '-' || (end < text.size() && text[end] == '%') || halfOfDayAt(end);
    if (hasDigits(begin, cut) && (hasDigits(cut, end) || markBehind))
        std::fill(text.begin() + begin, text.begin() + end, '*');
}

void xpf_fd_place(const xp_field_desc* field, xp_job_def& job, short in_own_font, xpf_place_def* place)
{
    const bool ownFont = in_own_font && field->font != 0 && job.kind != Destination::Preview;
    const Ruler ruler{job, ownFont ? field->font : kSelectedFont};

    place->replaced = field->format & FieldFormat::PageNumber;
    if (place->replaced)
        place->replacement = WithPageNumber(std::string(field->Text()), job.page_number);
    int textWidth = ruler.WidthOf(place->TextOf(*field));
    if (!place->replaced && (field->format & FieldFormat::Abbreviate) && textWidth > field->width) {
        place->replaced = true;
        place->replacement = AbbreviatedToFit(std::string(field->Text()), textWidth, field->width, ruler);
        textWidth = ruler.WidthOf(place->replacement);
    }
    place->text_width = ToPosition(textWidth);
    place->x = ToPosition(StartOf(*field, place->TextOf(*field), textWidth, ruler));
}

void xpf_fd_from_columns(xp_job_def& job, xp_field_desc* field, std::string_view text, short font,
                         short column, short width, short colour_code, float factor)
{
    constexpr short kColours[] = {Colour::None, Colour::Yellow, Colour::Red,    Colour::Orange,
                                  Colour::Blue, Colour::Green,  Colour::Purple, Colour::Olive};

    // The columns are those of the default font, which the report was fitted to: in a font whose letters
    // differ in width, a bold field would otherwise stand further right the further right its column is.
    double unit = job.scaling.width != 0 ? job.scaling.width
                  : font != 0            ? xpf_font_char_width(job, xp_job_default_font(job))
                                         : kTextColumnWidth;
    if (factor < 1)
        unit *= factor;
    if (text.size() >= kMaxColumns) {
        Warn("Field too big!");
        text = text.substr(0, kMaxColumns - 1);
    }
    static_cast<FieldLook&>(*field) = {
        .font = font != 0 ? font : short{1},
        .format = FieldFormat::Left,
        .position = ToPosition(column * unit + kColumnRounding),
        .width = ToPosition(width * unit + kColumnRounding),
        .text_colour =
            colour_code > 0 && colour_code < std::ssize(kColours) ? kColours[colour_code] : short{0},
    };
    field->text = text;
}

void xpf_fd_fill(xp_field_desc* field, char fill, xp_job_def& job)
{
    if (fill == '\0' || field->Text().empty())
        return;
    const Ruler ruler{job, field->font};
    const int fillWidth = ruler.WidthOf({&fill, 1});
    if (fillWidth <= 0)
        return;

    std::string& text = *field->text;
    const int room = field->width - ruler.WidthOf(text);
    const int count = room / fillWidth - (room < 0);
    if (count < 0) {
        const size_t start = text.front() == '$';
        const size_t run = std::min(text.find_first_not_of(fill, start), text.size()) - start;
        text.erase(start, std::min<size_t>(run, -count));
    } else if (count > 0) {
        // Fill behind a leading digit would change the amount.
        const bool startsAmount = IsDigit(text.front()) || text.front() == '.';
        text.insert(startsAmount ? 0 : 1, count + 1, fill);
    }
}
