// The customer list: a line for each customer, by code, and the total of their balances. The total is a
// formula of the application's own, which the list defines when it is missing, so that users may see it
// and use it in their own formulas.

#include "commands.h"
#include "customer_file.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "base/path.h"
#include "base/values.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "print/hub.h"
#include "print/jobs.h"
#include "print/report.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"

#include <chrono>
#include <thread>

namespace ex {
namespace {

constexpr char kTotalFormula[] = "EX Total balance";

struct Column {
    const char* field;
    const char* heading;
    short column;
};
constexpr Column kColumns[] = {{"CODE", "Code", 1}, {"NAME", "Name", 11}, {"CITY", "City", 43}};
constexpr short kBalanceColumn = 65;
constexpr short kBalanceWidth = 14;
// The total ends where the balances do, and has room for a thousand times the widest of them: a narrower
// field would give up its highest commas.
constexpr short kTotalWidth = kBalanceWidth + 4;

void PutText(short job, short column, const std::string& text, short flags = 0, short rightOfWidth = 0)
{
    xp_field_def field{
        .column = column, .width = rightOfWidth, .right_justify = rightOfWidth > 0, .print_flags = flags};
    x_value_def value{};
    kn::CopyText(value.alpha, text);
    xp_put_field(job, &field, &value);
}

void PutAmount(short job, double units, short width, short flags = 0)
{
    xp_field_def field{.type = kn::FieldType::Numeric,
                       .column = static_cast<short>(kBalanceColumn + kBalanceWidth - width),
                       .width = width,
                       .decimals = 2,
                       .sign = 1,
                       .commas = 1,
                       .print_flags = flags};
    x_value_def value{.num = units};
    xp_put_field(job, &field, &value);
}

// "ASUM(, Balance)", with Balance picked from the customer record.
void DefineTotal(const CustomerFile& customers)
{
    xf_entry_state entry{};
    kn::CopyText(entry.name, kTotalFormula);
    kn::CopyText(entry.text, std::string("ASUM(, ") + kn::kItemMarker + '\x01' + ")");
    entry.items.push_back({.kind = kn::EntryItemKind::RecordField,
                           .file = customers,
                           .number = kCustomer,
                           .record_id = kCustomer,
                           .id = customers.Field("BALANCE"),
                           .application = "EX"});
    if (xf_compile_formula(&entry)) {
        xf_store_formula(INVALID_HANDLE_VALUE, entry.formula);
        xf_free_formula(entry.formula);
    }
}

// Bound to the customer file; 0 when it cannot be had. A change to the formula file keeps every load out
// while it lasts, as another list that defines the total at the same time does: the load waits for it.
// The last file error tells a file still in use from a formula that is not there.
short LoadTotal(const CustomerFile& customers)
{
    constexpr int kTries = 100;
    constexpr auto kPause = std::chrono::milliseconds(20);
    xf_group_def offered{.file = customers};
    const auto load = [&] {
        xf_put_file_def request{.file_count = 1, .files = &offered};
        return xf_load_formula(kTotalFormula, &request);
    };
    bool defined = false;
    for (int tries = 1;; ++tries) {
        if (const short formula = load())
            return formula;
        if (x_io_status() != kn::IoStatus::InUse) {
            if (std::exchange(defined, true))
                return 0;
            DefineTotal(customers);
        } else if (tries >= kTries) {
            return 0;
        } else {
            std::this_thread::sleep_for(kPause);
        }
    }
}

void WriteHeadings(short job)
{
    for (const Column& column : kColumns)
        PutText(job, column.column, column.heading, kn::print::PrintFlag::Underline);
    // Set to the right as the balances are, so that it ends over their signs in any font; its field is as
    // wide as the word, so that the underline is the word's alone.
    constexpr std::string_view kBalance = "Balance";
    const short wide = static_cast<short>(kBalance.size());
    PutText(job, kBalanceColumn + kBalanceWidth - wide, std::string(kBalance),
            kn::print::PrintFlag::Underline, wide);
    xp_set_line(job, kn::print::LineSet::Headings, 1);
}

// The user's printer, or the file that the preferences ask for.
xp_setup_def ListSetup(short task)
{
    return {.task = task, .title = "Customer List", .kind = kn::print::Destination::NotChosen};
}

bool ToPreview(short job)
{
    xp_print_def page{};
    xp_get_def(job, &page);
    return page.kind == kn::print::Destination::Preview;
}

// Reads the customers that the ranges and conditions choose, in code order. Answers the status of the read
// that ended it: the end of the file, or the failure that cut the list short.
template <class Each>
short ForEachChosen(const CustomerFile& customers, const xh_print_args& args, short job, Each each)
{
    const auto printing = [&] { return xp_status(job) == kn::print::JobStatus::Ok; };
    // A condition may name a custom field, which lies in the customer's custom-fields record: that is read
    // for each customer.
    constexpr short kReadRelated = 1;
    const auto chosen = [&] {
        return args.condition_set == 0 ||
               xc_meets_conditions(args.condition_set, customers, kCustomer, 0, 0, kReadRelated);
    };
    short status = kn::Status::AtEnd;
    if (args.range_set == 0) {
        for (status = xio_rd_first(customers, kCustomer, kn::kPrimaryKey, kn::kNoLock);
             status == kn::Status::Ok && printing();
             status = xio_rd_next(customers, kCustomer, kn::kPrimaryKey, kn::kNoLock))
            if (chosen())
                each();
        return status;
    }
    xr_reset_ranges(args.range_set);
    while (printing() && xr_next_range(args.range_set)) {
        for (status = xio_rd_ge(customers, kCustomer, kn::kPrimaryKey, kn::kNoLock);
             status == kn::Status::Ok && printing() && xr_in_ranges(args.range_set);
             status = xio_rd_next(customers, kCustomer, kn::kPrimaryKey, kn::kNoLock))
            if (chosen())
                each();
        if (status != kn::Status::Ok && status != kn::Status::AtEnd)
            return status;
    }
    return kn::Status::AtEnd;
}

void PrintList(const CustomerFile& customers, const xh_print_args& args)
{
    const short job = args.jobs[0];
    const short task = kCustomerListId;
    // The preview prints on a thread of its own, which tells the task manager nothing.
    const bool reports = !ToPreview(job);
    const short total = LoadTotal(customers);
    // A list without its total says why, when another program keeps the formula file.
    if (total == 0 && x_io_status() == kn::IoStatus::InUse) {
        if (reports)
            x_io_error("Formula file");
        else
            PostCall([error = GetLastError()] {
                SetLastError(error);
                x_io_error("Formula file");
            });
    }
    WriteHeadings(job);
    // The total is that of the customers listed: each is added as it is printed, so that the total chooses
    // them as the list does.
    xf_formula_def formula{};
    if (total && xf_status(total) == 0)
        xf_get_formula_def(total, &formula);
    for (short level = 1; level <= formula.accum_levels; ++level)
        xf_clr_accum_level(total, level);
    const short ended = ForEachChosen(customers, args, job, [&] {
        for (short level = 1; level <= formula.accum_levels; ++level)
            xf_accum_level(total, level, nullptr, nullptr, nullptr);
        for (const Column& column : kColumns)
            PutText(job, column.column, customers.Text(column.field));
        PutAmount(job, customers.Number("BALANCE"), kBalanceWidth);
        xp_wr_line(job, 1, true, false);
        if (reports)
            x_update_task(task, customers.Text("CODE").c_str());
    });
    // A list cut short by a failed read says so, and has no total rather than that of the customers it
    // reached; so has a list without its formula.
    const bool whole = ended == kn::Status::Ok || ended == kn::Status::AtEnd;
    if (!whole && reports)
        xio_io_error(customers, ended);
    else if (!whole)
        PostCall([ended] { xio_io_error(0, ended); });
    if (formula.accum_levels > 0 && whole) {
        x_value_def sum{};
        xf_eval_formula(total, nullptr, nullptr, nullptr, &sum, 1);
        xp_wr_line(job, 1, false, false);
        PutText(job, kColumns[1].column, "Total", kn::print::PrintFlag::Bold);
        PutAmount(job, sum.num, kTotalWidth, kn::print::PrintFlag::Bold);
        xp_wr_line(job, 1, false, false);
    }
    if (total)
        xf_free_formula(total);
}

} // namespace

// One printout: the customer file stays open for the hub's ranges and conditions until the run ends.
struct CustomerListTask::Run {
    explicit Run(CustomerListTask* task) : task(task), customers(static_cast<short>(task->ID())) {}

    CustomerListTask* task;
    CustomerFile customers;
    xp_setup_def setup;
    xh_hub_def hub{};

    static short Print(xh_print_args* args)
    {
        auto* run = reinterpret_cast<Run*>(args->user_data);
        // A run that goes to the background only records its choices here: the background process prints.
        if (!run->task->AllowBackground() || KNGetApplication()->InBackground())
            PrintList(run->customers, *args);
        return 1;
    }

    static void End(intptr_t user)
    {
        auto* run = reinterpret_cast<Run*>(user);
        CustomerListTask* task = run->task;
        task->run_.reset();
        task->End();
    }
};

namespace {

enum ChoiceField : short { kInBackground = 1 };

// Whether the user went on, and where the list is to be printed.
bool AskWhere(bool& inBackground)
{
    const short screens = xw_open_screen_file("EX");
    const short window = xw_display_panel(screens, "CUST", "LIST", 0, nullptr, nullptr);
    x_value_def checked{.num = 1, .yes_no = 1};
    xw_put_field(window, kInBackground, &checked);
    xw_wr_panel(window);
    xw_read_def read{.start_field = kInBackground};
    do
        xw_rd_panel(&read);
    while (read.type != kn::InputEvent::Close && read.type != kn::InputEvent::Button);
    const bool chosen = read.type == kn::InputEvent::Button && read.button == kn::ButtonId::Ok;
    inBackground = xw_get_field(window, kInBackground, nullptr) != 0;
    xw_cls_window(window);
    xw_cls_screen_file(screens);
    return chosen;
}

} // namespace

CustomerListTask::CustomerListTask()
    : knTask("Customer List",
             Flag::AllowMacro | Flag::AllowAutomaticTerminate | Flag::AllowSecurity | Flag::DefaultToolItem,
             kCustomerListId)
{}

CustomerListTask::~CustomerListTask() = default;

void CustomerListTask::Start()
{
    knTask::Start();
    // A run that may go to the background asks first. Handed over without a display, it records its
    // destination at once; otherwise the hub records the user's choices, and its background process then
    // prints them.
    if (AllowBackground()) {
        bool inBackground = answer_.value_or(true);
        if (!answer_ && !AskWhere(inBackground))
            return End(Cancelled);
        SetAllowBackground(inBackground);
        if (inBackground && answer_) {
            // The step records the file as the choice of files gives it, for the background process.
            if (const CustomerFile customers(static_cast<short>(ID())); !customers)
                return End(Unsuccessful);
            xp_setup_def setup = ListSetup(ID());
            xp_cls_printer(xp_init_printer(&setup));
            return End();
        }
    }
    PrintThroughHub();
}

void CustomerListTask::PrintThroughHub()
{
    run_ = std::make_unique<Run>(this);
    Run& run = *run_;
    if (!run.customers) {
        run_.reset();
        return End(Unsuccessful);
    }
    run.setup = ListSetup(ID());
    xh_hub_def& hub = run.hub;
    hub.task_id = static_cast<short>(ID());
    kn::CopyText(hub.date_label, "report");
    hub.range_file = run.customers;
    hub.range_record_type = kCustomer;
    hub.range_key = kn::kPrimaryKey;
    kn::CopyText(hub.range_fields, "CODE");
    hub.condition_file = run.customers;
    hub.condition_record_type = kCustomer;
    hub.show_copies = 1;
    // Users preview, change a range and preview again: the preview goes back to the hub and its choices.
    hub.keep_hub = 1;
    hub.destinations[0] = &run.setup;
    hub.print_fn = Run::Print;
    hub.end_fn = Run::End;
    hub.user_data = reinterpret_cast<intptr_t>(&run);
    // The run goes on from the hub's window, or has ended already.
    xh_process_hub(&hub);
}

} // namespace ex
