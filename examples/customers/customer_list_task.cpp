// The customer list: a line for each customer, by code, and the total of their balances. The total is a
// formula of the application's own, which the list defines when it is missing, so that users may see it
// and use it in their own formulas.

#include "commands.h"
#include "customer_file.h"

#include "base/file_utilities.h"
#include "base/values/print_field.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "formula/accumulation.h"
#include "formula/entry.h"
#include "formula/store.h"
#include "platform/sys/text.h"
#include "print/jobs/printer.h"
#include "print/report/report.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/panels.h"
#include "screen/read.h"
#include "screen/window.h"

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

void PutText(short job, short column, const std::string& text, short flags = 0)
{
    xp_field_def field{.column = column, .print_flags = flags};
    x_value_def value{};
    kn::CopyText(value.alpha, text);
    xp_put_field(job, &field, &value);
}

void PutAmount(short job, double units, short flags = 0)
{
    xp_field_def field{.type = kn::FieldType::Numeric,
                       .column = kBalanceColumn,
                       .width = kBalanceWidth,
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

// Bound to the customer file; 0 when it cannot be had.
short LoadTotal(const CustomerFile& customers)
{
    xf_group_def offered{.file = customers};
    const auto load = [&] {
        xf_put_file_def request{.file_count = 1, .files = &offered};
        return xf_load_formula(kTotalFormula, &request);
    };
    if (const short formula = load())
        return formula;
    DefineTotal(customers);
    return load();
}

void WriteHeadings(short job)
{
    for (const Column& column : kColumns)
        PutText(job, column.column, column.heading, kn::print::PrintFlag::Underline);
    PutText(job, kBalanceColumn + kBalanceWidth - 7, "Balance", kn::print::PrintFlag::Underline);
    xp_set_line(job, kn::print::LineSet::Headings, 1);
}

// The user's printer, or the file that the preferences ask for.
xp_setup_def ListSetup(short task)
{
    return {.task = task, .title = "Customer List", .kind = kn::print::Destination::NotChosen};
}

void PrintList(short task)
{
    const CustomerFile customers;
    if (!customers)
        return;
    const short total = LoadTotal(customers);
    xp_setup_def setup = ListSetup(task);
    xp_init_printer(&setup);
    const short job = xp_open_printer(&setup);
    if (job == 0)
        return;

    WriteHeadings(job);
    const short accumulation = total ? xf_init_multiple_accum(1, &total, nullptr, nullptr) : 0;
    const xf_accum_def everything{};
    x_value_def sum{};
    for (short status = xio_rd_first(customers, kCustomer, kn::kPrimaryKey, kn::kNoLock);
         status == kn::Status::Ok && xp_status(job) == kn::print::JobStatus::Ok;
         status = xio_rd_next(customers, kCustomer, kn::kPrimaryKey, kn::kNoLock)) {
        if (accumulation) {
            xf_accum_multiple(accumulation, &everything);
            xf_eval_formula(total, nullptr, nullptr, nullptr, &sum, 1);
        }
        for (const Column& column : kColumns)
            PutText(job, column.column, customers.Text(column.field));
        PutAmount(job, customers.Number("BALANCE"));
        xp_wr_line(job, 1, true, false);
        x_update_task(task, customers.Text("CODE").c_str());
    }
    // Without its formula the list has no total, rather than a wrong one.
    if (accumulation) {
        xf_term_multiple_accum(accumulation);
        xp_wr_line(job, 1, false, false);
        PutText(job, kColumns[1].column, "Total", kn::print::PrintFlag::Bold);
        PutAmount(job, sum.num, kn::print::PrintFlag::Bold);
        xp_wr_line(job, 1, false, false);
    }
    xp_cls_printer(job);
    if (total)
        xf_free_formula(total);
}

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

void CustomerListTask::Start()
{
    knTask::Start();
    // A run that may go to the background asks first; its background process then prints, to the
    // destination that is kept for it here.
    if (AllowBackground()) {
        bool inBackground = answer_.value_or(true);
        if (!answer_ && !AskWhere(inBackground))
            return End(Cancelled);
        SetAllowBackground(inBackground);
        if (inBackground) {
            xp_setup_def setup = ListSetup(ID());
            xp_cls_printer(xp_init_printer(&setup));
            return End();
        }
    }
    PrintList(ID());
    End();
}

} // namespace ex
