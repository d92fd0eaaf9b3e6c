// "Change Field Description": renames one field of the maintenance program's data file, there and in the
// dictionary of its type.

#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "recmaint/detail/custom_definitions.h"
#include "recmaint/detail/custom_page.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/internal/dialog_window.h"
#include "screen/message_box.h"
#include "screen/window.h"

#include <algorithm>

namespace kn::recmaint {

namespace {

// Asks for a new description of one field in a small dialog and stores it in the open file, then
// in the dictionary of its type. ChangeFieldDescription repeats the question until the text is
// acceptable, unchanged or cancelled, with DuplicateInHeader checking header fields and the custom
// definitions checking the others. If the field is on screen, WriteFieldLabel then replaces its
// label, using LabelStart to find the old one among the characters shown.
constexpr short kHelp = 9530;
constexpr short kEntry = 1;
constexpr short kDescriptionLength = 25;

// Another field of a header with that description. Headers share no key layout with anything.
bool DuplicateInHeader(short file, short header, std::string_view description, short self)
{
    xio_head_def head{};
    xio_get_head_def(file, header, &head, kBrief);
    for (short field = head.first_field; field < head.first_field + head.field_count; ++field) {
        xio_fld_def definition{};
        xio_get_fld_def(file, field, &definition, kFull);
        // The field itself is passed over, so a change of capitals alone, "Name" to "NAME", is no
        // duplicate. Hidden fields are ignored only in a header marked for custom fields;
        // elsewhere their descriptions count too.
        if (field != self && !(mark::CustomFields(head) && definition.hidden) &&
            EqualNoCase(TextOf(definition.description), description))
            return true;
    }
    return false;
}

// Where the label that ends before `end` on the row starts: labels are kept apart by two blanks. `end` when
// the row holds none there.
int LabelStart(short window, short row, int end)
{
    std::string cells(static_cast<size_t>(end) + 1, '\0');
    xw_get_alpha(window, row, 1, static_cast<short>(end), cells.data());
    cells.resize(static_cast<size_t>(end));
    int last = end;
    while (last >= 1 && cells[last - 1] == ' ')
        --last;
    int start = last;
    // Columns count from 1 and cells from 0, so cells[start - 2] is the character left of start.
    // In "Name  Zip Code" the walk back from column 14 passes the single blank in "Zip Code" and
    // stops at 7, where two blanks precede. At column 2 one blank is enough.
    while (start > 1 && !(cells[start - 2] == ' ' && (start < 3 || cells[start - 3] == ' ')))
        --start;
    return last < 1 ? end : start;
}

} // namespace

void WriteFieldLabel(short window, short windowField, const std::string& text, short attribute)
{
    xw_field_def shown{};
    xw_get_field_def(window, windowField, &shown);
    // A checkbox carries its text itself, so no label beside it has to be cleared.
    if (shown.type == FieldType::YesNo && shown.width <= 1) {
        xw_chg_checkbox_alpha(window, windowField, text.c_str());
        return;
    }
    // One blank column stays between label and field: for a field at column 20 the label ends at
    // 18.
    const int end = shown.column - 2;
    if (end < 1)
        return;
    // The label drawn in the panel goes, so that no part of it stays beside the new one.
    xw_clr_part(window, shown.row, shown.row, static_cast<short>(LabelStart(window, shown.row, end)),
                static_cast<short>(end), 0);
    // The start is worked out so that the text ends at end: with end 18, "Zip Code" starts at 11.
    // A text longer than the space starts at column 1.
    xw_wr_string(window, shown.row, static_cast<short>(std::max<int>(end - std::ssize(text) + 1, 1)),
                 TextKind::Right, attribute, 0, text.c_str());
}

void ChangeFieldDescription(short file, const char* fileType, short field, short window, short windowField,
                            short maxLength)
{
    xio_fld_def definition{};
    xio_get_fld_def(file, field, &definition, kFull);
    const std::string before(TextOf(definition.description));

    xw_wind_def frame = DialogWindow(3, 30, kHelp, "Change Field Description");
    frame.tall_rows = 1;
    const short dialog = xw_open_window(&frame);
    xw_wr_string(dialog, 2, 1, TextKind::Left, 0, 0, "Description");
    // A limit of 0 or less means none: 15 stays 15, while 0 and 40 both give 25.
    const auto length = static_cast<short>(maxLength > 0 ? std::min<short>(maxLength, kDescriptionLength)
                                                         : kDescriptionLength);
    const xw_field_def entry{.type = FieldType::Alpha,
                             .row = 2,
                             .column = 13,
                             .width = 15,
                             .lines = 1,
                             .text_length = length,
                             .required = 1};
    xw_ins_field(dialog, kEntry, &entry);
    xw_draw_button(dialog, ButtonId::Cancel, 0, 0, 0, 30, "Cancel", 0);
    xw_draw_button(dialog, ButtonId::Ok, 0, 0, 0, 30, "~OK", 1);
    xw_highlight_button(dialog, ButtonId::Ok);
    x_value_def value{};
    CopyText(value.alpha, before);
    xw_put_field(dialog, kEntry, &value);
    xw_wr_panel(dialog);
    xw_set_active_window(dialog);
    xw_set_active_field(dialog, kEntry);

    std::string text;
    for (;;) {
        if (ReadButton() != ButtonId::Ok)
            break;
        x_value_def typed{};
        xw_get_field(dialog, kEntry, &typed);
        text = Trim(typed.alpha, " ");
        // OK on an unchanged text ends the dialog as Cancel does. An empty text after the loop
        // means that nothing is to be written.
        if (text == before) {
            text.clear();
            break;
        }
        const bool duplicate =
            text.empty() || (definition.owner_kind == OwnerKind::Header
                                 ? DuplicateInHeader(file, definition.owner, text, field)
                                 : custom::DuplicateDescription(file, definition.owner, text, field));
        if (!duplicate)
            break;
        xw_wr_message(dialog, text.empty() ? MessageKind::StatusLine : MessageKind::Warning,
                      text.empty() ? "Required entry" : "Duplicate field description.");
        xw_set_active_field(dialog, kEntry);
        // Without this, Cancel after a refused entry would leave the loop with the refused text
        // and store it.
        text.clear();
    }
    xw_cls_window(dialog);
    if (text.empty())
        return;

    // The file comes first: if it cannot be changed, the dictionary is left as it is.
    if (custom::ChangeDescription(file, field, text, "changed") != Status::Ok)
        return;
    xio_open_dict_def master{};
    CopyText(master.path, TextOrEmpty(fileType));
    master.read_only = 0;
    if (const short status = xio_open_dictionary(&master); status == Status::Ok) {
        // Looked up by owner and name, because the dictionary may number the field differently. A
        // dictionary without the field is left unchanged.
        if (const short same = xio_num(master.file, definition.owner_kind, definition.owner, definition.name))
            custom::ChangeDescription(master.file, same, text, "changed");
        xio_cls_file(master.file);
    } else
        custom::ReportWrite(0, status, "changed");
    if (window != 0 && windowField != 0)
        WriteFieldLabel(window, windowField, text, 0);
}

} // namespace kn::recmaint
