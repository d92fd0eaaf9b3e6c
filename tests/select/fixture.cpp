/*
 * Builds the small world that a selection test runs in: a field table, a control file, a
 * dictionary and an open data book, taken down again in the opposite order of need. On top of that
 * it fills the book with customers and jobs whose values follow from their numbers, and puts
 * together conditions and formulas by field name. Expected results are worked out by plain loops
 * over the same records, to be held against what the program selects, shows or totals. The helpers
 * that read fields share the current record of the one open file, so what they return depends on
 * the last read.
 */
#include "tests/select/fixture.h"

#include "base/path.h"
#include "base/preferences.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "formula/picker_list.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "screen/detail/window_table.h"
#include "screen/window.h"
#include "tests/support/root.h"

#include <cstring>
#include <map>

namespace kn::test {
namespace {

constexpr char kBook[] = R"(C:\jobs.tsl)";

constexpr char kDictionary[] = R"(dictionary TS L 1.0.0 "Job book"
    record customer "customer code" id=1
      field CODE    Customer  alpha 6 key format=30
      field NAME    Name      alpha 20
      field BALANCE Balance   numeric 6 decimals=2 signed
      field ACTIVE  Active    yes-no
      field SINCE   Since     date
      field PHONE   Phone     phone
      field CALLED  Called    time
      field PERIOD  Period    date month-year
      field TAXID   "Tax id"  ssn
      field REGION  Region    radio
        item N North
        item S South
      key name NAME duplicates
    record job "job number" id=2
      field CUST    Customer  alpha 6 key format=30
      field JOB     Job       numeric 4 signed key
      field TITLE   Title     alpha 20
      field HOURS   Hours     numeric 5
      field DONE    Done      yes-no
      field REMARK  Remark    alpha 120 long
      key done DONE TITLE duplicates
    record note "note" id=3
      field NCODE   Code      alpha 6 key
      field NTEXT   Text      alpha 20
    record six "six" id=4
      field S1      One       alpha 6 key format=30
      field S2      Two       alpha 6 key format=30
      field S3      Three     alpha 6 key format=30
      field S4      Four      alpha 6 key format=30
      field S5      Five      alpha 6 key format=30
      field S6      Six       alpha 6 key format=30
      field S7      Text      alpha 10
    record person "person" id=5
      field PNUMBER Number    numeric 5 key
      field PNAME   Name      alpha 20 name-format
      field BORN    Born      date
      field PPHONE  Phone     phone
      field KIND    Kind      radio
        item M Member
        item G Guest
        item S Staff
      field CITY    City      alpha 12
      key pname PNAME duplicates
      key born BORN PNUMBER duplicates
      key pphone PPHONE PNUMBER duplicates
      key kind KIND PNUMBER duplicates)";

} // namespace

namespace {
short jobsBook = 0; // the hook below is a plain function
} // namespace

// The hooks in force are kept before they are replaced, so that the destructor can put them back.
// As jobsBook is shared, it holds the file of the instance made last.
Selection::JobsAsMainRecord::JobsAsMainRecord(short file) : kept_(formula::selectionHooks)
{
    jobsBook = file;
    formula::selectionHooks.pickerGroupCount = [](short) -> short { return 1; };
    // The group's index is ignored, since one group is offered: the job record of jobsBook under
    // its primary key.
    formula::selectionHooks.pickerGroup = [](short, short, xle_group_def* group) {
        *group = {.kind = GroupKind::Record,
                  .sub_number = Selection::kJob,
                  .file = jobsBook,
                  .primary = 1,
                  .record_id = Selection::kJob};
        CopyText(group->application, "TS");
    };
}

Selection::JobsAsMainRecord::~JobsAsMainRecord()
{
    formula::selectionHooks = kept_;
}

// The order matters: kn.fld must be on disk before the field table is loaded, and the dictionary
// installed and xio started before a book of type tsl can be created.
Selection::Selection()
{
    InstallSystem();
    PutFile(knPath::Miscellaneous("kn.fld"), " 30    customer        A   6  6\r\n");
    x_load_knfield_table();
    xc_init_control_file();
    InstallDictionary("tsl", kDictionary);
    xio_initialize();
    file = DataFile::Create(kBook, "tsl");
}

Selection::~Selection()
{
    // The book goes first, while xio is still running to close it.
    file.reset();
    xf_term_formulas();
    xio_terminate();
}

// The table in memory is freed and loaded again, as rewriting the file alone would not change it.
// The number takes two places, 3 as a blank and 3, so that the columns after it stay where they
// are up to 99.
void Selection::SectionCustomerCodes(short largest)
{
    PutFile(knPath::Miscellaneous("kn.fld"), Format(" 30    customer        A M %2d  6\r\n", largest));
    x_free_knfield_table();
    x_load_knfield_table();
}

void Selection::PutCustomerSections(short first, short rest)
{
    const xc_section_def sections[] = {
        {"customer", 0, first, '-'}, {"customer", 0, rest, '-'}, {"customer", 0, rest}};
    // Sections are numbered from 1, the array from 0. The first two carry a dash and the last has
    // no separator. With first and rest both 2, the sizes 2, 2 and 2 make up the six characters of
    // a customer code.
    for (short section = 1; section <= 3; ++section)
        xc_put_section_def(kCustomerKind, section, &sections[section - 1]);
}

// Values depend only on the job number and the customer's place in the list, counted from 1 at
// each call, so a test can work them out. The first customer has balance -750, the fourth 0. Job 1
// of the first customer is titled Ijob, as 7 + 1 = 8 letters after A is I; it has (3 + 1) % 10 = 4
// hours and is not done, while its job 2 is done, since 2 + 1 divides by 3.
void Selection::AddJobs(const std::vector<std::string>& customers, int firstJob, int jobsEach)
{
    xio_start_writes(*file);
    int serial = 0;
    for (const std::string& code : customers) {
        ++serial;
        file->Add(kCustomer, {{"CODE", code},
                              {"NAME", "Name " + code},
                              {"BALANCE", std::to_string(serial * 250 - 1000)},
                              {"ACTIVE", serial % 2 ? "1" : "0"},
                              {"REGION", serial % 3 ? "1" : "2"}});
        for (int job = firstJob; job < firstJob + jobsEach; ++job)
            file->Add(kJob,
                      {{"CUST", code},
                       {"JOB", std::to_string(job)},
                       {"TITLE", std::string(1, static_cast<char>('A' + (job * 7 + serial) % 26)) + "job"},
                       {"HOURS", std::to_string((job * 3 + serial) % 10)},
                       {"DONE", (job + serial) % 3 ? "0" : "1"}});
    }
    xio_end_writes(*file);
}

double Selection::Number(const char* name) const
{
    x_value_def value{};
    xio_get_field(*file, 0, Field(name), &value);
    return value.num;
}

std::string Selection::JobKey() const
{
    return Get("CUST") + "/" + Get("JOB");
}

// Takes the first word of each row of the active window, from row 2 on. Trimming comes before the
// cut, or a line with leading blanks would give an empty word; a blank row does give one.
std::vector<std::string> Selection::ShownLines(short lines)
{
    constexpr short kFirstListRow = 2;
    constexpr short kLineWidth = 40;
    const screen::WindowRef shown = screen::Checked(xw_active_window());
    std::vector<std::string> words;
    for (short row = kFirstListRow; row < kFirstListRow + lines; ++row) {
        const std::string text(Trim(shown->cells.Text(row, 1, kLineWidth), " "));
        words.push_back(text.substr(0, text.find(' ')));
    }
    return words;
}

// Gives the keys of the jobs that the predicate accepts, in the order of the given key, as a
// reference for a selection made by the program. A status other than Ok ends the loop, so a failed
// read shows as a shorter list.
std::vector<std::string> Selection::Filter(const std::function<bool()>& selects, short key)
{
    std::vector<std::string> jobs;
    for (short status = xio_rd_first(*file, kJob, key, kNoLock); status == Status::Ok;
         status = xio_rd_next(*file, kJob, key, kNoLock)) {
        const x_value_def saved = [&] {
            x_value_def value{};
            xio_get_field(*file, 0, Field("CUST"), &value);
            return value;
        }();
        // The customer is read by its primary key, which is taken from CODE, so the job's CUST is
        // copied there first.
        xio_put_field(*file, 0, Field("CODE"), &saved);
        if (xio_rd_record(*file, kCustomer, kPrimaryKey, kNoLock) != Status::Ok)
            xio_clr_record(*file, kCustomer);
        if (selects())
            jobs.push_back(JobKey());
    }
    return jobs;
}

xc_operand_def Selection::Operand(const char* field) const
{
    xio_fld_def definition;
    xio_get_fld_def(*file, Field(field), &definition, kBrief);
    xc_operand_def operand{.kind = OperandKind::Field, .file_type = 'L', .value_type = definition.type};
    CopyText(operand.name, field);
    CopyText(operand.application, "TS");
    return operand;
}

xc_cond_def Selection::Condition(const char* field, short op, double number, short connector) const
{
    xc_cond_def condition{.left = Operand(field), .op = op, .connector = connector};
    condition.right.value_type = condition.left.value_type;
    // The value is raw storage: a yes-no field is stored as a short, the others as a double.
    if (condition.left.value_type == FieldType::YesNo)
        Store<short>(condition.value, static_cast<short>(number));
    else
        Store<double>(condition.value, number);
    // The text is a rounded form: %g keeps six digits, so 1234567 becomes 1.23457e+06 while the
    // stored number stays exact.
    CopyText(condition.value_text, Format("%g", number));
    return condition;
}

xc_cond_def Selection::TextCondition(const char* field, short op, const char* text, short connector) const
{
    xc_cond_def condition{.left = Operand(field), .op = op, .connector = connector};
    CopyText(condition.value, text);
    CopyText(condition.value_text, Format("\"%s\"", text));
    return condition;
}

void Selection::UseDateStyle(short style)
{
    xpref_put_string(PrefStore::General, "General", "Date Style", std::to_string(style).c_str());
    // The style is read again at once, as the stored preference by itself does not alter the
    // format in use.
    xd_read_date_format();
}

void Selection::AddCustomerSince(const char* code, const char* since)
{
    xio_start_writes(*file);
    file->Add(kCustomer, {{"CODE", code}, {"SINCE", since}});
    file->Add(kJob, {{"CUST", code}, {"JOB", "1"}, {"TITLE", "Ajob"}});
    xio_end_writes(*file);
}

xc_init_def Selection::JobSet(short task) const
{
    return {.task_id = task, .main_file = *file, .main_record_type = kJob};
}

void Selection::DefineFormula(const char* name, const char* source)
{
    xf_entry_state entry{};
    CopyText(entry.text, source);
    CopyText(entry.name, name);
    // A failed ASSERT leaves only this function, and the calling test goes on without the formula.
    ASSERT_EQ(xf_compile_formula(&entry), 1) << source << ": mistake " << entry.error_number;
    ASSERT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, entry.formula), 1) << name;
    xf_free_formula(entry.formula);
}

// The book is replaced by a new one at another path, so records must be added after this call, not
// before it.
void Selection::OrderKeysByALanguage()
{
    file.reset();
    file = DataFile::Create(R"(C:\collated.tsl)", "tsl", Share::Shared, 1);
}

xf_entry_item Selection::Item(short record, const char* field, const char* link) const
{
    return {.kind = EntryItemKind::RecordField,
            .file = *file,
            .number = record,
            .record_id = record,
            .id = Field(field),
            .link_field = link ? Field(link) : short{0},
            .application = "TS"};
}

// The source names an item by kItemMarker and a character holding its place in the list, from 1.
// The caller frees the formula returned; 0 means that it did not compile.
short Selection::Compiled(const char* name, const std::string& source, std::vector<xf_entry_item> items) const
{
    xf_entry_state entry{.pick_list = *file, .items = std::move(items)};
    CopyText(entry.text, source);
    CopyText(entry.name, name);
    if (xf_compile_formula(&entry) != 1) {
        // ASSERT cannot be used in a function that returns a value, so the failure is added by
        // hand.
        ADD_FAILURE() << source << ": mistake " << entry.error_number;
        return 0;
    }
    return entry.formula;
}

// Compiles and stores two totals, then loads them back, the overall one first in the result. The
// job hooks are in force only while compiling and storing; loading relies on the file offered in
// the request instead.
std::array<short, 2> Selection::LoadHourTotals() const
{
    const short book = *file;
    {
        const JobsAsMainRecord picked(book);
        for (const auto& [name, grouped] : {std::pair("All hours", false), {"Customer hours", true}}) {
            std::vector<xf_entry_item> items;
            if (grouped)
                items.push_back(Item(kJob, "CUST"));
            items.push_back(Item(kJob, "HOURS"));
            // CUST, when present, is item 1, and HOURS is the last, so its number is the size of
            // the list: 1 without grouping, 2 with it. The size has to be read before the list is
            // moved away below. The braces make a string of two characters; parentheses would mean
            // a count and a character.
            const std::string text = "ASUM(" + (grouped ? std::string{kItemMarker, '\x01'} : "") + ", " +
                                     std::string{kItemMarker, static_cast<char>(items.size())} + ")";
            const short formula = Compiled(name, text, std::move(items));
            EXPECT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, formula), 1) << name;
            xf_free_formula(formula);
        }
    }
    xf_group_def offered{.file = book};
    xf_put_file_def request{.file_count = 1, .files = &offered};
    const std::array<short, 2> formulas = {xf_load_formula("All hours", &request),
                                           xf_load_formula("Customer hours", &request)};
    for (const short formula : formulas)
        EXPECT_EQ(xf_status(formula), FormulaStatus::Ok);
    return formulas;
}

double Selection::Total(short formula)
{
    x_value_def value{};
    xf_eval_formula(formula, nullptr, nullptr, nullptr, &value, 0);
    return value.num;
}

// The two totals are left at their defaults for the caller to fill in.
Selection::TotalsLine Selection::ListedJob() const
{
    return {.job = JobKey(), .customer = Get("CUST"), .hours = Number("HOURS")};
}

void Selection::ExpectTotalsOfTheListed(const std::vector<TotalsLine>& lines, const std::string& what)
{
    double all = 0;
    std::map<std::string, double> ofCustomer;
    for (const TotalsLine& line : lines) {
        all += line.hours;
        ofCustomer[line.customer] += line.hours;
    }
    for (const TotalsLine& line : lines) {
        EXPECT_EQ(line.all, all) << what << ", at " << line.job;
        EXPECT_EQ(line.ofCustomer, ofCustomer[line.customer]) << what << ", at " << line.job;
    }
}

} // namespace kn::test
