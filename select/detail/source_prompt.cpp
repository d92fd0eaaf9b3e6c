// The record-source prompt: which field of the primary record finds another group's record.
#include "base/values.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/window.h"
#include "select/detail/picker.h"

namespace kn::select {

namespace {

constexpr short kSourceHelp = 9860;

// Without the application's code in front, as "AB - Customers" has it.
std::string RecordName(const std::string& name)
{
    // The length test keeps the indexes in range and leaves a name that is nothing but a prefix
    // whole. The first character is not tested: "1B - Stock" gives "Stock".
    if (name.size() > 5 && IsUpper(name[1]) && std::string_view(name).substr(2, 3) == " - ")
        return name.substr(5);
    return name;
}

short Width(const std::string& text)
{
    return xw_string_length(0, text.c_str());
}

void Centre(short window, short row, short columns, const std::string& text)
{
    // Width is taken as two units to a column, so the left margin is a quarter of the difference:
    // a width of 20 in 30 columns gives (60 - 20) / 4 = 10, thus column 11. A text too wide starts
    // at column 1.
    const short column = static_cast<short>(std::max(1, 1 + (2 * columns - Width(text)) / 4));
    xw_wr_string(window, row, column, TextKind::Left, 0, 0, text.c_str());
}

} // namespace

// Offers the fields that FindingFields counts, and answers true when the panel is accepted with
// the list still open. linkedKeyField is changed only by a choice, so that the former one can be
// preselected.
bool SourcePrompt(PickerList& list, short number, short position)
{
    list.linkedGroup = list.linkedItem = 0;
    Group& primary = list.At(list.primaryGroup);
    Group& group = list.At(number);
    const short count = FindingFields(list, primary, group);
    if (group.keyFields.empty())
        return false;

    std::string sentence = "Select the " + RecordName(group.name) + " to use to find the " +
                           std::string(TrimLeft(ItemText(group, position), " ")) + ".";
    sentence = sentence.substr(0, 1) + ToLower(sentence.substr(1));
    // The split falls at the first blank after which the rest fits in half the width, so the
    // second line is as long as that allows. At one unit a character, "Select the order to use to
    // find the item." is 41 wide, half is 21, and the second line is "use to find the item." If no
    // rest fits, the sentence stays on one line.
    const short half = static_cast<short>((Width(sentence) + 1) / 2);
    size_t split = sentence.size();
    for (size_t at = sentence.find(' '); at != std::string::npos; at = sentence.find(' ', at + 1))
        if (Width(sentence.substr(at + 1)) <= half) {
            split = at;
            break;
        }
    const std::string first = sentence.substr(0, split);
    const std::string second = split < sentence.size() ? sentence.substr(split + 1) : std::string();

    const xle_window_def& layout = list.def.group_layout;
    const short columns = std::max<short>(static_cast<short>(layout.columns + 4),
                                          static_cast<short>((Width(second) + 1) / 2 + 12));
    // The list gets rows - 5 lines: 3 fields give 10 rows and 5 lines, while 20 fields stop at 15
    // rows and 10 lines.
    const short rows = std::min<short>(static_cast<short>(count + 7), 15);
    // Kept in a variable because the definition holds only a pointer to its text, which must last
    // until the window is opened.
    const std::string title = group.name + " Source";
    xw_wind_def definition{.rows = rows,
                           .columns = columns,
                           .button_rows = 1,
                           .relative_window = layout.relative_window,
                           .border = 1,
                           .caption = 1,
                           .popup = 1,
                           .help_id = kSourceHelp,
                           .title = title.c_str(),
                           .owner = list.def.owner};
    PlaceAsLaidOut(definition, layout);
    const short window = xw_open_window(&definition);
    // The list may be closed while the window opens, and the groups must not be used after that.
    if (list.closed) {
        xw_cls_window(window);
        return false;
    }
    Centre(window, 2, columns, first);
    Centre(window, 3, columns, second);
    Centre(window, 5, columns, primary.name);
    const short width = layout.columns;
    const short column = static_cast<short>(std::max(1, (columns - width) / 2 + 1));
    const short lines = static_cast<short>(rows - 5);
    const xw_field_def field{
        .type = FieldType::List, .row = 6, .column = column, .width = width, .lines = lines};
    xw_ins_field(window, kListField, &field);

    const PickerKeyField& wanted = group.keyFields.front();
    short chosenFirst = 0, selected = 0;
    for (size_t index = 0; index < primary.keyFields.size(); ++index) {
        const PickerKeyField& entry = primary.keyFields[index];
        if (entry.keyFormat != wanted.keyFormat)
            continue;
        short valid[kKeyPartFlags] = {};
        xk_valid_sections(entry.keyFormat, entry.section, valid);
        // The same test as in FindingFields, so that the rows shown agree with the count that
        // sized the window.
        if (entry.section != wanted.section &&
            !(wanted.section >= 0 && wanted.section < kKeyPartFlags && valid[wanted.section]))
            continue;
        const std::string text = ItemText(primary, entry.position);
        // The value is the index in primary.keyFields, not the row: fields that do not match are
        // skipped, so the two can differ.
        const xw_list_def item{.text = text.c_str(), .value = static_cast<intptr_t>(index)};
        const short at = xw_ins_list(window, kListField,
                                     static_cast<short>(xw_num_list_items(window, kListField) + 1), &item, 1);
        if (chosenFirst == 0)
            chosenFirst = at;
        if (entry.position == list.linkedKeyField)
            selected = at;
    }
    x_value_def value{};
    value.num = selected ? selected : chosenFirst;
    xw_put_field(window, kListField, &value);
    xw_draw_button(window, ButtonId::Cancel, 0, 0, 0, 15, "Cancel", 0);
    xw_draw_button(window, ButtonId::Ok, 0, 0, 0, 15, "~OK", 1);
    xw_set_active_window(window);
    if (list.closed) {
        xw_cls_window(window);
        return false;
    }

    xw_read_def read{};
    const bool chosen = xw_rd_panel(&read) != 0 && !list.closed;
    if (chosen) {
        const short item = xw_get_field(window, kListField, nullptr);
        xw_list_def entry{};
        if (item > 0) {
            xw_get_list_def(window, kListField, item, &entry);
            list.linkedKeyField = primary.keyFields.at(static_cast<size_t>(entry.value)).position;
            list.linkedGroup = number;
            list.linkedItem = position;
        }
    } else if (!list.closed) {
        // After a cancel, the loop in xle_rd_list goes on and starts its next pass at the list
        // field.
        list.continueReading = true;
        list.pendingStartField = kListField;
    }
    xw_cls_window(window);
    return chosen;
}

} // namespace kn::select
