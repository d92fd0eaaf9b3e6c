// Print Formulas: while the setup window shows a group of formulas, the application's Print commands print
// that group, each formula as its name and then its text in lines of 70 columns. Both go through the print
// hub: Print shows its window, the quick print starts at once on the default printer.

#include "appframe/application.h"
#include "appframe/command.h"
#include "composition/formula_setup/detail/setup_window.h"
#include "folders/catalogue.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "print/hub.h"
#include "print/report.h"
#include "screen/window.h"

#include <algorithm>

namespace kn::composition {
namespace {

// SetActions tells the two commands apart by this first id alone; the other one takes its else
// branch.
constexpr unsigned short kPrintAction = 1210;
constexpr unsigned short kQuickPrintAction = 1220;
constexpr short kFormulasTask = 7100;
constexpr int kPrintWidth = 70;
constexpr short kTextColumn = 5;
constexpr uint32_t kFormulaPrintOptions = 321;

// The one printout of formulas that runs, if any; its setup window outlives it unless the application ends.
PrintFormulas* printing = nullptr;

knAction* ActionOf(unsigned short id)
{
    // The command is looked up afresh on each call and may be absent, so callers test for null
    // instead of keeping the pointer.
    const knApplication* application = KNGetApplication();
    return application ? application->FindAction(id) : nullptr;
}

void PutText(short job, short column, const std::string& text, short flags)
{
    xp_field_def field{.column = column, .print_flags = flags};
    x_value_def value{};
    CopyText(value.alpha, text);
    xp_put_field(job, &field, &value);
}

} // namespace

PrintFormulas::PrintFormulas(SetupWindow& setup) : setup_(setup)
{
    // The command's own name and description are kept here, before SetActions first overwrites
    // them. A command that is not found is left out, and with neither found SetActions does
    // nothing.
    for (const unsigned short id : {kPrintAction, kQuickPrintAction})
        if (knAction* action = ActionOf(id))
            actions_.push_back({id, action->Name().c_str(), action->Description().c_str()});
}

PrintFormulas::~PrintFormulas()
{
    // The callbacks hold this object's address, so they must be cleared before it goes.
    RestoreActions();
    if (printing == this)
        printing = nullptr;
}

// Gives the Print commands to the current group. It reads the kept texts and never the commands'
// present ones, so it can be called again while they are taken without losing the originals.
void PrintFormulas::SetActions()
{
    const short group = setup_.CurrentGroup();
    if (group <= 0 || actions_.empty())
        return;
    const short kind = setup_.GroupKindOf(group);
    // At most three characters, in capitals: an application group with code "ar" gives "Prints AR
    // Formulas", while the other kinds use a fixed word.
    std::string code = setup_.GroupCode(group).substr(0, 3);
    for (char& c : code)
        c = ToUpper(c);
    const std::string description = "Prints " +
                                    (kind == SetupGroupKind::Application ? code
                                     : kind == SetupGroupKind::Design    ? std::string("Design")
                                                                         : std::string("Public")) +
                                    " Formulas";
    for (const Kept& kept : actions_) {
        knAction* action = ActionOf(kept.id);
        if (!action)
            continue;
        action->SetName("Print Formulas");
        if (kept.id == kPrintAction) {
            action->SetDescription(description.c_str());
            action->SetInvokeCallback([this] {
                RestoreActions();
                Print(false);
            });
        } else {
            action->SetDescription((description + " to the default printer").c_str());
            action->SetInvokeCallback([this] { Print(true); });
        }
    }
    taken_ = true;
}

void PrintFormulas::RestoreActions()
{
    if (!taken_)
        return;
    // Once this is clear, a further call leaves the commands alone and cannot undo a name that was
    // set on them since.
    taken_ = false;
    for (const Kept& kept : actions_)
        if (knAction* action = ActionOf(kept.id)) {
            action->ClearCallbacks();
            action->SetName(kept.name.c_str());
            action->SetDescription(kept.description.c_str());
        }
}

// Collects what the run needs on the calling thread, then hands it to the hub, which calls
// PrintFunction and EndFunction. It returns 0 when a run is already on, no group is current or the
// group holds only its placeholder.
short PrintFormulas::Print(bool quick)
{
    const short group = setup_.CurrentGroup();
    if (printing || group <= 0 || setup_.GroupIsEmpty(group))
        return 0;
    const short kind = setup_.GroupKindOf(group);
    std::string title = setup_.GroupName(group);
    // These members still hold the last run's values. For the public group both stay empty, and
    // the empty code is what PrintFunction then lists by.
    design_.clear();
    application_.clear();
    if (kind == SetupGroupKind::Application) {
        application_ = setup_.GroupCode(group);
        char name[64] = {};
        // If no name is found, or an empty one, the title stays the group's name from the list.
        if (xa_get_appl_name(application_.c_str(), name) && name[0])
            title = std::string(name) + " Formulas";
    } else if (kind == SetupGroupKind::Design) {
        title = "Design Formulas";
        for (short item = 1; item <= xle_num_items(setup_.PickList(), group); ++item) {
            xle_item_def entry{};
            xle_get_item_def(setup_.PickList(), group, item, &entry);
            // Items without a handle and repeated handles are dropped, and the order of the list
            // is kept: 12, 15, 12, 0 prints 12 and then 15.
            if (entry.number > 0 && std::ranges::find(design_, entry.number) == design_.end())
                design_.push_back(entry.number);
        }
    }
    designRun_ = kind == SetupGroupKind::Design;
    destination_ = xp_setup_def{.task = kFormulasTask,
                                .no_cover_page = 1,
                                .no_files_line = 1,
                                .options = kFormulaPrintOptions,
                                .kind = quick ? print::Destination::Printer : print::Destination::NotChosen};
    CopyText(destination_.title, title);
    hub_ = xh_hub_def{};
    hub_.task_id = kFormulasTask;
    CopyText(hub_.title, "Print Formulas");
    CopyText(hub_.report_word, "printout");
    // The hub is given pointers to members, not to locals, because the run can go on after this
    // method has returned.
    hub_.destinations[0] = &destination_;
    hub_.print_fn = PrintFunction;
    hub_.end_fn = EndFunction;
    hub_.user_data = reinterpret_cast<intptr_t>(this);
    hub_.start_at_once = quick ? 1 : 0;
    // Set before the hub starts, since EndFunction compares against it and may be called before
    // xh_process_hub returns.
    printing = this;
    if (!quick)
        xw_disable_window(setup_.Window());
    // The run may have ended, with its end function called, when this returns.
    return xh_process_hub(&hub_);
}

// On the primary thread, or on the preview's worker: it touches no window, only the run's own state.
short PrintFormulas::PrintFunction(xh_print_args* args)
{
    auto* self = reinterpret_cast<PrintFormulas*>(args->user_data);
    const short job = args->jobs[0];
    // Design formulas are already loaded, and their handles belong to the list, so they are
    // printed without a load or a free.
    if (self->designRun_) {
        for (const short formula : self->design_)
            self->PrintFormula(job, formula);
        return 1;
    }
    xf_find_def wanted{.list_all = 1};
    CopyText(wanted.application, self->application_);
    const short listing = xf_init_formula_find(&wanted);
    xf_formula_def found{};
    // The job's status is asked before each load, so a job that is no longer Ok ends the loop, and
    // the listing is still closed below.
    while (listing > 0 && xf_find_formula(listing, &found) && xp_status(job) == print::JobStatus::Ok) {
        // One that cannot be loaded is left out.
        if (const short formula = self->setup_.LoadWithFiles(found.name)) {
            self->PrintFormula(job, formula);
            self->setup_.FreeWithFiles(formula);
        }
    }
    if (listing > 0)
        xf_term_formula_find(listing);
    return 1;
}

void PrintFormulas::EndFunction(intptr_t user_data)
{
    auto* self = reinterpret_cast<PrintFormulas*>(user_data);
    // Only the pointers are compared here. After the destructor has run, self must not be
    // followed, and printing no longer equals it.
    if (printing != self)
        return; // its setup window has gone
    printing = nullptr;
    self->design_.clear();
    xw_enable_window(self->setup_.Window());
    xw_set_active_window(self->setup_.Window());
}

void PrintFormulas::PrintFormula(short job, short formula)
{
    xf_formula_def definition{};
    xf_get_formula_def(formula, &definition);
    PutText(job, 0, definition.name, print::PrintFlag::Bold);
    xp_set_line(job, print::LineSet::Continued, 1);
    xp_get_line(job, print::LineSet::Continued, 1);
    xp_wr_line(job, 2, 0, xp_lines_left(job) < 3);

    xf_entry_state entry{};
    entry.formula = formula;
    xf_build_formula_text(&entry, 1);
    const TextLayout layout(entry.text, entry.items, kPrintWidth);
    // The first piece of a line goes to column 5. The write callback then sets column to 0 for the
    // pieces after it, until end starts a new line.
    short column = kTextColumn;
    const auto write = [&](short, short, bool, std::string_view text) {
        PutText(job, column, std::string(text), 0);
        column = 0;
    };
    const auto end = [&](short, short at) {
        // A line that ends at 2 or less is not written out.
        if (at > 2) {
            column = kTextColumn;
            xp_wr_line(job, 1, 1, 0);
        }
    };
    // The body is empty because the two callbacks do the printing; lines count from 1 until Render
    // reports that none is left.
    for (short line = 1; layout.Render(line, 1, write, end); ++line) {
    }
}

} // namespace kn::composition
