// The Print Selection window: the report date, the Printer Information box of the current destination,
// the Criteria buttons and the Printout Selection list; and the Alignment Type window.

#include "appframe/macros.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/fonts.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"

#include <algorithm>
#include <cstdio>

namespace kn::print::hub {
namespace {

constexpr short kHelpId = 9440;
constexpr short kSelectionHelpId = 9480;
constexpr short kAlignHelpId = 9470;
constexpr short kNameRoom = 35;
constexpr size_t kShortName = 20;
constexpr short kBoxColumns = 44;
constexpr short kMinimumWidthValue = 30;

bool KeepsWord(std::string_view word)
{
    if (word.empty() || std::ranges::all_of(word, [](char c) { return IsDigit(c); }))
        return false;
    return std::ranges::all_of(word, [](char c) { return IsAlnum(c) || c == ':' || c == '.'; });
}

} // namespace

// Words are dropped from the end until the name has 20 characters: the first word stays, and so does a
// word of letters, digits, ":" and ".", such as a port.
std::string ShortPrinterName(std::string name, short room)
{
    std::vector<std::string> words;
    for (size_t start = 0; start < name.size();) {
        const size_t end = std::min(name.find(' ', start), name.size());
        if (end > start)
            words.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    const auto joined = [&] {
        std::string text;
        for (const std::string& word : words)
            text += (text.empty() ? "" : " ") + word;
        return text;
    };
    for (size_t w = words.size(); joined().size() > kShortName && w-- > 1;)
        if (!KeepsWord(words[w]))
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(w));
    name = joined();
    // Cut to the room at once, and mark the cut once: a room under 4 must not cut for ever.
    if (room < 0)
        room = 0;
    if (static_cast<short>(name.size()) > room) {
        name.resize(static_cast<size_t>(std::max<short>(room - 3, 0)));
        name += "...";
    }
    return name;
}

namespace {

std::string FirstLetterUpper(std::string text)
{
    if (!text.empty())
        text[0] = ToUpper(text[0]);
    return text;
}

void AddSelectionList(HubState& hub)
{
    std::array<std::string, kHubDestinations> items;
    short widest = 0;
    for (short d = 0; d < hub.count; ++d) {
        std::string label = hub.labels[d];
        if (label.empty())
            label = TextOf(hub.Setup(d + 1).title);
        if (label.empty())
            label = "Destination " + std::to_string(d + 1);
        items[d] = label;
        widest = std::max<short>(widest, static_cast<short>(label.size()));
    }
    xw_field_def field{.type = FieldType::Combo,
                       .row = static_cast<short>(hub.boxRow + 2),
                       .column = static_cast<short>((52 - widest) / 2 + 2),
                       .width = static_cast<short>(widest + 3),
                       .lines = hub.count,
                       .help_id = kSelectionHelpId};
    hub.selectionField = static_cast<short>(xw_num_fields(hub.window) + 1);
    xw_ins_field(hub.window, hub.selectionField, &field);
    for (short d = 0; d < hub.count; ++d)
        xw_ins_combo(hub.window, hub.selectionField, static_cast<short>(d + 1), items[d].c_str());
    x_value_def value{.num = 1};
    xw_put_field(hub.window, hub.selectionField, &value);
    xw_wr_fields(hub.window, hub.selectionField, hub.selectionField);
    if (hub.selectionField == 1)
        xw_set_active_field(hub.window, 1);
}

void ChangeRowsAndWidth(HubState& hub)
{
    xw_wind_def def;
    xw_get_window_def(hub.window, &def);
    def.rows = hub.rows;
    def.columns = static_cast<short>(hub.width + hub.extraWidth);
    def.min_rows = std::max<short>(def.min_rows, kMinimumWidthValue);
    xw_chg_window(hub.window, &def);
    xw_chg_title(hub.window, hub.title.c_str(), hub.subtitle.c_str());
}

void DrawButtons(HubState& hub)
{
    const bool editing = RecordingOrChanging();
    const short w = hub.window;
    xw_draw_button(w, HubButton::Start, 0, 0, 0, 0, editing ? "~OK" : "~Start", 1);
    xw_draw_button(w, HubButton::Cancel, 0, 0, 0, 0, "Cancel", 0);
    const short right = static_cast<short>(2 * hub.extraWidth);
    xw_draw_group_box(w, static_cast<short>(2 * hub.boxRow - 1), 3, static_cast<short>(2 * hub.rows),
                      static_cast<short>(right + 108), "Printer Information");
    if (!hub.printers)
        return;
    xw_draw_button(w, HubButton::PrinterSetup, static_cast<short>(2 * hub.textRow),
                   static_cast<short>(right + 90), 3, 30, "~Printer Setup...", 0);
    if (!hub.Setup(1).no_page_setup) {
        xw_draw_button(w, HubButton::PageSetup, static_cast<short>(2 * hub.textRow + 5),
                       static_cast<short>(right + 90), 3, 30, "Page Se~tup...", 0);
        hub.destinations[0].pageSetupDrawn = true;
    }
    if (!hub.noPreview && !editing)
        xw_draw_button(w, HubButton::Preview, 0, 0, 0, 0, "Print Pre~view", 0);
    if (hub.def.align_offered)
        xw_draw_button(w, HubButton::Align, 0, 0, 0, 0, "~Align...", 0);
    LockedJob(hub.args.jobs[0])->preview.hub_window = w;
}

} // namespace

short OpenHubWindow(HubState& hub)
{
    hub.rows = 6;
    hub.width = hub.Criteria() ? 72 : 56;
    const short titled =
        static_cast<short>(hub.title.size() + (hub.subtitle.empty() ? 0 : hub.subtitle.size() + 1));
    hub.width = std::max(hub.width, titled);
    if (hub.ownPanel)
        return xw_display_panel(hub.def.screen_file, hub.def.screen, hub.def.panel, hub.def.task_id, HubEvent,
                                &hub);
    const short extra = hub.dateLabel.empty() ? 1 : RecordingOrChanging() ? 6 : 4;
    xw_wind_def def{.rows = static_cast<short>(hub.rows + extra),
                    .columns = hub.width,
                    .button_rows = 1,
                    .border = 1,
                    .caption = 1,
                    .system_menu = 1,
                    .popup = 1,
                    .help_id = kHelpId,
                    .title = hub.title.c_str(),
                    .subtitle = hub.subtitle.c_str(),
                    .owner = hub.def.task_id,
                    .message_fun = HubEvent,
                    .user_data = &hub};
    return xw_open_window(&def);
}

void BuildContent(HubState& hub)
{
    const short w = hub.window;
    const bool editing = RecordingOrChanging();
    if (!hub.ownPanel) {
        hub.rows = 6;
        if (!hub.dateLabel.empty()) {
            const std::string label = FirstLetterUpper(hub.dateLabel) + " date";
            xw_wr_string(w, 2, 3, TextKind::Left, 0, 0, label.c_str());
            if (editing)
                xw_wr_string(w, 4, 3, TextKind::Left, 0, 0, "Leave date blank to enter at run time.");
            hub.boxRow = editing ? 6 : 4;
            xw_field_def date{.type = FieldType::Date,
                              .row = 2,
                              .column = static_cast<short>(hub.dateLabel.size() + 10),
                              .width = 10,
                              .required = static_cast<short>(!editing)};
            xw_ins_field(w, 1, &date);
            hub.dateField = 1;
            x_value_def value{.date = hub.date};
            xw_put_field(w, 1, &value);
            xw_wr_fields(w, 1, 1);
            xw_set_active_field(w, 1);
        } else {
            hub.boxRow = 2;
        }
        hub.rows = static_cast<short>(hub.boxRow + 5);
    } else {
        xw_wind_def def;
        xw_get_window_def(w, &def);
        hub.boxRow =
            xw_window_maximized(w) ? static_cast<short>(def.rows - 6) : static_cast<short>(def.rows + 1);
        hub.rows = static_cast<short>(def.rows + 6);
        if (def.columns > hub.width) {
            if (!hub.Criteria())
                hub.extraWidth = static_cast<short>(def.columns - hub.width);
            else
                hub.width = def.columns;
        }
        if (hub.def.date_field != 0) {
            hub.dateField = hub.def.date_field;
            xw_field_def field;
            xw_get_field_def(w, hub.dateField, &field);
            if (editing)
                xw_wr_string(w, field.row, static_cast<short>(field.column + field.width + 2), TextKind::Left,
                             0, 0, "Leave blank to enter at run time.");
            x_value_def value{.date = hub.date};
            xw_put_field(w, hub.dateField, &value);
            xw_wr_fields(w, hub.dateField, hub.dateField);
        }
    }
    if (hub.count >= 2)
        hub.rows = static_cast<short>(hub.rows + 3);
    hub.boxRow = std::max<short>(hub.boxRow, 1);
    hub.textRow = static_cast<short>(hub.boxRow + (hub.count >= 2 ? 4 : 1));
    if (hub.ownPanel && hub.count >= 2 && hub.Setup(1).no_page_setup &&
        (hub.count < 3 || hub.Setup(3).no_page_setup) && !hub.def.options_fn)
        hub.rows = static_cast<short>(hub.rows - 2);
    if (hub.ownPanel && xw_window_maximized(w))
        --hub.rows;
    ChangeRowsAndWidth(hub);
    DrawButtons(hub);
    if (hub.Criteria())
        DrawCriteria(hub);
    if (hub.count >= 2)
        AddSelectionList(hub);
}

void LayOutBelowPanel(HubState& hub)
{
    BuildContent(hub);
}

void DrawCriteria(HubState& hub)
{
    const short w = hub.window;
    if (w == 0 || !hub.Criteria())
        return;
    const short top = static_cast<short>(2 * hub.boxRow);
    xw_draw_group_box(w, static_cast<short>(top - 1), 111, static_cast<short>(2 * hub.rows), 143, "Criteria");
    const auto draw = [&](short id, short row, const char* text) {
        xw_clr_button(w, id);
        xw_draw_button(w, id, row, 127, 3, 25, text, 0);
    };
    if (hub.ranges)
        draw(HubButton::Ranges, static_cast<short>(top + 2),
             xr_ranges_selected(hub.args.range_set) ? "*  ~Ranges...  *" : "~Ranges...");
    if (hub.conditions)
        draw(HubButton::Conditions, static_cast<short>(top + (hub.def.options_fn ? 5 : 7)),
             xc_conditions_exist(hub.args.condition_set, 0, 0) ? "*~Conditions...*" : "~Conditions...");
    if (hub.def.options_fn)
        draw(HubButton::Options, static_cast<short>(top + 8),
             hub.optionsChanged ? "*  Op~tions... *" : "Op~tions...");
}

void Widen(HubState& hub)
{
    const short area = xw_button_area_width(hub.window);
    if (area <= hub.width + hub.extraWidth)
        return;
    hub.width = static_cast<short>(area - hub.extraWidth);
    ChangeRowsAndWidth(hub);
    DrawCriteria(hub);
}

void RefreshPrinterBox(HubState& hub, short number)
{
    const short w = hub.window;
    if (w == 0 || number == 0 || !hub.printers)
        return;
    short destination = 1;
    for (short d = 1; d <= hub.count; ++d)
        if (hub.args.jobs[d - 1] == number)
            destination = d;
    Place& place = hub.destinations[destination - 1];
    const short row = hub.textRow;
    xw_clr_part(w, row, static_cast<short>(row + 3), 4, static_cast<short>(4 + kBoxColumns - 1), 0);

    const LockedJob job(number);
    if (job->kind == kn::print::Destination::Printer) {
        std::string line = "Print";
        if (hub.def.show_copies)
            line += job->copies > 1 ? " " + std::to_string(job->copies) + " copies" : " 1 copy";
        line += " to ";
        // A job whose font came from the preferences has not needed its printer yet: it is named here.
        std::string device;
        xp_printer_name(*job, &device);
        line += ShortPrinterName(device, static_cast<short>(kNameRoom - static_cast<short>(line.size()) / 2));
        xw_wr_string(w, row, 4, TextKind::Left, 0, 0, line.c_str());
        if (hub.def.align_offered)
            xw_enable_button(w, HubButton::Align);
    } else if (job->kind != kn::print::Destination::Preview) {
        std::string line = "Send to print file ";
        std::string name = job->file_name;
        const size_t room = static_cast<size_t>(std::max(kNameRoom - static_cast<short>(line.size()) / 2, 4));
        if (name.size() > room)
            name = "..." + name.substr(name.size() - (room - 3));
        line += name;
        xw_wr_string(w, row, 4, TextKind::Left, 0, 0, line.c_str());
        if (hub.count == 1 && hub.def.align_offered)
            xw_disable_button(w, HubButton::Align);
    }
    std::string fonts;
    if (job->printer_fonts) {
        fonts = "Use printer fonts.";
    } else if (const short font = xp_job_default_font(*job)) {
        xp_font_spec spec{};
        xpf_font_get_spec(font, &spec);
        char name[24]{};
        xpf_fs_pretty_name(&spec, 1, name, 23, 0);
        fonts = std::string("Use ") + name + " font.";
    } else {
        fonts = "No fonts available!";
    }
    xw_wr_string(w, static_cast<short>(row + 1), 4, TextKind::Left, 0, 0, fonts.c_str());
    if (place.printerSetupChanged)
        xw_chg_button(w, HubButton::PrinterSetup, "*~Printer Setup...*");
    if (!place.setup.no_page_setup) {
        const std::string margins =
            job->report_margins ? "Use " + hub.reportWord + " margins." : std::string("Use default margins.");
        xw_wr_string(w, static_cast<short>(row + 3), 4, TextKind::Left, 0, 0, margins.c_str());
        if (!place.pageSetupDrawn) {
            xw_draw_button(w, HubButton::PageSetup, static_cast<short>(2 * hub.textRow + 5),
                           static_cast<short>(2 * hub.extraWidth + 90), 3, 30, "Page Se~tup...", 0);
            place.pageSetupDrawn = true;
        }
        if (place.pageSetupChanged)
            xw_chg_button(w, HubButton::PageSetup, "* Page Se~tup... * ");
    } else if (place.pageSetupDrawn) {
        xw_clr_button(w, HubButton::PageSetup);
        place.pageSetupDrawn = false;
    }
    if (hub.selectionField != 0)
        xw_wr_fields(w, hub.selectionField, hub.selectionField);
}

bool DestinationsDistinct(HubState& hub)
{
    if (hub.count < 2)
        return true;
    const auto same = [&](short a, short b) {
        const LockedJob first(hub.args.jobs[a - 1]);
        const LockedJob second(hub.args.jobs[b - 1]);
        // Printers have no file name: two of them count as the same.
        return first->kind == second->kind && EqualNoCase(first->file_name, second->file_name);
    };
    bool clash = same(1, 2);
    if (!clash && hub.count == 3)
        clash = same(1, 3) || same(2, 3);
    if (clash)
        xw_wr_message(0, MessageKind::Warning, "Each printer destination must be unique.");
    return !clash;
}

short AskAlignmentType()
{
    xw_wind_def def{.rows = 4,
                    .columns = 34,
                    .button_rows = 1,
                    .border = 1,
                    .caption = 1,
                    .system_menu = 1,
                    .popup = 1,
                    .help_id = kAlignHelpId,
                    .title = "Alignment Type"};
    const short w = xw_open_window(&def);
    xw_wr_string(w, 2, 8, TextKind::Left, 0, 0, "Asterisks at top of form");
    xw_wr_string(w, 3, 8, TextKind::Left, 0, 0, "Print sample form");
    xw_draw_button(w, ButtonId::Cancel, 0, 0, 0, 0, "Cancel", 0);
    xw_draw_button(w, ButtonId::Ok, 0, 0, 0, 0, "~OK", 1);
    xw_field_def radio{.type = FieldType::Radio, .row = 2, .column = 8, .width = 24, .lines = 2};
    xw_ins_field(w, 1, &radio);
    x_value_def first{.num = 1};
    xw_put_field(w, 1, &first);
    xw_wr_panel(w);
    xw_set_active_field(w, 1);
    const short button = ReadButton();
    const short type = button == ButtonId::Ok ? xw_get_field(w, 1, nullptr) : short{0};
    xw_cls_window(w);
    return type;
}

// The window that comes on top hears how the hub ended, when it is one of the task's.
void TellOtherWindow(HubState& hub, short closingTo)
{
    if (xw_num_windows(hub.def.task_id) <= 1 || closingTo == 0 || closingTo == hub.window)
        return;
    xw_wind_def other;
    xw_get_window_def(closingTo, &other);
    if (other.owner == hub.def.task_id)
        xw_post_message(closingTo, hub.stage == Stage::Cancelled ? HubMessage::Closed : HubMessage::Done);
}

} // namespace kn::print::hub
