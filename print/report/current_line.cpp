// Putting values and texts into the current line, by columns.

#include "print/report.h"

#include "base/values.h"
#include "print/fonts.h"
#include "print/report/detail/pages.h"

using namespace kn;
using namespace kn::print;

namespace {

// The colour code takes bits 4 to 6 of the print flags, so flags of 0x38 hold code 3 beside Bold.
constexpr int kColourCodeShift = 4;

// Each character from 'A' up to '`' picks its replacement by its distance from 'A': 'A' becomes
// '*', 'C' becomes '|'. Lower-case letters, digits and blanks stay. The length never changes, so
// columns counted before still hold.
std::string WithLinesDrawn(std::string_view given)
{
    constexpr std::string_view kLineDrawing = "*-|+++++++++=|=======^v<> ><==. ";
    std::string text(given);
    for (char& c : text)
        if (c >= 'A' && c < 'A' + std::ssize(kLineDrawing))
            c = kLineDrawing[c - 'A'];
    return text;
}

// A column without a sign position still shows a minus, behind the number: it is counted with the decimals
// as a sign position is, so that it stays inside the column. Zero decimals that are left out take the point
// with them, and such an amount, with nothing to align on, keeps its columns as any right-justified number.
void Align(xp_field_desc& placed, const xp_field_def& field, std::string_view text)
{
    if (field.type == FieldType::Numeric && field.decimals > 0 && !field.alternate_form &&
        text.find('.') != text.npos) {
        const bool trailingSign = (field.sign && !field.leading_minus) || text.ends_with('-');
        placed.format = FieldFormat::Decimal;
        // "12.34-" with two decimals counts three places behind the point, the third being the
        // sign.
        placed.decimals = static_cast<short>(field.decimals + trailingSign);
    } else if (field.right_justify) {
        placed.format = FieldFormat::Right;
    } else if (field.centre) {
        placed.format = FieldFormat::Centred;
    } else if (field.column == 0) {
        placed.format = FieldFormat::Follows;
    }
}

xp_field_desc InColumns(xp_job_def& job, std::string_view text, int column, int width, short flags)
{
    if (job.ToText())
        flags = 0;
    // Scaling has to be settled before the font is chosen and the factor read below.
    xp_settle_font_scaling(job);
    const short font =
        job.ToText() ? short{0} : xp_job_font(job, flags & (PrintFlag::Bold | PrintFlag::Underline));
    xp_field_desc field;
    xpf_fd_from_columns(job, &field, text, font, static_cast<short>(column), static_cast<short>(width),
                        (flags & PrintFlag::ColourCode) >> kColourCodeShift, job.scaling.Factor());
    return field;
}

void Place(xp_job_def& job, const xp_field_def& field, std::string_view text)
{
    if (job.column > kMaxColumns)
        return;
    // What would pass the last column is cut off: from column 349 of 350 only two characters
    // remain. The test above keeps this count at 1 or more.
    text = text.substr(0, kMaxColumns + 1 - job.column);
    const int length = static_cast<int>(text.size());
    job.columns = std::max(job.columns, static_cast<short>(job.column + length - 1));

    // Owns the translated characters, because text is only a view; it must live until the field is
    // inserted.
    std::string drawn;
    if (field.print_flags & PrintFlag::LineDrawing)
        text = drawn = WithLinesDrawn(text);
    xp_field_desc placed = InColumns(job, text, job.column - 1, length, field.print_flags);
    if (field.type == FieldType::Numeric)
        xpf_fd_fill(&placed, field.asterisk_fill ? '*' : field.zero_fill ? '0' : '\0', job);
    Align(placed, field, text);
    job.column += length;
    xpf_pl_insert_field(&job.lines.current.line, &placed);
}

// The answer is a view into the value, so the value must stay unchanged while the text is in use.
// A negative length gives an empty text.
std::string_view Render(xp_field_def& field, x_value_def& value)
{
    const short length = xe_edit_field(&field, &value);
    return TextOf(
        {length > kAlphaLength ? value.text : value.alpha, static_cast<size_t>(std::max<short>(length, 0))});
}

} // namespace

void xp_put_field(short number, xp_field_def* field, x_value_def* value)
{
    // Numbers and phone numbers are always edited right-justified. Align reads the flag too, so
    // the caller's setting comes back only after the field is placed.
    const short rightJustify = field->right_justify;
    if (field->type == FieldType::Numeric || field->type == FieldType::Phone)
        field->right_justify = 1;
    const std::string_view text = Render(*field, *value);
    if (number != 0) {
        const LockedJob job(number);
        if (job->Ok()) {
            // A positive column is absolute, 0 goes on where the last field ended, and a negative
            // one leaves a gap: -3 at column 10 gives 13.
            job->column = field->column > 0 ? field->column : job->column - field->column;
            Place(*job, *field, text);
        }
    }
    field->right_justify = rightJustify;
}

void xp_put_buffer(short number, const char* text, short spacing, short least_columns)
{
    const LockedJob job(number);
    if (!job->Ok())
        return;
    job->columns = std::max(job->columns, least_columns);
    // Clearing also resets the spacing, so the caller's spacing is set after it.
    ClearCurrentLine(*job);
    const xp_field_desc field = InColumns(*job, TextOrEmpty(text), 0, job->columns, 0);
    xpf_pl_insert_field(&job->lines.current.line, &field);
    job->lines.current.spacing = spacing;
}

void xp_set_char_spacing(short number, short spacing)
{
    const LockedJob job(number);
    if (job->Ok())
        job->lines.current.spacing = spacing;
}

void kn::print::ClearCurrentLine(xp_job_def& job)
{
    xpf_pl_clear(&job.lines.current.line);
    job.lines.current.spacing = Spacing::Normal;
    // A next field with column 0 therefore starts at the first column.
    job.column = 1;
}
