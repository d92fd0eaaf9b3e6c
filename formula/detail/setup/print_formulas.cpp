// Print Formulas: while the setup window shows a group of formulas, the application's Print commands print
// that group, each formula as its name and then its text in lines of 70 columns.
//
// The common print selection is not part of the library yet, so both commands print through a job of their
// own: Print to the destination that the preferences name, the quick print to the default printer.

#include "appframe/action.h"
#include "appframe/application.h"
#include "folders/catalogue.h"
#include "formula/detail/setup/setup_window.h"
#include "formula/entry.h"
#include "formula/store.h"
#include "platform/sys/text.h"
#include "print/report/report.h"
#include "screen/window.h"

#include <algorithm>

namespace kn::formula {
namespace {

constexpr unsigned short kPrintAction = 1210;
constexpr unsigned short kQuickPrintAction = 1220;
constexpr short kFormulasTask = 7100;
constexpr int kPrintWidth = 70;
constexpr short kTextColumn = 5;
constexpr uint32_t kFormulaPrintOptions = 321;

knAction* ActionOf(unsigned short id)
{
    // Actions are looked up by number at each use, and no pointer to one is kept. Callers must
    // expect null, when there is no application or it lacks the action.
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
    // The names and descriptions are copied while the actions still carry their own. An action
    // that is not found gets no entry, so the later loops pass it by.
    for (const unsigned short id : {kPrintAction, kQuickPrintAction})
        if (knAction* action = ActionOf(id))
            actions_.push_back({id, action->Name().c_str(), action->Description().c_str()});
}

PrintFormulas::~PrintFormulas()
{
    // The callbacks hold a pointer to this object, so they must be gone before it is.
    RestoreActions();
}

void PrintFormulas::SetActions()
{
    const short group = setup_.CurrentGroup();
    if (group <= 0 || actions_.empty())
        return;
    const short kind = setup_.GroupKindOf(group);
    // At most three characters of the code are shown: for an application group, "abcd" gives
    // "Prints ABC Formulas".
    std::string code = setup_.GroupCode(group).substr(0, 3);
    for (char& c : code)
        c = ToUpper(c);
    const std::string description = "Prints " +
                                    (kind == SetupGroupKind::Application ? code
                                     : kind == SetupGroupKind::Design    ? std::string("Design")
                                                                         : std::string("Public")) +
                                    " Formulas";
    // The texts to go back to were taken in the constructor, so calling this again for another
    // group changes the description without losing them.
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
    // Without this test, a second call, such as the destructor's, would strip callbacks that were
    // set on the actions after they had been given back.
    if (!taken_)
        return;
    taken_ = false;
    for (const Kept& kept : actions_)
        if (knAction* action = ActionOf(kept.id)) {
            action->ClearCallbacks();
            action->SetName(kept.name.c_str());
            action->SetDescription(kept.description.c_str());
        }
}

short PrintFormulas::Print(bool quick)
{
    // A design group's formulas are printed straight from their numbers in the pick list. For the
    // other kinds a listing yields names, and each formula is loaded, printed and freed before the
    // next.
    const short group = setup_.CurrentGroup();
    if (group <= 0 || setup_.GroupIsEmpty(group))
        return 1;
    const short kind = setup_.GroupKindOf(group);
    std::string title = setup_.GroupName(group);
    std::vector<short> design;
    // The group's own name stays as the title when the application's name cannot be had or is
    // empty. A name of "Payroll" gives "Payroll Formulas".
    if (kind == SetupGroupKind::Application) {
        char name[64] = {};
        if (xa_get_appl_name(setup_.GroupCode(group).c_str(), name) && name[0])
            title = std::string(name) + " Formulas";
    } else if (kind == SetupGroupKind::Design) {
        title = "Design Formulas";
        // Items count from 1. Entries without a positive number are passed over and a repeated
        // formula is taken once: 4, 0, 4, 9 gives 4 and 9.
        for (short item = 1; item <= xle_num_items(setup_.PickList(), group); ++item) {
            xle_item_def entry{};
            xle_get_item_def(setup_.PickList(), group, item, &entry);
            if (entry.number > 0 && std::ranges::find(design, entry.number) == design.end())
                design.push_back(entry.number);
        }
    }
    xp_setup_def destination{.task = kFormulasTask,
                             .no_cover_page = 1,
                             .no_files_line = 1,
                             .options = kFormulaPrintOptions,
                             .kind = quick ? print::Destination::Printer : print::Destination::NotChosen};
    CopyText(destination.title, title);
    if (!quick)
        xw_disable_window(setup_.Window());
    xp_init_printer(&destination);
    const short job = xp_open_printer(&destination);
    // Stands as the result when the printer does not open.
    short status = print::JobStatus::Failed;
    if (job != 0) {
        if (kind == SetupGroupKind::Design) {
            for (const short formula : design)
                PrintFormula(job, formula);
        } else {
            xf_find_def wanted{.list_all = 1};
            CopyText(wanted.application, kind == SetupGroupKind::Application ? setup_.GroupCode(group) : "");
            const short listing = xf_init_formula_find(&wanted);
            xf_formula_def found{};
            // The job's status is tested before each formula is loaded, so a job that stops being
            // in order ends the listing early.
            while (listing > 0 && xf_find_formula(listing, &found) &&
                   xp_status(job) == print::JobStatus::Ok) {
                // One that cannot be loaded is left out.
                if (const short formula = setup_.LoadWithFiles(found.name)) {
                    PrintFormula(job, formula);
                    setup_.FreeWithFiles(formula);
                }
            }
            // The listing is ended here however the loop stopped, but only if it was started.
            if (listing > 0)
                xf_term_formula_find(listing);
        }
        // Read while the job is still open, as the job number is given up on the next line.
        status = xp_status(job);
        xp_cls_printer(job);
    }
    // Reached whether or not the job opened; otherwise the window disabled above would stay so.
    xw_enable_window(setup_.Window());
    xw_set_active_window(setup_.Window());
    return status;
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
    // Only the first piece of a line gets the indent. The write callback sets the column to 0 for
    // the pieces after it, and the end callback brings the indent back once the line is written.
    short column = kTextColumn;
    const auto write = [&](short, short, bool, std::string_view text) {
        PutText(job, column, std::string(text), 0);
        column = 0;
    };
    const auto end = [&](short, short at) {
        // A line that ends at position 2 or before is not written.
        if (at > 2) {
            column = kTextColumn;
            xp_wr_line(job, 1, 1, 0);
        }
    };
    // The body is empty because Render does the printing through the two callbacks; the loop ends
    // at the first line for which it returns false.
    for (short line = 1; layout.Render(line, 1, write, end); ++line) {
    }
}

} // namespace kn::formula
