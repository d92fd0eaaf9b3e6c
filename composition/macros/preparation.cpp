// Prepares a working macro before it runs: the data files, dates and printers that its steps ask for,
// then each step's own function.
#include "composition/macros/detail/preparation.h"

#include "appframe/macros.h"
#include "appframe/macros/internal/file_access.h"
#include "appframe/macros/internal/state.h"
#include "base/library_table.h"
#include "composition/macros.h"
#include "composition/macros/detail/plain_name.h"
#include "datafile/file_choice.h"
#include "platform/sys/text.h"
#include "print/jobs.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

using kn::macros::CurrentState;
using kn::macros::State;

namespace {

constexpr short kMacrosTask = 7110;
constexpr size_t kLongestLibrary = 12;
constexpr char kNameSeparator = '\r';

class Wait {
public:
    explicit Wait(const char* text) { xw_start_wait(text); }
    Wait(const Wait&) = delete;
    ~Wait() { xw_stop_wait(); }
};

int32_t EntryOffset(const xm_window_def& macro, short step, int position)
{
    return macro.offsets[step] + static_cast<int32_t>(sizeof(xm_step_def) + sizeof(xm_file_def) * position);
}

// Every file entry of the steps after this one.
template <class Visit>
void ForEachLaterEntry(const xm_window_def& macro, short step, Visit visit)
{
    for (short later = static_cast<short>(step + 1); later < xm_step_count(); ++later)
        for (int position = 0; position < xm_step_record(later)->num_files; ++position)
            visit(later, EntryOffset(macro, later, position));
}

struct SharedFile {
    std::string applications;
    std::string tasks;
    std::vector<int32_t> entries; // of later steps, by offset
};

void AddNames(SharedFile& shared, const xm_step_def& step)
{
    if (!shared.applications.empty())
        shared.applications += kNameSeparator, shared.tasks += kNameSeparator;
    shared.applications += kn::TextOf(step.application_name);
    shared.tasks += kn::TextOf(step.task_name);
}

SharedFile StepsSharing(const xm_window_def& macro, short step, const xm_file_def& entry)
{
    SharedFile shared;
    AddNames(shared, *xm_step_record(step));
    if (entry.change_at_run_time)
        return shared;
    ForEachLaterEntry(macro, step, [&](short later, int32_t offset) {
        const xm_file_def other = kn::macros::ReadFileEntry(macro.working_file, offset);
        if (entry.password[0] == '\0' && !other.change_at_run_time &&
            kn::TextOf(other.type) == kn::TextOf(entry.type) &&
            kn::TextOf(other.name) == kn::TextOf(entry.name)) {
            AddNames(shared, *xm_step_record(later));
            shared.entries.push_back(offset);
        }
    });
    return shared;
}

bool CheckEntry(xm_window_def& macro, short step, int position)
{
    auto& files = CurrentState().data.files;
    if (step == 0) {
        files[position].password[0] = '\0';
        if (!files[position].change_at_run_time)
            ForEachLaterEntry(macro, step, [&](short, int32_t offset) {
                xm_file_def other = kn::macros::ReadFileEntry(macro.working_file, offset);
                other.password[0] = '\0';
                kn::macros::WriteFileEntry(macro.working_file, offset, other);
            });
    }
    const SharedFile shared = StepsSharing(macro, step, files[position]);
    // The first file of a pair is checked together with the second.
    if (files[position].companion && !files[position].merged_member)
        return true;
    // A pair is checked in the order in which it was chosen: the source, then its companion. A member of a
    // merged set counts its place instead, and is checked alone.
    const bool second = position > 0 && files[position - 1].companion && !files[position - 1].merged_member &&
                        !files[position].merged_member;
    const xm_file_def entry = files[position];
    const xm_file_def first = second ? files[position - 1] : entry;
    if (!xio_validate_file(&first, second ? &entry : nullptr, static_cast<short>(position + 1),
                           shared.applications.c_str(), shared.tasks.c_str()))
        return false;
    const xm_file_def& checked = CurrentState().data.files[position];
    if (!checked.companion)
        for (const int32_t offset : shared.entries) {
            xm_file_def other = kn::macros::ReadFileEntry(macro.working_file, offset);
            kn::CopyText(other.password, kn::TextOf(checked.password));
            kn::macros::WriteFileEntry(macro.working_file, offset, other);
        }
    return true;
}

// The steps from this one on that ask for the same date.
std::vector<short> StepsSharingDate(short step)
{
    const xm_step_def& asking = *xm_step_record(step);
    std::vector<short> sharing;
    for (short other = step; other < xm_step_count(); ++other) {
        const xm_step_def& record = *xm_step_record(other);
        if (record.ask_date && kn::TextOf(record.date_name) == kn::TextOf(asking.date_name) &&
            kn::EqualNoCase(kn::TextOf(record.application), kn::TextOf(asking.application)))
            sharing.push_back(other);
    }
    return sharing;
}

std::string StepTitle(const xm_step_def& step, const char* separator)
{
    return kn::Format("%s%s%s", step.application_name, separator, step.task_name);
}

struct ListedStep {
    std::string text;
    bool repeated; // its application and task come more than once, and it gets its number among them
};

std::vector<ListedStep> DateStepLines(const std::vector<short>& sharing)
{
    std::vector<std::string> titles;
    for (const short step : sharing)
        titles.push_back(StepTitle(*xm_step_record(step), " "));
    std::vector<ListedStep> lines;
    for (auto title = titles.begin(); title != titles.end(); ++title) {
        const bool repeated = std::count(titles.begin(), titles.end(), *title) > 1;
        const auto number = static_cast<short>(std::count(titles.begin(), title + 1, *title));
        lines.push_back({repeated ? *title + kn::Format(" - %hd", number) : *title, repeated});
    }
    return lines;
}

// Sizes the window to the date's name and to the steps it lists, and lists them.
void LayOutDateWindow(short window, const std::string& label, const std::vector<short>& sharing,
                      bool allShare)
{
    constexpr short kNarrowest = 23, kListRow = 6, kListColumn = 5, kMostRows = 13;
    const std::vector<ListedStep> lines = DateStepLines(sharing);
    xw_wind_def shape{};
    xw_get_window_def(window, &shape);
    short width = kNarrowest;
    for (size_t line = 0; line < lines.size(); ++line) {
        const xm_step_def& listed = *xm_step_record(sharing[line]);
        const size_t repeats = lines[line].repeated ? 4 : 0;
        width = std::max(width, static_cast<short>(kn::TextOf(listed.application_name).size() +
                                                   kn::TextOf(listed.task_name).size() + repeats));
    }
    if (allShare) {
        shape.rows = 6;
        width = 30;
    } else {
        const auto count = static_cast<short>(sharing.size());
        shape.rows = count >= 8 ? kMostRows : static_cast<short>(count + 6);
        width = static_cast<short>(width + 7);
    }
    const auto nameLength = static_cast<short>(label.size() - 5);
    shape.columns = std::max<short>(width, static_cast<short>(nameLength + 19));
    xw_chg_window(window, &shape);

    xw_field_def date{};
    xw_get_field_def(window, 1, &date);
    date.column = static_cast<short>(date.column + nameLength + 7);
    xw_chg_field(window, 1, &date);
    xw_wr_string(window, 2, 3, kn::TextKind::Left, 0, 0, label.c_str());
    if (allShare)
        return;
    for (size_t line = 0; line < lines.size() && kListRow + static_cast<int>(line) <= shape.rows; ++line)
        xw_wr_string(window, static_cast<short>(kListRow + line), kListColumn, kn::TextKind::Left, 0, 0,
                     lines[line].text.c_str());
}

// Numbered as the step list numbers it where the macro holds the step's task more than once: each file then
// goes to the step that it was chosen for.
std::string PrintFileTitle(short step)
{
    const std::string title = StepTitle(*xm_step_record(step), " ");
    const short ordinal = xm_step_ordinal(step);
    return ordinal != 0 ? title + kn::Format(" - %hd", ordinal) : title;
}

bool AskDate(const xm_window_def& macro, short step)
{
    const std::vector<short> sharing = StepsSharingDate(step);
    const xm_step_def& asking = *xm_step_record(step);
    const short window = xw_display_panel(macro.screen_file, "MACROS", "RUNDATE", 0, nullptr, nullptr);
    std::string label = kn::Format("%s date", asking.date_name);
    label[0] = kn::ToUpper(label[0]);
    LayOutDateWindow(window, label, sharing, static_cast<short>(sharing.size()) == xm_step_count());
    const bool confirmed = kn::ReadButton() == kn::ButtonId::Ok;
    if (confirmed) {
        x_value_def value{};
        xw_get_field(window, 1, &value);
        for (const short other : sharing) {
            xm_step_def record = *xm_step_record(other);
            record.date = value.date;
            xm_set_step_record(other, &record);
        }
    }
    xw_cls_window(window);
    return confirmed;
}

} // namespace

bool kn::composition::macros::PrepareDataFiles(xm_window_def& macro)
{
    for (short step = 0; step < xm_step_count(); ++step) {
        if (xm_step_record(step)->num_files == 0)
            continue;
        const Wait wait("Processing macro data files.");
        xm_read_step(macro.working_file, macro.offsets, step);
        for (int position = 0; position < static_cast<int>(CurrentState().data.files.size()); ++position)
            if (!CheckEntry(macro, step, position)) {
                xm_free_step_data();
                return false;
            }
        xm_write_step(macro.working_file, macro.offsets, step);
        xm_free_step_data();
    }
    return true;
}

bool kn::composition::macros::PrepareDates(xm_window_def& macro)
{
    for (short step = 0; step < xm_step_count(); ++step) {
        xm_step_def record = *xm_step_record(step);
        if (record.ask_date) {
            record.date = {};
            xm_set_step_record(step, &record);
        }
    }
    for (short step = 0; step < xm_step_count(); ++step) {
        const xm_step_def& record = *xm_step_record(step);
        if (!record.ask_date || record.date.month != 0)
            continue;
        const Wait wait("Processing macro dates.");
        if (!AskDate(macro, step))
            return false;
    }
    xm_write_steps(macro.working_file, macro.offsets);
    return true;
}

bool kn::composition::macros::PreparePrinters(xm_window_def& macro)
{
    for (short step = 0; step < xm_step_count(); ++step) {
        if (xm_step_record(step)->num_printers == 0)
            continue;
        const Wait wait("Processing macro printers.");
        xm_read_step(macro.working_file, macro.offsets, step);
        const std::string title = PrintFileTitle(step);
        bool chosen = false;
        for (xm_print_def& printer : CurrentState().data.printers) {
            if (!printer.run_time_file)
                continue;
            xp_choose_info choice;
            choice.kind = kn::print::Destination::PrintFile;
            choice.title = title.c_str();
            if (!xp_choose_file(&choice)) {
                xm_free_step_data();
                return false;
            }
            kn::CopyText(printer.file_name, kn::TextOf(choice.file_name));
            printer.kind = choice.kind;
            chosen = true;
        }
        if (chosen)
            xm_write_step(macro.working_file, macro.offsets, step);
        xm_free_step_data();
    }
    return true;
}

// A step function may record more options, so the step goes back in its place with the steps after
// it moved, not over them.
bool kn::composition::macros::CallStepFunctions(xm_window_def& macro)
{
    for (short step = 0; step < xm_step_count(); ++step) {
        const xm_step_def& record = *xm_step_record(step);
        if (record.library[0] == '\0')
            continue;
        const std::string library(TextOf(record.library));
        const std::string function(TextOf(record.function));
        xm_read_step(macro.working_file, macro.offsets, step);
        CurrentState().replaceOptions = false;
        const short loaded = PlainName(library, kLongestLibrary) ? xdll_load_dll(library.c_str()) : 0;
        using StepFunction = short (*)();
        const auto call = loaded != 0
                              ? reinterpret_cast<StepFunction>(xdll_get_function(loaded, function.c_str()))
                              : nullptr;
        if (call && call() == 0) {
            xm_free_step_data();
            return false;
        }
        xm_replace_step(macro.working_file, macro.offsets, step);
        xm_free_step_data();
    }
    return true;
}
