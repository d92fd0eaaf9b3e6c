// The printout of a macro: for each step its task, data files, selections, print options, further options
// and what happens when it fails. It reads the steps from the working file and leaves the macro status and
// the current step alone.

#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "base/dates.h"
#include "base/internal/two_digit_years.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "composition/macros.h"
#include "datafile/xio.h"
#include "print/fonts.h"
#include "print/hub.h"
#include "print/jobs.h"
#include "print/report.h"
#include "print/units.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kn::print::Destination;

constexpr short kHeadingFont = kn::print::PrintFlag::Bold;
constexpr short kColumnFont = kn::print::PrintFlag::Underline;
constexpr int kFontNameLength = 50;
constexpr short kFromColumn = 7, kToColumn = 40;

// The step's files by position, from 1, as open dictionaries for the selections' texts; 0 where one
// cannot be opened.
class StepDictionaries {
public:
    explicit StepDictionaries(const std::vector<xm_file_def>& files)
    {
        for (const xm_file_def& entry : files) {
            xio_open_dict_def open{.read_only = 1};
            kn::CopyText(open.path, kn::TextOf(entry.type));
            handles_.push_back(xio_open_dictionary(&open) == 0 ? open.file : short{0});
        }
    }
    StepDictionaries(const StepDictionaries&) = delete;
    StepDictionaries& operator=(const StepDictionaries&) = delete;
    ~StepDictionaries()
    {
        for (const short file : handles_)
            if (file != 0)
                xio_cls_file(file);
    }

    short operator[](short position) const
    {
        return position >= 1 && static_cast<size_t>(position) <= handles_.size() ? handles_[position - 1] : 0;
    }

private:
    std::vector<short> handles_;
};

// Prints the steps, or, without a job, only measures how wide their lines are.
class ContentsPrinter {
public:
    ContentsPrinter(short job, short task) : job_(job), task_(task) {}

    // Columns count from 0, as the page does; advance 1 is the next line.
    void Text(short column, const std::string& text, short advance, short flags = 0)
    {
        Put(column, text, flags);
        Advance(advance);
    }
    void Put(short column, const std::string& text, short flags = 0)
    {
        widest_ = std::max(widest_, static_cast<size_t>(column) + text.size());
        if (job_ == 0)
            return;
        // A text value holds so many characters: a longer text goes on in the next fields.
        for (size_t start = 0; start < text.size(); start += kn::kAlphaLength) {
            xp_field_def field{.column = static_cast<short>(column + start + 1), .print_flags = flags};
            x_value_def value{};
            kn::CopyText(value.alpha, std::string_view(text).substr(start, kn::kAlphaLength));
            xp_put_field(job_, &field, &value);
        }
    }
    void Advance(short advance)
    {
        if (job_ != 0)
            status_ = xp_wr_line(job_, advance, 0, 0);
    }
    bool Ok() const { return status_ == kn::print::JobStatus::Ok; }
    size_t Widest() const { return widest_; }

    void Step(const xm_step_def& step, const kn::macros::StepData& data, short ordinal);

private:
    void Files(const kn::macros::StepData& data);
    void Selections(const xm_step_def& step, const kn::macros::StepData& data);
    void Ranges(const xm_step_def& step, const kn::macros::StepData& data, const StepDictionaries& files);
    void Conditions(const xm_step_def& step, const kn::macros::StepData& data, const StepDictionaries& files);
    void NoLongerApplying(const char* kind, const std::vector<std::string>& lost);
    void PrintOptions(const xm_print_def& printer, size_t count);
    void AdditionalOptions(const xm_step_def& step, const kn::macros::StepData& data);

    short job_;
    short task_;
    short status_ = kn::print::JobStatus::Ok;
    size_t widest_ = 0;
};

void ContentsPrinter::Step(const xm_step_def& step, const kn::macros::StepData& data, short ordinal)
{
    std::string title =
        std::string(kn::TextOf(step.application_name)) + " " + std::string(kn::TextOf(step.task_name));
    if (ordinal != 0)
        title += kn::Format(" - %d", ordinal);
    Text(0, title, 1, kHeadingFont);
    if (!data.files.empty()) {
        Files(data);
        Selections(step, data);
    }
    for (const xm_print_def& printer : data.printers)
        PrintOptions(printer, data.printers.size());
    if (!data.description.empty() || step.date_name[0] != '\0')
        AdditionalOptions(step, data);
    Text(4,
         std::string("If this step is unsuccessful, macro will ") +
             (step.terminate_on_failure ? "terminate immediately" : "continue with remaining steps"),
         2);
    Advance(1);
}

void ContentsPrinter::Files(const kn::macros::StepData& data)
{
    Text(4, "Data files:", 2);
    for (const xm_file_def& entry : data.files) {
        std::string kind(kn::TextOf(entry.type).substr(0, 2));
        for (char& c : kind)
            c = kn::ToUpper(c);
        std::string description(kn::TextOf(entry.description));
        x_init_caps(description.data());
        std::string line = kind + " " + description + " file";
        if (entry.name[0] != '\0') {
            std::string name(kn::TextOf(entry.name));
            for (char& c : name)
                c = kn::ToUpper(c);
            line += " name: " + name;
            if (entry.change_at_run_time)
                line += " (change at run time)";
        }
        Text(7, line, 1);
    }
}

std::string JoinedNames(std::string_view names)
{
    std::string joined;
    for (size_t start = 0; start <= names.size();) {
        const size_t end = std::min(names.find(',', start), names.size());
        if (!joined.empty())
            joined += ", ";
        std::string_view name = names.substr(start, end - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        joined += name;
        start = end + 1;
    }
    return joined;
}

void ContentsPrinter::Selections(const xm_step_def& step, const kn::macros::StepData& data)
{
    const StepDictionaries files(data.files);
    Advance(1);
    // A step that recorded no ranges, or no conditions, has no block for them.
    if (!data.ranges.empty())
        Ranges(step, data, files);
    if (!data.conditions.empty())
        Conditions(step, data, files);
}

void ContentsPrinter::Ranges(const xm_step_def& step, const kn::macros::StepData& data,
                             const StepDictionaries& files)
{
    const short file = files[step.range_file];
    if (file == 0) {
        Text(4, "No ranges selected", 2);
        return;
    }
    xr_setup_def setup{.task_id = task_,
                       .file = file,
                       .record_type = step.range_record,
                       .key = step.range_key,
                       .key_fields = step.range_fields,
                       .levels = step.range_levels[0] != '\0' ? step.range_levels : nullptr};
    for (size_t other = 0; other < std::size(setup.other_files); ++other)
        setup.other_files[other] = files[step.range_other_files[other]];
    const short ranges = xr_init_ranges(&setup);
    for (const xr_range_def& range : data.ranges)
        kn::select::PutStepRange(ranges, range);
    const std::vector<std::string> lost = kn::select::StepRangesNotTaken(ranges);
    if (xr_ranges_selected(ranges)) {
        Text(4, "Ranges selected (" + JoinedNames(kn::TextOf(step.range_fields)) + "):", 2);
        Put(kFromColumn, "From", kColumnFont);
        Text(kToColumn, "To", 2, kColumnFont);
        xr_reset_ranges(ranges);
        for (xr_range_def range{}; xr_get_range(ranges, &range);) {
            char from[256] = {}, to[256] = {};
            xr_get_alpha_range(ranges, &range, from, to);
            // A from that reaches the to's column has a line of its own: the to would print over its end.
            if (kFromColumn + std::strlen(from) < kToColumn)
                Put(kFromColumn, from);
            else
                Text(kFromColumn, from, 1);
            Text(kToColumn, to, 1);
        }
    } else if (lost.empty()) {
        Text(4, "No ranges selected", 2);
    }
    NoLongerApplying("Ranges", lost);
    xr_term_ranges(ranges);
}

void ContentsPrinter::Conditions(const xm_step_def& step, const kn::macros::StepData& data,
                                 const StepDictionaries& files)
{
    const short file = files[step.condition_file];
    if (file == 0) {
        Text(4, "No conditions selected", 2);
        return;
    }
    xc_init_def init{.task_id = task_, .main_file = file, .main_record_type = step.condition_record};
    for (size_t other = 0; other < std::size(init.files); ++other)
        init.files[other] = files[step.condition_other_files[other]];
    std::memcpy(init.record_types, step.condition_definitions, sizeof init.record_types);
    const short conditions = xc_init_conditions(&init);
    for (const xc_cond_def& condition : data.conditions)
        kn::select::PutStepCondition(conditions, condition);
    const std::vector<std::string> lost = kn::select::StepConditionsNotTaken(conditions);
    if (xc_conditions_exist(conditions, 0, 0)) {
        Text(4, "Conditions selected:", 2);
        xc_reset_conditions(conditions);
        for (char text[256] = {}; xc_get_alpha_condition(conditions, text, sizeof text, 0);)
            Text(7, text, 1);
    } else if (lost.empty()) {
        Text(4, "No conditions selected", 2);
    }
    NoLongerApplying("Conditions", lost);
    xc_term_conditions(conditions);
}

// What the step holds but can no longer use, by the text it was recorded with. Left out, it would show a step
// that chooses more records than it was recorded to, where a replay of the step prints nothing.
void ContentsPrinter::NoLongerApplying(const char* kind, const std::vector<std::string>& lost)
{
    if (lost.empty())
        return;
    Text(4, kn::Format("%s that no longer apply:", kind), 2);
    for (const std::string& text : lost)
        Text(7, text, 1);
}

std::string Margin(const char* side, short value)
{
    return value < 1000 ? kn::Format("%s .%02d", side, value / 10)
                        : kn::Format("%s %d.%02d", side, value / 1000, value % 1000 / 10);
}

void ContentsPrinter::PrintOptions(const xm_print_def& printer, size_t count)
{
    Text(4,
         count == 1 ? std::string("Print options:")
                    : kn::Format("%s print options:", std::string(kn::TextOf(printer.destination)).c_str()),
         2);
    switch (printer.kind) {
    case Destination::Printer:
        Text(7, kn::Format("Print to %s", std::string(kn::TextOf(printer.printer_name)).c_str()), 1);
        break;
    case Destination::PrintFile: Text(7, std::string("Send to print file ") + printer.file_name, 1); break;
    case Destination::TextFile: Text(7, std::string("Send to text file ") + printer.file_name, 1); break;
    case Destination::DeviceFile: Text(7, std::string("Send to device file ") + printer.file_name, 1); break;
    }
    if (printer.kind != Destination::TextFile) {
        xp_font_spec font{};
        std::memcpy(&font, printer.font, sizeof font);
        char name[kFontNameLength + 16] = {};
        xpf_fs_pretty_name(&font, 1, name, kFontNameLength, 0);
        Text(7, std::string("Font: ") + name, 1);
        if (printer.draft)
            Text(7, "Draft output", 1);
    }
    if (printer.kind == Destination::Printer && printer.copies != 0)
        Text(7, printer.copies == 1 ? std::string("1 copy") : kn::Format("%d copies", printer.copies), 1);
    if (printer.first_page != 0 || printer.last_page != 0)
        Text(7, kn::Format("Pages %d to %d", printer.first_page, printer.last_page), 1);
    if (printer.top_margin || printer.bottom_margin || printer.left_margin || printer.right_margin) {
        Text(7, "Margins:", 1);
        Text(10, Margin("Top", printer.top_margin), 1);
        Text(10, Margin("Bottom", printer.bottom_margin), 1);
        Text(10, Margin("Left", printer.left_margin), 1);
        Text(10, Margin("Right", printer.right_margin), 1);
    }
    const std::pair<short, const char*> flags[] = {
        {short{printer.heading_date}, "Include system date in headings"},
        {short{printer.heading_time}, "Include system time in headings"},
        {short{printer.heading_files}, "Include file names in headings"},
        {short{printer.cover_page}, "Print cover page"}};
    for (auto [set, text] : flags)
        if (set)
            Text(7, text, 1);
    Advance(1);
}

void ContentsPrinter::AdditionalOptions(const xm_step_def& step, const kn::macros::StepData& data)
{
    Text(4, "Additional options:", 2);
    if (step.date_name[0] != '\0') {
        std::string name(kn::TextOf(step.date_name));
        if (step.ask_date) {
            Text(7, kn::Format("Enter %s date at run time", name.c_str()), 1);
        } else {
            name[0] = kn::ToUpper(name[0]);
            char date[40] = {};
            x_date_type when;
            std::memcpy(&when, &step.date, sizeof when);
            // Two digits that would read as another century's year give way to the whole year.
            xd_alpha_date(&when, date, 0, kn::TwoDigitsTellYear(when.year) ? 0 : 1, kn::DateStyle::Current,
                          false);
            Text(7, kn::Format("%s date: %s", name.c_str(), date), 1);
        }
    }
    size_t start = 0;
    while (start <= data.description.size()) {
        const size_t end = std::min(data.description.find('\r', start), data.description.size());
        Text(7, data.description.substr(start, end - start), 1);
        start = end + 1;
    }
    Advance(1);
}

// One printout of the macro through the common print run, which owns it until its end.
struct PrintRun {
    xm_window_def* macro;
    bool enableAfter;
    xp_setup_def setup{};
    xh_hub_def hub{};
};

short PrintFunction(xh_print_args* args)
{
    const auto* run = reinterpret_cast<const PrintRun*>(args->user_data);
    return xm_print_contents(args->jobs[0], run->macro);
}

void EndRun(intptr_t data)
{
    auto* run = reinterpret_cast<PrintRun*>(data);
    if (run->enableAfter && run->macro->window != 0)
        xw_enable_window(run->macro->window);
    delete run;
}

// Answers whether the run goes on from the hub's window.
bool StartRun(xm_window_def* macro, bool atOnce)
{
    auto* run = new PrintRun{macro, !atOnce};
    const auto task = static_cast<short>(macro->task ? macro->task->ID() : 0);
    run->setup.task = task;
    kn::CopyText(run->setup.title, kn::Format("Macro Contents - %s", xm_macro_title().c_str()));
    run->setup.options = kn::print::PrintOption::Given;
    xh_hub_def& hub = run->hub;
    hub.task_id = task;
    kn::CopyText(hub.title, "Print Macro");
    kn::CopyText(hub.report_word, "printout");
    hub.destinations[0] = &run->setup;
    hub.print_fn = PrintFunction;
    hub.end_fn = EndRun;
    hub.user_data = reinterpret_cast<intptr_t>(run);
    hub.show_copies = 1;
    hub.keep_hub = 1;
    hub.start_at_once = atOnce ? 1 : 0;
    // The run may have ended, and its record gone, when this returns.
    return xh_process_hub(&hub) != 0;
}

} // namespace

// A page as wide as the widest line: a long file name or condition would otherwise be cut at its edge.
short xm_print_contents(short job, const xm_window_def* macro)
{
    const auto task = static_cast<short>(macro->task ? macro->task->ID() : 0);
    const auto print = [&](ContentsPrinter& printer) {
        for (short index = 0; index < xm_step_count() && printer.Ok(); ++index) {
            xm_step_def step{};
            kn::macros::StepData data;
            kn::macros::ReadStepAt(macro->working_file, macro->offsets[index], step, data);
            printer.Step(step, data, xm_step_ordinal(index));
        }
    };
    ContentsPrinter measure(0, task);
    print(measure);
    xp_print_def page{};
    xp_get_def(job, &page);
    if (const auto widest = static_cast<short>(std::min<size_t>(measure.Widest(), kn::print::kMaxColumns));
        widest > page.columns)
        xp_set_num_columns(job, widest);
    ContentsPrinter printer(job, task);
    print(printer);
    return 1;
}

void xm_print_macro(xm_window_def* macro)
{
    const short window = macro->window;
    if (StartRun(macro, false) && window != 0)
        xw_disable_window(window);
}

void xm_quick_print_macro(xm_window_def* macro)
{
    xw_start_wait("");
    StartRun(macro, true);
    xw_stop_wait();
}
