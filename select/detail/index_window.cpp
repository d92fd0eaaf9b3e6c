// The Index window, which lists the groups and switches between them, and the Add Records window, which
// offers the headers and record types of other data files that the loader found.
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/picker.h"

namespace kn::select {

namespace {

// Runs two popup windows over one PickerList. OpenIndex lists the groups and shows the chosen one;
// RunAdd lets the user pick sources, which Apply passes to the host's add_records. Calls to the
// host or the screen library can end the list, so the code often reads closed before it goes on.
// Both windows rest on the inList marks of the sources: MarkCovered sets them for groups present,
// the Add window for lines picked, and Discard or a refusal in Apply clears the picks.
constexpr short kIndexHelp = 9830;
constexpr short kAddHelp = 9840;
constexpr short kAddButton = 12;
constexpr short kButtonWidth = 15;
constexpr short kAvailable = 1;
constexpr short kChosen = 2;
constexpr short kAddListWidth = 26;
constexpr short kAddListLines = 8;
constexpr short kHeadingAttribute = 8192;

short ListHandle(short window)
{
    return static_cast<short>(reinterpret_cast<intptr_t>(xw_get_data(window)));
}

void* AsData(const PickerList& list)
{
    // The window keeps the handle as a number, not the address of the list, so a message that
    // arrives after the list has gone gets null from FindList instead of a stale pointer.
    return reinterpret_cast<void*>(static_cast<intptr_t>(list.handle));
}

void DrawOkCancel(short window)
{
    xw_draw_button(window, ButtonId::Cancel, 0, 0, 0, kButtonWidth, "Cancel", 0);
    xw_draw_button(window, ButtonId::Ok, 0, 0, 0, kButtonWidth, "~OK", 1);
}

// Gives the number of the chosen group, counted from 1, or 0 when no line is chosen. It comes from
// the entry's value because sort_groups can put the lines in another order than the groups.
short IndexChoice(const PickerList& list)
{
    const short chosen = xw_get_field(list.indexWindow, kListField, nullptr);
    if (chosen <= 0)
        return 0;
    xw_list_def entry{};
    xw_get_list_def(list.indexWindow, kListField, chosen, &entry);
    return static_cast<short>(entry.value);
}

// Records the new window before Tell, so that the host's answer to Selected already finds
// shownWindow up to date. A group already shown returns early and sends no second message.
void ShowInstead(PickerList& list, Group& group)
{
    if (list.shownWindow == group.window)
        return;
    if (list.shownWindow)
        xw_hide_window(list.shownWindow);
    xw_show_window(group.window);
    list.shownWindow = group.window;
    list.Tell(PickerMessage::Selected);
}

void AcceptIndex(PickerList& list)
{
    // The choice has to be read before CloseIndex takes the window away. Group numbers start at 1
    // and active at 0, so choosing group 3 stores 2; with no line chosen, active keeps its value.
    if (const short chosen = IndexChoice(list))
        list.active = static_cast<short>(chosen - 1);
    CloseIndex(list);
    xw_refresh();
    if (list.Tell(PickerMessage::MayChange, PickerChange::Activate) && !list.closed)
        ActivateGroup(list);
}

// Goes back to the active group when another line is chosen, then leaves by AcceptIndex, so that
// closing, refreshing and the MayChange question run as they do for OK. If that active group has
// no items, it beeps and the Index stays open.
void CancelIndex(PickerList& list)
{
    Group* active = list.Active();
    if (active && IndexChoice(list) != active->number) {
        Select(list, active->number, 0);
        if (ItemCount(*active) == 0) {
            xw_beep();
            return;
        }
        ShowInstead(list, *active);
        if (list.closed)
            return;
    }
    AcceptIndex(list);
}

short IndexMessage(short window, short message, short a1, short, short a3, short, short)
{
    PickerList* list = FindList(ListHandle(window));
    if (!list)
        return 1;
    Busy busy(*list);
    switch (message) {
    case WindowMessage::FieldChanged:
        if (a1 == kListField)
            if (const short chosen = IndexChoice(*list))
                ShowInstead(*list, list->At(chosen));
        break;
    case InputEvent::Key:
        if (a3 == KeyCode::Enter)
            AcceptIndex(*list);
        break;
    case InputEvent::Close: AcceptIndex(*list); break;
    case InputEvent::Button:
        if (a3 == ButtonId::Ok)
            AcceptIndex(*list);
        else if (a3 == ButtonId::Cancel)
            CancelIndex(*list);
        else if (a3 == kAddButton && list->Tell(PickerMessage::MayChange, PickerChange::Add) &&
                 !list->closed) {
            // Apply may close the Index and open it again, and OpenIndex selects the active group.
            // Making the chosen group active first keeps the user's place: with group 3 chosen and
            // active at 0, active becomes 2.
            if (const short chosen = IndexChoice(*list); chosen && chosen - 1 != list->active) {
                list->active = static_cast<short>(chosen - 1);
                list->shownWindow = list->At(chosen).window;
            }
            RunAdd(*list);
        }
        break;
    default: break;
    }
    return 1;
}

// The groups that the list has already mark what they cover among the sources.
void MarkCovered(PickerList& list)
{
    for (const auto& group : list.groups) {
        if (group->file == 0)
            continue;
        for (SourceApplication& application : list.applications) {
            if (!EqualNoCase(application.code, TextOf(group->application)))
                continue;
            application.inList = 1;
            xio_file_def file{};
            xio_get_def(group->file, &file);
            // Either the record ids agree, or the file type, kind and number all do. A recordId of
            // 0 is kept out of the first test, since two unset ids would otherwise count as a
            // match.
            for (SourceDictionary& dictionary : application.dictionaries)
                for (RecordSource& source : dictionary.sources)
                    if ((source.recordId != 0 && source.recordId == group->recordId) ||
                        (ToUpper(source.fileId[2]) == ToUpper(file.file_type) && source.kind == group->kind &&
                         source.number == group->subNumber)) {
                        source.inList = 1;
                        // Ends the search in this dictionary alone, so one group can mark a source
                        // in several dictionaries.
                        break;
                    }
        }
    }
}

bool HasOffer(const SourceApplication& application)
{
    for (const SourceDictionary& dictionary : application.dictionaries)
        for (const RecordSource& source : dictionary.sources)
            if (!source.inList)
                return true;
    return false;
}

// The choice must name a source: a heading has a negative one, which would index outside the
// vector. OnAvailableChanged tests for that first, and the chosen list holds copies of source
// lines alone.
RecordSource& SourceOf(PickerList& list, const AddChoice& choice)
{
    return list.applications[choice.application].dictionaries[choice.dictionary].sources[choice.source];
}

const AddChoice* ChoiceOf(PickerList& list, short window, short field, short item)
{
    xw_list_def entry{};
    xw_get_list_def(window, field, item, &entry);
    // Values count from 1. A value of 0 becomes the largest size_t, fails the range test and gives
    // null. The pointer leads into adding.choices, so it must not be used after CloseAdd.
    const auto index = static_cast<size_t>(entry.value - 1);
    return index < list.adding.choices.size() ? &list.adding.choices[index] : nullptr;
}

// Finds the copy by its value, which it shares with the available line, while its position depends
// on what was picked before it. The search stops after the deletion because the count no longer
// fits.
void DeleteChosenCopy(PickerList& list, intptr_t value)
{
    const short count = xw_num_list_items(list.addWindow, kChosen);
    for (short item = 1; item <= count; ++item) {
        xw_list_def entry{};
        xw_get_list_def(list.addWindow, kChosen, item, &entry);
        if (entry.value == value) {
            xw_del_list(list.addWindow, kChosen, item);
            return;
        }
    }
}

void SetSelected(short window, short field, short item, short selected)
{
    xw_list_def entry{};
    xw_get_list_def(window, field, item, &entry);
    entry.selected = selected;
    xw_chg_list(window, field, item, &entry);
}

void OnAvailableChanged(PickerList& list)
{
    const short window = list.addWindow;
    const short item = xw_get_field(window, kAvailable, nullptr);
    if (item <= 0)
        return;
    xw_list_def entry{};
    xw_get_list_def(window, kAvailable, item, &entry);
    const AddChoice* choice = ChoiceOf(list, window, kAvailable, item);
    if (!choice)
        return;
    if (choice->source < 0) {
        if (entry.selected) {
            SetSelected(window, kAvailable, item, 0);
            xw_beep();
        }
        return;
    }
    RecordSource& source = SourceOf(list, *choice);
    // A source already marked has its copy in the other list; going on would insert a second one.
    if (entry.selected && source.inList)
        return;
    // The test runs before the insertion, so with 7 lines there an eighth still goes in and a
    // ninth is refused. The chosen list shows 8 lines and has no scroll bar.
    if (entry.selected && xw_num_list_items(window, kChosen) >= kAddListLines) {
        xw_wr_message(window, MessageKind::Warning, "Selection limit reached.");
        SetSelected(window, kAvailable, item, 0);
        return;
    }
    list.adding.changed = true;
    if (entry.selected) {
        source.inList = 1;
        xw_list_def copy = entry;
        copy.selected = 0;
        xw_ins_list(window, kChosen, static_cast<short>(xw_num_list_items(window, kChosen) + 1), &copy, 1);
    } else if (source.inList) {
        source.inList = 0;
        DeleteChosenCopy(list, entry.value);
    }
}

void CloseAdd(PickerList& list)
{
    // std::exchange zeroes addWindow before the close call runs, so a message sent during closing
    // no longer matches in AddMessage and is passed over.
    if (list.addWindow)
        xw_cls_window(std::exchange(list.addWindow, 0));
    list.adding = {};
}

void Discard(PickerList& list)
{
    // The marks must be cleared while the window is open, as its chosen list and adding.choices
    // tell which sources were picked. A mark left behind would keep its source from being offered
    // next time.
    const short count = xw_num_list_items(list.addWindow, kChosen);
    for (short item = 1; item <= count; ++item)
        if (const AddChoice* choice = ChoiceOf(list, list.addWindow, kChosen, item))
            SourceOf(list, *choice).inList = 0;
    CloseAdd(list);
}

void Apply(PickerList& list)
{
    xw_start_wait("");
    struct Offered {
        AddChoice choice;
        RecordSource source;
    };
    // Copies are needed because CloseAdd empties adding.choices and takes the chosen list away
    // before the host is called.
    std::vector<Offered> offered;
    const short count = xw_num_list_items(list.addWindow, kChosen);
    for (short item = 1; item <= count; ++item)
        if (const AddChoice* choice = ChoiceOf(list, list.addWindow, kChosen, item))
            offered.push_back({*choice, SourceOf(list, *choice)});
    CloseAdd(list);

    bool added = false;
    for (size_t index = 0; index < offered.size(); ++index) {
        const RecordSource& source = offered[index].source;
        const bool took =
            list.def.add_records &&
            list.def.add_records(list.handle, source.fileId, source.kind, source.number, list.def.user);
        if (list.closed)
            break;
        if (took) {
            added = true;
            continue;
        }
        // The first refusal ends the run. If the second of three sources is refused, the first
        // stays added while the marks of the second and third are cleared, so both can be offered
        // again. A host without add_records counts as refusing.
        for (size_t rest = index; rest < offered.size(); ++rest)
            SourceOf(list, offered[rest].choice).inList = 0;
        break;
    }
    xw_stop_wait();
    if (list.closed)
        return;
    // OpenIndex fills its list only when it creates the window, so the old one has to close first
    // for the new groups to appear.
    if (added) {
        CloseIndex(list);
        if (list.publicFormulas)
            UpdateApplicationFormulas(list);
        OpenIndex(list);
    }
    if (list.indexWindow && NothingToAdd(list))
        xw_disable_button(list.indexWindow, kAddButton);
}

short AddMessage(short window, short message, short a1, short, short a3, short, short)
{
    PickerList* list = FindList(ListHandle(window));
    if (!list || list->addWindow != window)
        return 1;
    Busy busy(*list);
    switch (message) {
    case WindowMessage::FieldChanged:
        // Field 2 only mirrors field 1: what changes there must not copy sources over a second time.
        if (a1 == kAvailable)
            OnAvailableChanged(*list);
        break;
    case InputEvent::Button:
        if (a3 == ButtonId::Ok)
            Apply(*list);
        else if (a3 == ButtonId::Cancel)
            Discard(*list);
        break;
    case InputEvent::Close:
        if (!list->adding.changed) {
            Discard(*list);
            break;
        }
        switch (
            xw_wr_message(window, MessageKind::YesNoCancel, "Do you want to save changes to Add Records?")) {
        case Answer::Yes: Apply(*list); break;
        case Answer::No: Discard(*list); break;
        // Any other answer returns 0 and leaves the window and the picks alone, so the user can go
        // on choosing.
        default: return 0;
        }
        break;
    case WindowMessage::Closing:
        if (list->indexWindow)
            xw_set_active_window(list->indexWindow);
        break;
    default: break;
    }
    return 1;
}

void FillAvailable(PickerList& list, short window)
{
    list.adding.choices.clear();
    const short width = kAddListWidth;
    for (size_t a = 0; a < list.applications.size(); ++a) {
        const SourceApplication& application = list.applications[a];
        if (!HasOffer(application))
            continue;
        // Leading blanks stand for cells in a list, so they bring the heading about to the middle.
        const std::string heading = std::string("= ") + application.name + " =";
        const int length = (xw_string_length(0, heading.c_str()) + 1) / 2;
        // With a length of 10 this gives (54 - 10) / 4 - 1 = 10 blanks. Long headings make the
        // result negative, and without the max the cast to size_t would turn that into a huge
        // count.
        const std::string padded =
            std::string(static_cast<size_t>(std::max(0, (2 * width + 2 - length) / 4 - 1)), ' ') + heading;
        // The choice goes in before its line, so the new size is its index counted from 1, which
        // ChoiceOf undoes. The first heading gets value 1 and the first source below it 2.
        list.adding.choices.push_back({static_cast<short>(a)});
        const xw_list_def line{.attribute = kHeadingAttribute,
                               .text = padded.c_str(),
                               .value = static_cast<intptr_t>(list.adding.choices.size())};
        xw_ins_list(window, kAvailable, static_cast<short>(xw_num_list_items(window, kAvailable) + 1), &line,
                    1);
        for (size_t d = 0; d < application.dictionaries.size(); ++d)
            for (size_t s = 0; s < application.dictionaries[d].sources.size(); ++s) {
                const RecordSource& source = application.dictionaries[d].sources[s];
                if (source.inList)
                    continue;
                list.adding.choices.push_back(
                    {static_cast<short>(a), static_cast<short>(d), static_cast<short>(s)});
                const xw_list_def item{.text = source.text,
                                       .value = static_cast<intptr_t>(list.adding.choices.size())};
                xw_ins_list(window, kAvailable, static_cast<short>(xw_num_list_items(window, kAvailable) + 1),
                            &item, 1);
            }
    }
}

void OpenAdd(PickerList& list)
{
    MarkCovered(list);
    xw_wind_def index{};
    xw_get_window_def(list.indexWindow, &index);
    xw_wind_def window{.rows = 10,
                       .columns = 63,
                       .button_rows = 1,
                       .relative_window = index.relative_window,
                       .vertical_placement = index.vertical_placement,
                       .horizontal_placement = index.horizontal_placement,
                       .half_row_offset = static_cast<short>(index.half_row_offset + 3),
                       .half_column_offset = static_cast<short>(index.half_column_offset + 3),
                       .border = 1,
                       .caption = 1,
                       .popup = 1,
                       .help_id = kAddHelp,
                       .title = "Add Records",
                       .owner = list.def.owner,
                       .message_fun = AddMessage,
                       .user_data = AsData(list)};
    list.addWindow = xw_open_window(&window);
    if (list.closed) {
        xw_cls_window(std::exchange(list.addWindow, 0));
        return;
    }
    const short added = list.addWindow;
    xw_wr_string(added, 2, 3, TextKind::Left, kHeadingAttribute, 0, "Records available:");
    xw_wr_string(added, 2, 34, TextKind::Left, kHeadingAttribute, 0, "Records selected:");
    const xw_field_def available{.type = FieldType::List,
                                 .row = 3,
                                 .column = 3,
                                 .width = kAddListWidth,
                                 .lines = kAddListLines,
                                 .multiple_selection = 1};
    xw_field_def chosen = available;
    chosen.column = 34;
    chosen.no_scroll_bar = 1;
    xw_ins_field(added, kAvailable, &available);
    xw_ins_field(added, kChosen, &chosen);
    FillAvailable(list, added);
    if (xw_num_list_items(added, kAvailable) >= 2) {
        x_value_def second{};
        second.num = 2;
        xw_put_field(added, kAvailable, &second);
    }
    DrawOkCancel(added);
}

} // namespace

bool NothingToAdd(PickerList& list)
{
    // While a loader runs, more sources may still come, so the answer is false and the Add button
    // stays enabled; RunAdd waits and asks again. With no applications at all, none_of gives true.
    if (LoaderRunning())
        return false;
    MarkCovered(list);
    return std::ranges::none_of(list.applications, HasOffer);
}

void OpenIndex(PickerList& list)
{
    if (!list.Tell(PickerMessage::MayChange, PickerChange::OpenIndex) || list.closed)
        return;
    if (!list.indexWindow) {
        const xle_window_def& layout = list.def.index_layout;
        const short columns = std::max<short>(layout.columns, 22);
        // The buttons take one row from 40 columns up, or from 33 without Add. At 36 columns with
        // Add they take two, so a layout of 12 rows leaves 10 for the window's own rows.
        const short bar = columns >= 40 || (columns >= 33 && !list.def.offer_add) ? 1 : 2;
        const short rows = static_cast<short>(layout.rows - bar);
        xw_wind_def window{.rows = rows,
                           .columns = columns,
                           .button_rows = bar,
                           .relative_window = layout.relative_window,
                           .border = 1,
                           .caption = 1,
                           .popup = 1,
                           .help_id = kIndexHelp,
                           .title = "Index",
                           .owner = list.def.owner,
                           .message_fun = IndexMessage,
                           .user_data = AsData(list)};
        PlaceAsLaidOut(window, layout);
        list.indexWindow = xw_open_window(&window);
        if (list.closed) {
            xw_cls_window(std::exchange(list.indexWindow, 0));
            return;
        }
        const xw_field_def field{.type = FieldType::List,
                                 .row = 1,
                                 .column = 1,
                                 .width = static_cast<short>(columns - 3),
                                 .lines = ListFieldHeight(rows),
                                 .sorted = list.def.sort_groups};
        xw_ins_field(list.indexWindow, kListField, &field);
        DrawOkCancel(list.indexWindow);
        if (list.def.offer_add)
            xw_draw_button(list.indexWindow, kAddButton, 0, 0, 0, kButtonWidth, "~Add...", 0);
        for (const auto& group : list.groups) {
            const xw_list_def entry{.text = group->name.c_str(), .value = group->number};
            xw_ins_list(list.indexWindow, kListField,
                        static_cast<short>(xw_num_list_items(list.indexWindow, kListField) + 1), &entry, 1);
        }
        // An active index that fits no group falls back to the first. The test after it is still
        // needed, because an empty list has no first group either.
        if (!list.Active())
            list.active = 0;
        if (list.Active())
            Select(list, list.Active()->number, 0);
    }
    if (list.def.offer_add && NothingToAdd(list))
        xw_disable_button(list.indexWindow, kAddButton);
    xw_set_active_window(list.indexWindow);
    // Activating the window can send messages that close the Index or end the list, hence both
    // tests.
    if (!list.closed && list.indexWindow)
        SetActiveField(list, list.indexWindow, kListField);
}

void CloseIndex(PickerList& list)
{
    // Zeroing indexWindow before the call keeps a nested CloseIndex from closing the same window
    // twice.
    if (list.indexWindow)
        xw_cls_window(std::exchange(list.indexWindow, 0));
}

void RunAdd(PickerList& list)
{
    if (list.def.add_replacement) {
        list.def.add_replacement(list.handle, list.def.user);
        return;
    }
    xw_start_wait("");
    // Must come before NothingToAdd, which answers false as long as a loader runs and would let an
    // Add window open with nothing to offer.
    WaitForLoaders();
    if (NothingToAdd(list)) {
        xw_stop_wait();
        xw_wr_message(0, MessageKind::Information, "No information to add.");
        return;
    }
    OpenAdd(list);
    xw_stop_wait();
    if (list.closed || !list.addWindow)
        return;
    xw_set_active_window(list.addWindow);
    if (!list.closed && list.addWindow)
        SetActiveField(list, list.addWindow, kAvailable);
}

} // namespace kn::select
