// Testing records against a condition set and a range set, against the same tests written in C++ over the
// same fields: the conditions reach a field of a linked record, which both sides read for every record, and
// no record costs an allocation. A group of the pick lists loads only what its window shows, whatever the
// size of its record type; and the loader costs about what reading the dictionaries does.

#include "base/path.h"
#include "bench/measure.h"
#include "datafile/xio.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "formula/picker_list.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/text.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/detail/picker.h"
#include "select/ranges.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <cstdlib>
#include <string>

using namespace kn;
using namespace kn::bench;

namespace {

// Times the pick lists and their loader on generated dictionaries, then selects jobs from a
// generated file through a condition set and a range set and by plain C++. main installs the
// dictionaries and the field table before anything opens them. MakeBook fills the file by formula,
// so the selections are the same in each run, and Scan drives either side's test over the current
// record. Before a selection is timed, one untimed pass of each side must agree on the count, and
// the set's pass must leave the allocation counter unchanged.
constexpr short kInserts = 120;
constexpr int kPasses = 4;

std::string Dictionary(int fields)
{
    std::string source =
        "dictionary BN M 1.0.0 Bench\n  record wide code id=1\n    field K0 Key alpha 4 key\n";
    // K0 counts as one of the fields, so Dictionary(20) yields K0 and F1 to F19.
    for (int field = 1; field < fields; ++field)
        source += Format("    field F%d \"Field %d\" numeric 6\n", field, field);
    return source;
}

// Groups of 20 fields shown, over a record type of that many fields.
double Inserting(const char* dictionary)
{
    const test::DataFile file = test::DataFile::OpenDictionary(dictionary);
    xle_init_def definition{.group_layout = {.rows = 23, .columns = 40}};
    const short list = xle_init_list(&definition);
    const double seconds = Seconds([&] {
        for (int insert = 0; insert < kInserts; ++insert) {
            // The group names the open dictionary, so file stays in scope until after the list has
            // been terminated.
            xle_group_def group{.kind = PickerGroupKind::Record, .sub_number = 1, .file = file};
            xle_ins_group(list, &group, 1);
        }
    });
    xle_term_list(list);
    return seconds;
}

double Loading()
{
    xle_init_def definition{.group_layout = {.rows = 23, .columns = 40}, .offer_add = 1};
    return Seconds([&] {
        for (int pass = 0; pass < kPasses; ++pass) {
            const short list = xle_init_list(&definition);
            // Waiting inside the timing makes the loaders' work count, and has them finish before
            // their list goes away.
            select::WaitForLoaders();
            xle_term_list(list);
        }
    });
}

// What the loader does at least: every dictionary opened, and its headers and record types read.
double Reading()
{
    return Seconds([] {
        for (int pass = 0; pass < kPasses; ++pass) {
            // Room for 80 entries; InstallCatalogue writes 75. The call returns how many there
            // are, and the resize drops the rest.
            std::vector<x_kn_nam_info> entries(80);
            entries.resize(static_cast<size_t>(xa_get_kn_nam(80, entries.data(), nullptr)));
            for (const x_kn_nam_info& entry : entries) {
                xio_open_dict_def open{.read_only = 1};
                CopyText(open.path, TextOf(entry.id));
                // Entries marked as having no dictionary are passed over before the open is tried,
                // and one that fails to open has nothing to close.
                if (entry.no_dct || xio_open_dictionary(&open) != 0)
                    continue;
                xio_file_def file{};
                xio_get_def(open.file, &file);
                // Headers and record types are numbered from 1, so the count itself is the last
                // number.
                for (short header = 1; header <= file.headers; ++header) {
                    xio_head_def definition{};
                    xio_get_head_def(open.file, header, &definition, kFull);
                    Keep(definition);
                }
                for (short record = 1; record <= file.record_types; ++record) {
                    xio_rec_def definition{};
                    xio_get_rec_def(open.file, record, &definition, kFull);
                    Keep(definition);
                }
                xio_cls_file(open.file);
            }
        }
    });
}

void InstallCatalogue()
{
    std::string catalogue;
    for (const char* code : {"ba", "bb", "bc"})
        for (char type = 'a'; type < 'a' + 25; ++type) {
            const std::string id = std::string(code) + type;
            catalogue += id + " Type NAMED\n";
            test::InstallDictionary(id, Format("dictionary %s %c 1.0.0 Many\n  header settings\n"
                                               "    field H Setting alpha 4\n  record kind code id=%d\n"
                                               "    field K Key alpha 4 key\n    field V Value numeric 6\n",
                                               ToUpper(code).c_str(), ToUpper(type), type - 'a' + 1));
        }
    test::PutFile(knPath::Miscellaneous("kn.nam"), catalogue);
    test::PutFile(knPath::Miscellaneous("kn.apl"), "BA One\nBB Two\nBC Three\n");
}

constexpr int kCustomers = 2'000;
constexpr int kJobsEach = 100;
constexpr short kCustomer = 1;
constexpr short kJob = 2;

// CODE and CUST both have format 30, the number that the kn.fld line written in main gives to
// customer. A job's CUST holds the CODE of its customer.
constexpr char kDictionary[] = R"(dictionary BS L 1.0.0 Jobs
    record customer code
      field CODE    Customer alpha 8 key format=30
      field NAME    Name     alpha 20
      field BALANCE Balance  numeric 8 decimals=2 signed
    record job number
      field CUST    Customer alpha 8 key format=30
      field JOB     Job      numeric 6 key
      field TITLE   Title    alpha 20
      field HOURS   Hours    numeric 5)";

// Raised by the operator new at the end of the file. Comparing it before and after a pass shows
// whether the pass allocated anything.
size_t allocations = 0;

struct Book {
    short file;
    short cust, job, title, hours, code, balance;
};

Book MakeBook()
{
    xio_set_num_buffers(2048);
    xio_create_def create{.path = R"(C:\jobs.bsl)", .dictionary = "bsl"};
    Require(xio_create_file(&create) == Status::Ok);
    const short file = create.file;
    // Field numbers are looked up by name once here, so that neither side's test pays for the
    // lookup on each record.
    Book book{file,
              xio_num(file, 0, 0, "CUST"),
              xio_num(file, 0, 0, "JOB"),
              xio_num(file, 0, 0, "TITLE"),
              xio_num(file, 0, 0, "HOURS"),
              xio_num(file, 0, 0, "CODE"),
              xio_num(file, 0, 0, "BALANCE")};
    // One bracket of start and end holds all 202,000 writes: 2,000 customers and 200,000 jobs.
    xio_start_writes(file);
    for (int c = 0; c < kCustomers; ++c) {
        x_value_def value{};
        xio_clr_record(file, kCustomer);
        CopyText(value.alpha, Format("K%06d", c));
        xio_put_field(file, 0, book.code, &value);
        // Runs from -500 to 499. As 37 and 1000 share no factor, each balance comes up twice among
        // the 2,000 customers, so 200 of them have 400 or more.
        value.num = (c * 37) % 1000 - 500;
        xio_put_field(file, 0, book.balance, &value);
        Require(xio_wr_record(file, kCustomer, nullptr) == Status::Ok);
        for (int j = 0; j < kJobsEach; ++j) {
            xio_clr_record(file, kJob);
            CopyText(value.alpha, Format("K%06d", c));
            xio_put_field(file, 0, book.cust, &value);
            value.num = j;
            xio_put_field(file, 0, book.job, &value);
            // Over a customer's 100 jobs each value from 0 to 9 comes ten times, so half of them
            // are below 5.
            value.num = (j * 7 + c) % 10;
            xio_put_field(file, 0, book.hours, &value);
            // Customer 0 has "A job" for job 0, "L job" for job 1 and "W job" for job 2; the step
            // of 11 visits all 26 letters.
            CopyText(value.alpha, Format("%c job", 'A' + (j * 11 + c) % 26));
            xio_put_field(file, 0, book.title, &value);
            Require(xio_wr_record(file, kJob, nullptr) == Status::Ok);
        }
    }
    Require(xio_end_writes(file) == Status::Ok);
    return book;
}

// Reads every job in key order and counts those that the test selects.
template <class Test>
double Scan(const Book& book, Test&& test, int& selected)
{
    return Seconds([&] {
        // Starts from zero in each pass, since Figure may run the same scan several times with the
        // same counter.
        selected = 0;
        for (short status = xio_rd_first(book.file, kJob, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(book.file, kJob, 0, kNoLock))
            selected += test();
    });
}

xc_operand_def Operand(const char* name, short type)
{
    xc_operand_def operand{.kind = OperandKind::Field, .file_type = 'L', .value_type = type};
    // The name, the application BS and the file type L together point to a field of the dictionary
    // above.
    CopyText(operand.name, name);
    CopyText(operand.application, "BS");
    return operand;
}

short Conditions(const Book& book)
{
    const xc_init_def init{.main_file = book.file, .main_record_type = kJob};
    const short set = xc_init_conditions(&init);
    // The set reads: TITLE at least "m" and HOURS below 5, or BALANCE at least 400. Each connector
    // joins a condition to those put before it, so the order of the puts below matters.
    xc_cond_def title{.left = Operand("TITLE", FieldType::Alpha), .op = ConditionOperator::AtLeast};
    CopyText(title.value, "m");
    xc_cond_def hours{.left = Operand("HOURS", FieldType::Numeric),
                      .op = ConditionOperator::Below,
                      .connector = Connector::And};
    // The constant is a number here, so the right side is marked numeric and the value stored as a
    // double, not as text.
    hours.right.value_type = FieldType::Numeric;
    Store<double>(hours.value, 5);
    xc_cond_def balance{.left = Operand("BALANCE", FieldType::Numeric),
                        .op = ConditionOperator::AtLeast,
                        .connector = Connector::Or};
    balance.right.value_type = FieldType::Numeric;
    Store<double>(balance.value, 400);
    for (xc_cond_def* condition : {&title, &hours, &balance})
        Require(xc_put_condition(set, condition) == 1);
    return set;
}

// The same three tests, reading the customer as the set does.
bool Plain(const Book& book)
{
    x_value_def title{};
    x_value_def hours{};
    x_value_def key{};
    x_value_def balance{};
    xio_get_field(book.file, 0, book.title, &title);
    xio_get_field(book.file, 0, book.hours, &hours);
    xio_get_field(book.file, 0, book.cust, &key);
    // The read by primary key takes its key from the record's own fields, so the job's customer
    // code goes into CODE first.
    xio_put_field(book.file, 0, book.code, &key);
    // Without the clearing, a job with no customer would be judged by whatever balance the record
    // area still held.
    if (xio_rd_record(book.file, kCustomer, kPrimaryKey, kNoLock) != Status::Ok)
        xio_clr_record(book.file, kCustomer);
    xio_get_field(book.file, 0, book.balance, &balance);
    // "Q job" with 3 hours is selected whatever the balance; "B job" with 3 hours needs a balance
    // of 400 or more. "M job" counts as at least "m", since case is ignored and it is longer.
    return (CompareNoCase(title.alpha, "m") >= 0 && hours.num < 5) || balance.num >= 400;
}

// One range of a single customer's jobs. Both ends of low to high belong to it, and from and to
// hold the same code.
struct Bounds {
    char from[10];
    char to[10];
    int low;
    int high;
};

// 25 customers, each with two stretches of jobs, as a two-level set.
std::vector<Bounds> RangeBounds()
{
    std::vector<Bounds> bounds;
    for (int c = 0; c < 25; ++c) {
        // The last code is 24 * 79 = 1896, below 2,000, so each of the 25 customers exists in the
        // file.
        const std::string code = Format("K%06d", c * 79);
        for (const auto& [low, high] : {std::pair(5, 20), {40, 60}}) {
            Bounds b{.low = low, .high = high};
            CopyText(b.from, code);
            CopyText(b.to, code);
            bounds.push_back(b);
        }
    }
    return bounds;
}

short Ranges(const Book& book, const std::vector<Bounds>& bounds)
{
    const xr_setup_def setup{.file = book.file, .key_fields = "CUST", .levels = "-"};
    const short set = xr_init_ranges(&setup);
    xr_set_level(set, 2);
    // Each range fixes the customer, with the same code at both ends, and lets the job number run
    // from low to high. The ends are filled field by field through the set, which has its level
    // set to 2 beforehand.
    for (const Bounds& b : bounds) {
        xr_range_def range{.level = 2};
        x_value_def value{};
        CopyText(value.alpha, b.from);
        xr_put_field(set, range.from, book.cust, &value);
        xr_put_field(set, range.to, book.cust, &value);
        value.num = b.low;
        xr_put_field(set, range.from, book.job, &value);
        value.num = b.high;
        xr_put_field(set, range.to, book.job, &value);
        xr_put_range(set, &range);
    }
    return set;
}

bool InBounds(const Book& book, const std::vector<Bounds>& bounds)
{
    x_value_def key{};
    x_value_def job{};
    xio_get_field(book.file, 0, book.cust, &key);
    xio_get_field(book.file, 0, book.job, &job);
    // Tries up to 50 ranges in turn and stops at the first that holds the job; a job outside them
    // all costs the full search.
    for (const Bounds& b : bounds)
        if (CompareNoCase(key.alpha, b.from) == 0 && job.num >= b.low && job.num <= b.high)
            return true;
    return false;
}

// Conditions and ranges over 200,000 jobs of 2,000 customers.
void ConditionAndRangeFigures()
{
    const Book book = MakeBook();

    const short conditions = Conditions(book);
    int ours = 0;
    int theirs = 0;
    // Taken after the set is built, so that building may allocate while testing may not, not even
    // for the first record.
    size_t before = allocations;
    Scan(
        book, [&] { return xc_meets_conditions(conditions, book.file, kJob, 0, 0, 1); }, ours);
    Require(allocations == before);
    Scan(
        book, [&] { return Plain(book); }, theirs);
    // The count must also be above zero, or two tests that both selected nothing would pass as
    // equal.
    Require(ours == theirs && ours > 0);
    bench::Figure(
        "select.conditions", 3.0,
        [&] {
            return Scan(
                book, [&] { return xc_meets_conditions(conditions, book.file, kJob, 0, 0, 1); }, ours);
        },
        [&] {
            return Scan(
                book, [&] { return Plain(book); }, theirs);
        });

    const std::vector<Bounds> bounds = RangeBounds();
    const short ranges = Ranges(book, bounds);
    before = allocations;
    Scan(
        book, [&] { return xr_in_ranges(ranges) != 0; }, ours);
    Require(allocations == before);
    Scan(
        book, [&] { return InBounds(book, bounds); }, theirs);
    // Jobs 5 to 20 are 16 and jobs 40 to 60 are 21, so 25 customers give 925 selected jobs.
    Require(ours == theirs && ours == 25 * (16 + 21));
    bench::Figure(
        "select.ranges", 2.0,
        [&] {
            return Scan(
                book, [&] { return xr_in_ranges(ranges) != 0; }, ours);
        },
        [&] {
            return Scan(
                book, [&] { return InBounds(book, bounds); }, theirs);
        });
    Keep(ours + theirs);
    // Both sets refer to the open file, so they end here, before main calls xio_terminate.
    xc_term_conditions(conditions);
    xr_term_ranges(ranges);
}

} // namespace

// Replaces the allocation function for the whole program, so the library code under test is
// counted as well. The standard array form calls this one.
[[gnu::noinline]] void* operator new(size_t size)
{
    ++allocations;
    return std::malloc(size);
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

// The compiler may call the sized form instead of the plain one, so both must hand the block to
// free, to match malloc above.
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    // The two dictionaries differ in their number of fields, 2,000 against 20, while the group
    // layout stays the same.
    test::InstallDictionary("bnw", Dictionary(2000));
    test::InstallDictionary("bnn", Dictionary(20));
    InstallCatalogue();
    // The field table has to be written before the load on the next line, which reads it.
    test::PutFile(knPath::Miscellaneous("kn.fld"), " 30    customer        A   8  8\r\n");
    x_load_knfield_table();
    xc_init_control_file();
    test::InstallDictionary("bsl", kDictionary);
    xio_initialize();
    gui::TestDriver user;
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    Figure(
        "select.group_insert", 1.5, [] { return Inserting("bnw"); }, [] { return Inserting("bnn"); });
    Figure("select.loader", 1.5, Loading, Reading);
    ConditionAndRangeFigures();
    xio_terminate();
}
