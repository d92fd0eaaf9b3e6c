// The editor of one custom field's definition: the panel of its description, type and flags, and one panel
// of options for each type, of which the chosen type's shows.

#include "base/values.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "recmaint/detail/custom_window.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kn::recmaint {

namespace {

// HandleEditor tells the buttons apart by number, so this one must differ from those of Ok, Cancel
// and Help.
constexpr short kEraseLast = 12;
constexpr short kChangeHelp = 9086;

struct Panel {
    short type;
    const char* name;
};
// The type is also the index into optionWindows. Yes/No has no options and is absent here, so its
// handle stays 0 and the code must cope with no panel being shown.
constexpr std::array kOptionPanels{
    Panel{FieldType::Alpha, "UDOPTA"}, Panel{FieldType::Numeric, "UDOPTN"},
    Panel{FieldType::Date, "UDOPTD"},  Panel{FieldType::Time, "UDOPTT"},
    Panel{FieldType::Phone, "UDOPTP"}, Panel{FieldType::SocialSecurity, "UDOPTS"},
    Panel{FieldType::Combo, "UDOPTO"}};
// The order is that of the list on the main panel, not of the type values: Choice is list value 8,
// which TypeOfListValue turns into FieldType::Combo.
constexpr const char* kTypeNames[] = {"Alpha", "Numeric", "Yes/No",          "Date",
                                      "Time",  "Phone",   "Social Security", "Choice"};

// Field numbers of the panels.
struct Main {
    // Flag2 counts while Flag1 is checked; EditorOk stores the two as bits 1 and 2 of the option
    // flags.
    enum : short { Description = 1, Type = 2, Flag1 = 3, Flag2 = 4 };
};
struct Alpha {
    // Length here and Digits in the numeric panel must both stay field 1, since EditorKey checks
    // field 1 of either panel for a missing length.
    enum : short { Length = 1, Required = 2, Capitals = 3, Option = 4, Justify = 5 };
};
struct Numeric {
    enum : short {
        Digits = 1,
        Required = 2,
        Signed = 3,
        Option4 = 4,
        Option5 = 5,
        Commas = 6,
        NoZero = 7,
        Blank = 8,
        Decimals = 9
    };
};
struct Choice {
    // Item is the entry line and Items the list that AppendItem fills from it.
    enum : short { Item = 1, Items = 2 };
};

// For a list or a group of radio buttons the number is the position of the chosen item, counted
// from 1.
short Number(short window, short field)
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    return static_cast<short>(value.num);
}

// No value is fetched; the return value of xw_get_field alone tells whether the box is checked.
bool Checked(short window, short field)
{
    return xw_get_field(window, field, nullptr) != 0;
}

std::string Text(short window, short field)
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    // The text can come back by pointer or in the alpha buffer, and the pointer wins when it is
    // set. Trimming makes an entry of spaces count as empty in the checks for required text.
    return std::string(Trim(value.text ? value.text : value.alpha, " "));
}

void PutNumber(short window, short field, double number)
{
    x_value_def value{};
    value.num = number;
    xw_put_field(window, field, &value);
}

void PutCheck(short window, short field, bool checked)
{
    x_value_def value{};
    value.yes_no = checked;
    value.num = checked;
    xw_put_field(window, field, &value);
}

void PutText(short window, short field, std::string_view text)
{
    x_value_def value{};
    CopyText(value.alpha, text);
    xw_put_field(window, field, &value);
}

// The widest value of a type in a width, as printouts show it.
std::string Sample(short type, short width, bool fourDigitYear = false, bool monthYear = false,
                   bool longHours = false)
{
    xp_field_def field{.type = type,
                       .width = width,
                       .month_year = monthYear,
                       .four_digit_year = fourDigitYear,
                       .long_hours = longHours,
                       .sample = 1};
    // The value stays empty; it is there to receive the text that the sample setting produces.
    x_value_def value{};
    xe_edit_field(&field, &value);
    return std::string(Trim(value.alpha, " "));
}

// The focus moves before the message appears, so the user is already on the field to correct when
// it goes away.
void Refuse(short window, short field, short kind, const std::string& text)
{
    xw_set_active_window(window);
    xw_set_active_field(window, field);
    xw_wr_message(window, kind, text.c_str());
}

} // namespace

// List values start at 1 and types at 0, so 4, Date, is type 3; 8 is the exception. A value of 0
// gives -1, for which ShowOption shows no panel.
short TypeOfListValue(short value)
{
    return value == 8 ? short{FieldType::Combo} : static_cast<short>(value - 1);
}

// This must stay the exact inverse of TypeOfListValue, or a stored field would open with another
// type shown in the list.
short ListValueOfType(short type)
{
    return type == FieldType::Combo ? short{8} : static_cast<short>(type + 1);
}

// A change opens just the panel of the field's own type, since the type is fixed by then. A new
// field gets all the panels, of which SetUpEditor leaves one showing.
void CustomFieldWindow::OpenEditor(bool change)
{
    changeMode = change;
    itemsEdited = false;
    earlierItems.clear();
    if (change) {
        editing = FieldDef(eventField);
        // The window counts its fields from 1 and the file does not: with First() at 15,
        // eventField 2 is field 16.
        const short field = static_cast<short>(First() + eventField - 1);
        // The type test in the loop condition keeps other types from reading items. The texts kept
        // here tell EditorOk how many items there must be at least, and ChangeDefinition which of
        // them changed.
        for (short item = 1; editing.type == FieldType::Combo && item <= editing.items; ++item) {
            char text[kItemTextSize]{};
            xio_get_item_alpha(file, field, item, nullptr, text);
            earlierItems.emplace_back(text);
        }
    } else
        editing = xio_fld_def{};
    const short screens = xw_open_screen_file("KN");
    editorWindow = xw_display_panel(screens, "SETUP", "UDFIELD", owner, Message, this);
    // A handle of 0 means the panel is not open, which the set-up, TimeTexts and CloseEditor all
    // test, so the array is cleared before panels are opened.
    std::fill(std::begin(optionWindows), std::end(optionWindows), short{0});
    for (const Panel& panel : kOptionPanels) {
        if (change && panel.type != editing.type)
            continue;
        xw_set_active_window(editorWindow);
        const short options = xw_display_panel(screens, "SETUP", panel.name, owner, Message, this);
        optionWindows[panel.type] = options;
        xw_allow_exit(options, 1);
    }
    xw_cls_screen_file(screens);
    SetUpEditor();
}

// Texts and lists common to both modes come first, then the stored values or the defaults of a new
// field. The panels are written at the end, when their contents are in place.
void CustomFieldWindow::SetUpEditor()
{
    const short main = editorWindow;
    xw_allow_exit(main, 1);
    for (short value = 1; value <= 8; ++value)
        xw_ins_combo(main, Main::Type, value, kTypeNames[value - 1]);
    // In change mode at most one of these handles is not 0, so each block runs just for a panel
    // that is open.
    if (short w = optionWindows[FieldType::Numeric])
        xw_chg_checkbox_alpha(w, Numeric::Blank, "Leave blank if zero");
    if (short w = optionWindows[FieldType::Date]) {
        // The order is the one in which EditorOk reads the choice back: width 8, width 10 with a
        // four-digit year, width 5, and width 5 as month and year.
        const std::string samples[] = {Sample(FieldType::Date, 8), Sample(FieldType::Date, 10, true),
                                       Sample(FieldType::Date, 5), Sample(FieldType::Date, 5, false, true)};
        for (short item = 1; item <= 4; ++item)
            xw_chg_radio_alpha(w, 2, item, samples[item - 1].c_str());
    }
    if (short w = optionWindows[FieldType::Phone]) {
        const short widths[] = {8, 12, 13};
        for (short item = 1; item <= 3; ++item)
            xw_chg_radio_alpha(w, 2, item, Sample(FieldType::Phone, widths[item - 1]).c_str());
    }
    // Field 4 applies to elapsed times alone, so it starts disabled and is enabled when that
    // choice is found or made.
    if (short w = optionWindows[FieldType::Time])
        xw_disable_fields(w, 4, 4);
    if (short w = optionWindows[FieldType::Combo]) {
        xw_draw_button(w, kEraseLast, 7, 96, 3, 24, "~Erase last", 0);
        // The list is still empty here; stored items below or the first item typed enable the
        // button.
        xw_disable_button(w, kEraseLast);
    }

    if (changeMode) {
        xw_chg_title(main, "Change Field", "");
        xw_wind_def definition{};
        xw_get_window_def(main, &definition);
        definition.help_id = kChangeHelp;
        // The whole window definition is written back to change its help, and Keep leaves the
        // panel where it is.
        definition.vertical_placement = definition.horizontal_placement = Placement::Keep;
        xw_chg_window(main, &definition);
        const xio_fld_def& d = editing;
        PutText(main, Main::Description, TextOf(d.description));
        PutNumber(main, Main::Type, ListValueOfType(d.type));
        // The type of an existing field cannot be changed, and EditorOk takes it from editing
        // rather than from this list.
        xw_disable_fields(main, Main::Type, Main::Type);
        // Flags of 3 check both boxes and 1 checks the first; a second bit without the first shows
        // neither.
        const short flags = mark::OptionFlags(d);
        PutCheck(main, Main::Flag1, flags & 1);
        PutCheck(main, Main::Flag2, (flags & 1) && (flags & 2));
        if (!(flags & 1))
            xw_disable_fields(main, Main::Flag2, Main::Flag2);
        const short w = optionWindows[d.type];
        const bool required = mark::Required(d) != 0;
        switch (d.type) {
        case FieldType::Alpha:
            // The length of a stored field is shown but locked, which is why EditorKey enters this
            // panel at field 2 in change mode.
            xw_disable_fields(w, Alpha::Length, Alpha::Length);
            PutNumber(w, Alpha::Length, d.length);
            PutCheck(w, Alpha::Required, required);
            PutCheck(w, Alpha::Capitals, d.capitals);
            PutCheck(w, Alpha::Option, mark::NameFormat(d));
            // The stored value counts from 0 and the radio buttons from 1; EditorOk takes the 1
            // off again.
            PutNumber(w, Alpha::Justify, d.right_justify + 1);
            break;
        case FieldType::Numeric:
            xw_disable_fields(w, Numeric::Digits, Numeric::Digits);
            PutNumber(w, Numeric::Digits, d.length);
            PutCheck(w, Numeric::Required, required);
            PutCheck(w, Numeric::Signed, d.is_signed);
            // The same limit on signs holds here as in HandleEditor when the number of digits is
            // typed.
            if (d.length <= 2)
                xw_disable_fields(w, Numeric::Signed, Numeric::Signed);
            PutCheck(w, Numeric::Option4, d.numeric_flags[0]);
            PutCheck(w, Numeric::Option5, d.numeric_flags[3]);
            PutCheck(w, Numeric::Commas, mark::Commas(d));
            PutCheck(w, Numeric::NoZero, mark::NoZero(d));
            // The box asks for the opposite of the mark, so it is negated here and once more in
            // EditorOk.
            PutCheck(w, Numeric::Blank, !mark::ShowZero(d));
            PutNumber(w, Numeric::Decimals, d.decimals);
            break;
        case FieldType::Date:
            PutCheck(w, 1, required);
            // Widths 8 and 10 each stand for one format. The other two share width 5, and
            // month_year tells them apart: 4 when it is set, 3 otherwise.
            PutNumber(w, 2, d.display_length == 8 ? 1 : d.display_length == 10 ? 2 : d.month_year ? 4 : 3);
            break;
        case FieldType::Time:
            PutCheck(w, 1, required);
            PutNumber(w, 2, d.display_length == 8 ? 2 : 1);
            PutNumber(w, 3, d.elapsed + 1);
            PutCheck(w, 4, d.elapsed && mark::TimeOption(d));
            if (d.elapsed)
                xw_enable_fields(w, 4, 4);
            break;
        case FieldType::Phone:
            PutCheck(w, 1, required);
            PutNumber(w, 2, d.display_length == 8 ? 1 : d.display_length == 12 ? 2 : 3);
            break;
        case FieldType::SocialSecurity: PutCheck(w, 1, required); break;
        case FieldType::Combo: {
            // The position in the list is the item number in the file, so the stored order has to
            // be kept.
            for (const std::string& item : earlierItems) {
                const xw_list_def entry{.text = item.c_str()};
                xw_ins_list(w, Choice::Items, static_cast<short>(xw_num_list_items(w, Choice::Items) + 1),
                            &entry, 1);
            }
            if (!earlierItems.empty()) {
                xw_enable_button(w, kEraseLast);
                // Scrolling to the last item brings into view the end of the list, where items are
                // added and erased.
                xw_set_list_top(w, Choice::Items, static_cast<short>(earlierItems.size()));
            }
            break;
        }
        default: break;
        }
        optionWindow = w;
    } else {
        // A new field starts as Alpha. The other panels are hidden, not closed, so entries made in
        // one are still there if the user comes back to that type.
        PutNumber(main, Main::Type, ListValueOfType(FieldType::Alpha));
        xw_disable_fields(main, Main::Flag2, Main::Flag2);
        for (const Panel& panel : kOptionPanels)
            if (panel.type != FieldType::Alpha)
                xw_hide_window(optionWindows[panel.type]);
        optionWindow = optionWindows[FieldType::Alpha];
    }
    // This has to follow the filling of the panels, because it reads the elapsed choice from the
    // time panel.
    TimeTexts();
    for (const Panel& panel : kOptionPanels)
        if (optionWindows[panel.type])
            xw_wr_panel(optionWindows[panel.type]);
    xw_wr_panel(main);
    xw_set_active_window(main);
    xw_set_active_field(main, Main::Description);
}

// The two width samples depend on whether the time is elapsed, so this runs at set-up and again on
// each change in the time panel. Without an open time panel it does nothing.
void CustomFieldWindow::TimeTexts()
{
    const short w = optionWindows[FieldType::Time];
    if (w == 0)
        return;
    const bool elapsed = Number(w, 3) == 2;
    xw_chg_radio_alpha(w, 2, 1, Sample(FieldType::Time, 5, false, false, elapsed).c_str());
    xw_chg_radio_alpha(w, 2, 2, Sample(FieldType::Time, 8, false, false, elapsed).c_str());
    if (elapsed)
        xw_enable_fields(w, 4, 4);
    else {
        // The box is cleared before it is disabled, so that no check stays behind in a field the
        // user cannot reach.
        PutCheck(w, 4, false);
        xw_disable_fields(w, 4, 4);
    }
    xw_wr_panel(w);
}

void CustomFieldWindow::ShowOption(short type)
{
    if (optionWindow != 0)
        xw_hide_window(optionWindow);
    // The range test guards the index, as a type can be -1 when nothing is chosen. The handle is 0
    // for a type without a panel, and the users of optionWindow test for that.
    optionWindow = type >= 0 && type < 10 ? optionWindows[type] : short{0};
    if (optionWindow != 0)
        xw_show_window(optionWindow);
    // The type is chosen on the main panel, so the focus goes back there after the swap.
    xw_set_active_window(editorWindow);
}

// The order of the list becomes the item numbers in the files. The result is empty when the Choice
// panel is not open.
std::vector<std::string> CustomFieldWindow::ListedItems() const
{
    std::vector<std::string> items;
    const short w = optionWindows[FieldType::Combo];
    for (short item = 1; w != 0 && item <= xw_num_list_items(w, Choice::Items); ++item) {
        xw_list_def entry{};
        xw_get_list_def(w, Choice::Items, item, &entry);
        items.emplace_back(entry.text ? entry.text : "");
    }
    return items;
}

// Appends the typed item; false when it is already there.
bool CustomFieldWindow::AppendItem()
{
    const short w = optionWindows[FieldType::Combo];
    const std::string text = Text(w, Choice::Item);
    // An empty entry line is a success with nothing added, so EditorOk can call this to take in an
    // item still being typed.
    if (text.empty())
        return true;
    for (short item = 1; item <= xw_num_list_items(w, Choice::Items); ++item) {
        xw_list_def entry{};
        xw_get_list_def(w, Choice::Items, item, &entry);
        // The comparison is exact, unlike that of descriptions: "Red" and "red" are two items.
        if (entry.text && text == entry.text) {
            Refuse(w, Choice::Item, MessageKind::Warning, "Duplicate item.");
            return false;
        }
    }
    const xw_list_def entry{.text = text.c_str()};
    const short count = static_cast<short>(xw_num_list_items(w, Choice::Items) + 1);
    xw_ins_list(w, Choice::Items, count, &entry, 1);
    // EditorOk and the question on closing look at this flag besides xw_panel_changed, so an edit
    // of the list counts as a change.
    itemsEdited = true;
    PutText(w, Choice::Item, "");
    xw_wr_fields(w, Choice::Item, Choice::Items);
    xw_enable_button(w, kEraseLast);
    xw_set_list_top(w, Choice::Items, count);
    return true;
}

// Items leave from the end alone, so those that remain keep their numbers. In change mode the list
// may drop below the stored count for a while, as when the last two are erased and typed anew;
// EditorOk checks the count on saving.
void CustomFieldWindow::EraseLast()
{
    const short w = optionWindows[FieldType::Combo];
    const short count = xw_num_list_items(w, Choice::Items);
    if (count > 0) {
        xw_del_list(w, Choice::Items, count);
        itemsEdited = true;
    }
    // The count is from before the deletion, so 1 means that the list is now empty. Otherwise
    // count - 1 is the new last item.
    if (count <= 1)
        xw_disable_button(w, kEraseLast);
    else
        xw_set_list_top(w, Choice::Items, static_cast<short>(count - 1));
    xw_wr_fields(w, Choice::Items, Choice::Items);
    xw_set_active_window(w);
    xw_set_active_field(w, Choice::Item);
}

// The checks all come before the first write. True means the editor has closed; false leaves it
// open with the entries still in it, for a failed check as well as a failed write.
bool CustomFieldWindow::EditorOk()
{
    const short main = editorWindow;
    const short w = optionWindow;
    // A change in which nothing was edited closes without touching the files. The list of items
    // needs its own flag in this test.
    if (changeMode && !itemsEdited && !xw_panel_changed(main) && (w == 0 || !xw_panel_changed(w))) {
        CloseEditor();
        return true;
    }
    short bad = 0, position = 0;
    // Each panel's own field checks run first, the main panel before the options; bad receives the
    // field to return to.
    for (const short panel : {main, w})
        if (panel != 0 && !xw_edit_panel(panel, &bad, &position)) {
            xw_set_active_window(panel);
            xw_set_active_field(panel, bad);
            return false;
        }

    const std::string description = Text(main, Main::Description);
    const short type = changeMode ? editing.type : TypeOfListValue(Number(main, Main::Type));
    // For a new field self is 0, so DuplicateDescription compares with every field it visits.
    const short self = changeMode ? static_cast<short>(First() + eventField - 1) : short{0};
    if (description.empty())
        return Refuse(main, Main::Description, MessageKind::StatusLine, "Required entry"), false;
    if (custom::DuplicateDescription(file, recordType, description, self))
        return Refuse(main, Main::Description, MessageKind::Warning, "Duplicate field description."), false;
    std::vector<std::string> items;
    if (type == FieldType::Alpha) {
        const short length = Number(w, Alpha::Length);
        if (length <= 0)
            return Refuse(w, Alpha::Length, MessageKind::StatusLine, "Required entry"), false;
        // The data file takes no longer text in one field.
        if (length > custom::kMaxAlphaLength)
            return Refuse(w, Alpha::Length, MessageKind::Warning,
                          Format("Length cannot exceed %hd.", custom::kMaxAlphaLength)),
                   false;
    } else if (type == FieldType::Numeric) {
        const short digits = Number(w, Numeric::Digits);
        if (digits <= 0)
            return Refuse(w, Numeric::Digits, MessageKind::StatusLine, "Required entry"), false;
        if (digits > custom::kMaxDigits)
            return Refuse(w, Numeric::Digits, MessageKind::Warning,
                          Format("Number of digits cannot exceed %hd.", custom::kMaxDigits)),
                   false;
        // The digits include the decimals: four digits with four decimals pass, and a fifth
        // decimal is refused.
        if (Number(w, Numeric::Decimals) > digits)
            return Refuse(w, Numeric::Decimals, MessageKind::Warning, "Decimal places cannot exceed length."),
                   false;
    } else if (type == FieldType::Combo) {
        // An item typed but not yet entered is taken in first. If it is a duplicate, AppendItem
        // has already shown why, and the save stops.
        if (!AppendItem())
            return false;
        items = ListedItems();
        if (items.empty())
            return Refuse(w, Choice::Item, MessageKind::Warning, "No items defined."), false;
        if (std::ssize(items) > custom::kMaxItems)
            return Refuse(w, Choice::Item, MessageKind::Warning,
                          Format("Cannot define more than %d items.", int{custom::kMaxItems})),
                   false;
        // A stored list may grow or have its items reworded, but ChangeDefinition has no step that
        // removes one, so a shorter list is refused.
        if (changeMode && items.size() < earlierItems.size())
            return Refuse(w, Choice::Item, MessageKind::Warning,
                          Format("Cannot decrease number of items.\r\rMust define at least %d items.",
                                 static_cast<int>(earlierItems.size()))),
                   false;
    }

    // Starting from editing keeps what the panels do not show as it was stored. For a new field
    // editing is all zero.
    xio_fld_def d = editing;
    CopyText(d.description, description);
    d.type = type;
    // The second flag counts just with the first, so the result is 0, 1 or 3.
    mark::OptionFlags(d) =
        static_cast<short>(Checked(main, Main::Flag1) ? 1 | (Checked(main, Main::Flag2) ? 2 : 0) : 0);
    if (!changeMode)
        d.length = 0;
    switch (type) {
    case FieldType::Alpha:
        d.length = Number(w, Alpha::Length);
        mark::Required(d) = Checked(w, Alpha::Required);
        d.capitals = Checked(w, Alpha::Capitals);
        mark::NameFormat(d) = Checked(w, Alpha::Option);
        // With no button chosen the number is 0, which max turns into the first choice; the stored
        // values start at 0.
        d.right_justify = static_cast<short>(std::max<short>(Number(w, Alpha::Justify), 1) - 1);
        // A long text is shown in at most kMaxShownAlpha places, while its length stays as
        // entered.
        d.display_length = std::min(d.length, custom::kMaxShownAlpha);
        break;
    case FieldType::Numeric:
        d.length = Number(w, Numeric::Digits);
        mark::Required(d) = Checked(w, Numeric::Required);
        // The length must be set before this line, as the sign depends on it.
        d.is_signed = d.length > 2 && Checked(w, Numeric::Signed);
        d.numeric_flags[0] = Checked(w, Numeric::Option4);
        d.numeric_flags[3] = Checked(w, Numeric::Option5);
        mark::Commas(d) = Checked(w, Numeric::Commas);
        mark::NoZero(d) = Checked(w, Numeric::NoZero);
        mark::ShowZero(d) = !Checked(w, Numeric::Blank);
        d.decimals = Number(w, Numeric::Decimals);
        // This comes last because it uses the length, decimals, commas and sign set above. Six
        // digits with two decimals and commas, unsigned, give 6 + 1 + 1 = 8, as in 1,234.56.
        d.display_length = custom::NumericWidth(d.length, d.decimals, mark::Commas(d), d.is_signed);
        break;
    case FieldType::YesNo: d.display_length = 1; break;
    case FieldType::Date: {
        mark::Required(d) = Checked(w, 1);
        const short format = Number(w, 2);
        // These widths and month_year are what SetUpEditor reads back to find the format again.
        d.display_length = format == 1 ? 8 : format == 2 ? 10 : 5;
        d.month_year = format == 4;
        break;
    }
    case FieldType::Time:
        mark::Required(d) = Checked(w, 1);
        d.display_length = Number(w, 2) == 2 ? 8 : 5;
        d.elapsed = Number(w, 3) == 2;
        // The option is stored for elapsed times alone, the same rule that TimeTexts applies to
        // its box.
        mark::TimeOption(d) = d.elapsed && Checked(w, 4);
        break;
    case FieldType::Phone: {
        mark::Required(d) = Checked(w, 1);
        const short format = Number(w, 2);
        d.display_length = format == 1 ? 8 : format == 2 ? 12 : 15;
        break;
    }
    case FieldType::SocialSecurity:
        mark::Required(d) = Checked(w, 1);
        d.display_length = 11;
        break;
    case FieldType::Combo: {
        // The longest item sets the width, so "Red" and "Green" give 5; starting at 1 keeps the
        // width above 0. A new width makes ChangeDefinition write the field itself again.
        size_t longest = 1;
        for (const std::string& item : items)
            longest = std::max(longest, item.size());
        d.display_length = static_cast<short>(longest);
        d.items = static_cast<short>(items.size());
        // A new choice gets 1 as its initial value; a changed one keeps what is stored.
        if (!changeMode)
            d.initial = 1;
        break;
    }
    default: break;
    }

    xw_start_wait("");
    bool done = false;
    if (changeMode) {
        done = custom::ChangeDefinition(target, self, d, items, earlierItems);
        xw_stop_wait();
        // A change that only the data file refused is in the dictionary, as such an add is.
        definitionsChanged = definitionsChanged || done || target.awaitsUpgrade;
        if (done) {
            CloseEditor();
            // CloseEditor does not clear editing, so ChangeField still receives the definition
            // from before the edit, along with the new items.
            ChangeField(eventField, editing, items);
        }
        return done;
    }
    const short added = custom::AddDefinition(target, d, items);
    xw_stop_wait();
    // A negative number is a field that reached the dictionary although a later step failed. It
    // joins the window like any other, but the editor closes for a positive number alone.
    if (added != 0) {
        definitionsChanged = true;
        ReloadType();
        InsertField(Count(), static_cast<short>(visible + 1));
        UpdateScrollBar();
    }
    if (added > 0) {
        CloseEditor();
        SetDefinitionButtons();
        xw_wr_panel(window);
        ActivateField(Count());
    }
    return added > 0;
}

// Each handle is set to 0 before its window is closed, so code that runs during the closing does
// not find a window on its way out. Calling this with no editor open closes nothing.
void CustomFieldWindow::CloseEditor()
{
    const short main = editorWindow;
    editorWindow = 0;
    for (short& w : optionWindows)
        if (w != 0)
            xw_cls_window(std::exchange(w, short{0}));
    optionWindow = 0;
    if (main != 0)
        xw_cls_window(main);
    if (window != 0)
        xw_set_active_window(window);
}

// A result of 0 means the message was dealt with here, and 1 lets normal handling go on. For a
// changed field a1 is its number; for keys and buttons a3 says which.
short CustomFieldWindow::HandleEditor(short from, short message, short a1, short a3, short)
{
    const short main = editorWindow;
    const short items = optionWindows[FieldType::Combo];
    switch (message) {
    case WindowMessage::Closing: return 1;
    case WindowMessage::FieldChanged:
        if (from == main && a1 == Main::Type)
            ShowOption(TypeOfListValue(Number(main, Main::Type)));
        else if (from == main && a1 == Main::Flag1) {
            if (Checked(main, Main::Flag1))
                xw_enable_fields(main, Main::Flag2, Main::Flag2);
            else {
                // Flag2 is cleared as well as disabled, since it has no meaning without Flag1 and
                // would otherwise still look checked.
                PutCheck(main, Main::Flag2, false);
                xw_wr_fields(main, Main::Flag2, Main::Flag2);
                xw_disable_fields(main, Main::Flag2, Main::Flag2);
            }
        } else if (from == optionWindows[FieldType::Time])
            TimeTexts();
        else if (from == optionWindows[FieldType::Numeric] && a1 == Numeric::Digits) {
            // One or two digits leave no room for a sign.
            if (Number(from, Numeric::Digits) > 2)
                xw_enable_fields(from, Numeric::Signed, Numeric::Signed);
            else {
                PutCheck(from, Numeric::Signed, false);
                xw_wr_fields(from, Numeric::Signed, Numeric::Signed);
                xw_disable_fields(from, Numeric::Signed, Numeric::Signed);
            }
        }
        return 1;
    // EditorKey gives true for a key it dealt with, the reverse of what is returned here.
    case InputEvent::Key: return !EditorKey(from, xw_active_field(from), a3);
    case InputEvent::Button:
        if (a3 == ButtonId::Ok)
            EditorOk();
        else if (a3 == ButtonId::Cancel)
            CloseEditor();
        else if (a3 == kEraseLast && from == items)
            EraseLast();
        // Help is passed on for normal handling; the other buttons end here.
        return a3 == ButtonId::Help;
    case InputEvent::Close: {
        // The question is asked just when something was edited. Cancel, or Yes followed by a
        // failed check, leaves the editor open; the result is 0 in each case, because CloseEditor
        // does the closing.
        const bool changed =
            itemsEdited || xw_panel_changed(main) || (optionWindow != 0 && xw_panel_changed(optionWindow));
        if (!changed)
            return CloseEditor(), 0;
        const short answer = xw_wr_message(0, MessageKind::YesNoCancel,
                                           changeMode ? "Do you want to save changes to this Custom Field?"
                                                      : "Do you want to save this Custom Field?");
        if (answer == Answer::Yes)
            EditorOk();
        else if (answer == Answer::No)
            CloseEditor();
        return 0;
    }
    default: return 1;
    }
}

// Moving between the main panel and the options of the chosen type. True when the key was dealt with.
bool CustomFieldWindow::EditorKey(short from, short field, short key)
{
    const short main = editorWindow;
    const short w = optionWindow;
    const short items = optionWindows[FieldType::Combo];
    const bool forward = key == KeyCode::Tab || key == KeyCode::Enter;
    // This is the last field the keys should stop at, not the highest number. Date and phone
    // panels end at their radio buttons, a time panel at 4 for elapsed times and else at 3, and a
    // Choice panel at the entry line, before the list.
    const auto lastOf = [&](short panel) -> short {
        if (panel == optionWindows[FieldType::Date] || panel == optionWindows[FieldType::Phone])
            return 2;
        if (panel == optionWindows[FieldType::Time])
            return xw_get_field(panel, 3, nullptr) == 2 ? short{4} : short{3};
        if (panel == optionWindows[FieldType::Combo])
            return 1;
        return xw_num_fields(panel);
    };
    // The result is true so that a move can be returned directly as a key dealt with.
    const auto go = [](short panel, short target) {
        xw_set_active_window(panel);
        xw_set_active_field(panel, target);
        return true;
    };
    if (from == main) {
        if (field == Main::Description && forward && Text(main, Main::Description).empty())
            return xw_wr_message(main, MessageKind::StatusLine, "Required entry"), true;
        // Flag2 is disabled while Flag1 is unchecked, so Flag1 is then the last field of the
        // panel.
        const bool leavesMain =
            forward && (field == Main::Flag2 || (field == Main::Flag1 && !Checked(main, Main::Flag1)));
        if (leavesMain && w != 0) {
            // The length or number of digits, field 1, is locked in change mode, so the options
            // are entered at field 2.
            const bool firstDisabled =
                changeMode && (editing.type == FieldType::Alpha || editing.type == FieldType::Numeric);
            return go(w, firstDisabled ? short{2} : short{1});
        }
        // Without options of its type, the moves stay in this panel.
        if (leavesMain)
            return go(main, Main::Description);
        // Going back from the first field wraps to the end of the options or, without a panel, to
        // the last enabled flag.
        if (key == KeyCode::ShiftTab && field == Main::Description)
            return go(w != 0 ? w : main, w != 0                       ? lastOf(w)
                                         : Checked(main, Main::Flag1) ? short{Main::Flag2}
                                                                      : short{Main::Flag1});
        const bool onFlags = field == Main::Flag1 || field == Main::Flag2;
        if (onFlags && key == KeyCode::End && w != 0)
            return go(w, lastOf(w));
        if (onFlags && key == KeyCode::CtrlTab && w != 0)
            return go(w, 1);
        if (key == KeyCode::Home && field == Main::Description)
            return xw_beep(), true;
        return false;
    }
    if (from == items && field == Choice::Item &&
        (forward || key == KeyCode::End || key == KeyCode::CtrlTab)) {
        // With text in the entry line the key adds the item instead of moving, so several can be
        // typed in a row. It counts as dealt with even when a duplicate is refused; an empty line
        // lets the key move on below.
        if (!Text(items, Choice::Item).empty())
            return AppendItem(), true;
    }
    // The keys that move on are held at field 1 until it has a length, while Home and Shift+Tab
    // still lead back to the main panel.
    const bool zeroLength =
        (from == optionWindows[FieldType::Alpha] || from == optionWindows[FieldType::Numeric]) &&
        field == 1 && Number(from, 1) <= 0 && (forward || key == KeyCode::End || key == KeyCode::CtrlTab);
    if (zeroLength)
        return xw_wr_message(from, MessageKind::StatusLine, "Required entry"), true;
    if (key == KeyCode::Home)
        return go(main, Main::Description);
    // This is the way back from the first option to the last enabled flag of the main panel.
    if (key == KeyCode::ShiftTab && field == 1)
        return go(main, Checked(main, Main::Flag1) ? short{Main::Flag2} : short{Main::Flag1});
    // Moving on from the last option returns to the description, so Tab and Enter circle through
    // both panels.
    if (forward && field == lastOf(from))
        return go(main, Main::Description);
    // This test stands before the next one, so that End on the last field beeps instead of moving
    // to where the focus already is.
    if ((key == KeyCode::End || key == KeyCode::CtrlTab) && field == lastOf(from))
        return xw_beep(), true;
    // In these two panels a field can follow the last stop: the list of items, or the option
    // disabled for times that are not elapsed. End is therefore steered here; elsewhere it is
    // passed on.
    if (key == KeyCode::End && (from == optionWindows[FieldType::Time] || from == items))
        return go(from, lastOf(from));
    return false;
}

} // namespace kn::recmaint
