// Testing records against a condition set and a range set, against the same tests written in C++ over the
// same fields. The conditions reach a field of a linked record, which both sides read for every record.
#include "base/path.h"
#include "bench/measure.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/sys/bytes.h"
#include "platform/sys/text.h"
#include "select/conditions.h"
#include "select/ranges.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <cstdlib>
#include <stdexcept>

namespace {

using namespace kn;
using bench::Keep;
using bench::Seconds;

constexpr int kCustomers = 2'000;
constexpr int kJobsEach = 100;
constexpr short kCustomer = 1;
constexpr short kJob = 2;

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

size_t allocations = 0;

void Require(bool condition)
{
    if (!condition)
        throw std::runtime_error("a step of the benchmark failed");
}

struct Book {
    short file;
    short cust, job, title, hours, code, balance;
};

Book MakeBook()
{
    test::InstallDictionary("bsl", kDictionary);
    xio_initialize();
    xio_set_num_buffers(2048);
    xio_create_def create{.path = R"(C:\jobs.bsl)", .dictionary = "bsl"};
    Require(xio_create_file(&create) == Status::Ok);
    const short file = create.file;
    Book book{file,
              xio_num(file, 0, 0, "CUST"),
              xio_num(file, 0, 0, "JOB"),
              xio_num(file, 0, 0, "TITLE"),
              xio_num(file, 0, 0, "HOURS"),
              xio_num(file, 0, 0, "CODE"),
              xio_num(file, 0, 0, "BALANCE")};
    xio_start_writes(file);
    for (int c = 0; c < kCustomers; ++c) {
        x_value_def value{};
        xio_clr_record(file, kCustomer);
        CopyText(value.alpha, Format("K%06d", c));
        xio_put_field(file, 0, book.code, &value);
        value.num = (c * 37) % 1000 - 500;
        xio_put_field(file, 0, book.balance, &value);
        Require(xio_wr_record(file, kCustomer, nullptr) == Status::Ok);
        for (int j = 0; j < kJobsEach; ++j) {
            xio_clr_record(file, kJob);
            CopyText(value.alpha, Format("K%06d", c));
            xio_put_field(file, 0, book.cust, &value);
            value.num = j;
            xio_put_field(file, 0, book.job, &value);
            value.num = (j * 7 + c) % 10;
            xio_put_field(file, 0, book.hours, &value);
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
        selected = 0;
        for (short status = xio_rd_first(book.file, kJob, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(book.file, kJob, 0, kNoLock))
            selected += test();
    });
}

xc_operand_def Operand(const char* name, short type)
{
    xc_operand_def operand{.kind = OperandKind::Field, .file_type = 'L', .value_type = type};
    CopyText(operand.name, name);
    CopyText(operand.application, "BS");
    return operand;
}

short Conditions(const Book& book)
{
    const xc_init_def init{.main_file = book.file, .main_record_type = kJob};
    const short set = xc_init_conditions(&init);
    xc_cond_def title{.left = Operand("TITLE", FieldType::Alpha), .op = ConditionOperator::AtLeast};
    CopyText(title.value, "m");
    xc_cond_def hours{.left = Operand("HOURS", FieldType::Numeric),
                      .op = ConditionOperator::Below,
                      .connector = Connector::And};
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
    xio_put_field(book.file, 0, book.code, &key);
    if (xio_rd_record(book.file, kCustomer, kPrimaryKey, kNoLock) != Status::Ok)
        xio_clr_record(book.file, kCustomer);
    xio_get_field(book.file, 0, book.balance, &balance);
    return (CompareNoCase(title.alpha, "m") >= 0 && hours.num < 5) || balance.num >= 400;
}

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
    for (const Bounds& b : bounds)
        if (CompareNoCase(key.alpha, b.from) == 0 && job.num >= b.low && job.num <= b.high)
            return true;
    return false;
}

} // namespace

[[gnu::noinline]] void* operator new(size_t size)
{
    ++allocations;
    return std::malloc(size);
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    test::PutFile(knPath::Miscellaneous("kn.fld"), " 30    customer        A   8  8\r\n");
    x_load_knfield_table();
    xc_init_control_file();
    const Book book = MakeBook();

    const short conditions = Conditions(book);
    int ours = 0;
    int theirs = 0;
    size_t before = allocations;
    Scan(
        book, [&] { return xc_meets_conditions(conditions, book.file, kJob, 0, 0, 1); }, ours);
    Require(allocations == before);
    Scan(
        book, [&] { return Plain(book); }, theirs);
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
    xc_term_conditions(conditions);
    xr_term_ranges(ranges);
    xio_terminate();
}
