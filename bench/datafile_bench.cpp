// A shared data file against the same table and index in SQLite, with 2 MB of cache on both sides.
#include "bench/customers.h"
#include "bench/measure.h"
#include "formula/sort.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <sqlite3.h>

#include <random>

namespace {

using namespace kn;
using bench::Keep;
using bench::Require;
using bench::Seconds;

constexpr int kRecords = 200'000;
// Keep this in step with the cache_size that Query sets, or the two sides no longer have equal
// caches.
constexpr short kCacheBlocks = 2048;
constexpr short kCustomer = 1;
constexpr char kOurPath[] = R"(C:\customers.bnm)";
constexpr char kTheirPath[] = R"(C:\customers.db)";

// The texts come first, then the numbers.
enum Field : short { kCode = 1, kName, kStreet, kTown, kZone, kBalance, kFields = bench::kCustomerFields };

// The fields stand in the order of Field and of the columns in kSchema, because both loads fill
// them by position. Names are drawn at random and can repeat, so their key has to allow
// duplicates.
const std::string kDictionary =
    bench::CustomerDictionary("dictionary BN M 1.0.0 Customers", "", "      key name NAME duplicates");

// WITHOUT ROWID keeps the rows in the primary key's own tree, so a read by code needs no second
// lookup.
constexpr char kSchema[] = R"(
    CREATE TABLE customer(code TEXT PRIMARY KEY, name TEXT, street TEXT, town TEXT, zone TEXT, balance REAL,
        credit REAL, sales REAL, orders INT, points INT, seller INT, terms INT) WITHOUT ROWID;
    CREATE INDEX by_name ON customer(name);)";

struct Customer {
    // Five texts, kCode to kZone: kBalance is 6, less 1.
    std::string texts[kBalance - 1];
    // Seven numbers, kBalance to the last field: 12 less 5.
    double numbers[kFields - kZone];
};

// In no order by either key.
std::vector<Customer> MakeCustomers(int count)
{
    // The fixed seed gives the same customers on each run of the same build.
    std::mt19937 random(1);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    std::vector<Customer> customers;
    // Amounts with two decimals are in hundredths, as the value record carries them: 500,000 is a
    // credit of 5,000.00.
    for (int number = 0; number < count; ++number)
        customers.push_back({{Format("C%07d", number), Format("CUSTOMER %d", below(1'000'000)),
                              Format("%d High Street", below(500)), Format("Town %d", below(90)), "NW"},
                             {1.0 * below(9'000'000), 500'000, 1.0 * below(90'000'000), 1.0 * below(900),
                              1.0 * below(90'000), 1.0 * below(40), 30}});
    // The codes were made in ascending order, which would favour loading and finding by key.
    std::ranges::shuffle(customers, random);
    return customers;
}

void PutText(short file, short field, const std::string& text)
{
    // A text field uses the alpha part, so the others stay unset.
    x_value_def value;
    CopyText(value.alpha, text);
    xio_put_field(file, 0, field, &value);
}

double OurLoad(const std::vector<Customer>& customers, const char* path = kOurPath)
{
    // Each load starts from an empty file. Deleting and creating it stay outside the measured
    // time.
    DeleteFile(path);
    const auto file = test::DataFile::Create(path, "bnm");
    return Seconds([&] {
        // Puts the whole load between one start and one end, as BEGIN and COMMIT do in TheirLoad.
        xio_start_writes(file);
        x_value_def value{};
        for (const Customer& customer : customers) {
            // Runs on through both loops: 1 to 5 for the texts, then 6 to 12 for the numbers.
            short field = kCode;
            for (const std::string& text : customer.texts)
                PutText(file, field++, text);
            for (const double number : customer.numbers) {
                value.num = number;
                xio_put_field(file, 0, field++, &value);
            }
            Require(xio_wr_record(file, kCustomer, nullptr) == Status::Ok);
        }
        Require(xio_end_writes(file) == Status::Ok);
    });
}

double OurFind(const std::vector<Customer>& customers)
{
    const auto file = test::DataFile::Open(kOurPath);
    return Seconds([&] {
        for (const Customer& customer : customers) {
            // The key to look for is passed in the record's own code field, so it must be set
            // before the read.
            PutText(file, kCode, customer.texts[0]);
            Require(xio_rd_record(file, kCustomer, kPrimaryKey, kNoLock) == Status::Ok);
        }
    });
}

double OurScan()
{
    const auto file = test::DataFile::Open(kOurPath);
    return Seconds([&] {
        int count = 0;
        x_value_def value;
        for (short status = xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock), ++count)
            for (const short field : {kName, kTown, kBalance})
                xio_get_field(file, 0, field, &value);
        // A scan that stopped early would look fast, so the count has to match.
        Require(count == kRecords);
    });
}

// Seconds a record, for sorting a whole file by name and reading it back.
bench::Run SortOf(int count, const char* path)
{
    // The file is made when SortOf is called. The returned function sorts it anew on each call,
    // and loading stays out of its time.
    OurLoad(MakeCustomers(count), path);
    return [=] {
        const auto file = test::DataFile::Open(path);
        const xs_init_def byName{.file = file,
                                 .record_type = kCustomer,
                                 .sections = {{SortBy::Field, kCustomer, file, kName}},
                                 .section_count = 1};
        const double seconds = Seconds([&] {
            const short sort = xs_init_sort(&byName);
            for (short status = xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
                 status = xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock))
                xs_wr_sort(sort);
            int read = 0;
            while (xs_rd_sort(sort, kNoLock) == Status::Ok)
                ++read;
            // Proves that the sort gave back as many records as it took.
            Require(read == count);
        });
        // Time per record lets files of different sizes be compared. For a sort that grows as n
        // log n, a million records cost 1.2 times as much each as 100,000, the ratio of the
        // logarithms being 6 to 5.
        return seconds / count;
    };
}

// A connection with one prepared statement.
class Query {
public:
    explicit Query(const char* sql, const char* before = "")
    {
        Require(sqlite3_open(HostPathOf(kTheirPath).c_str(), &database_) == SQLITE_OK);
        // A negative cache_size counts KiB, so this is 2 MiB whatever the page size.
        Execute("PRAGMA cache_size = -2048; PRAGMA synchronous = FULL");
        // Must run before the statement is prepared: the INSERT in TheirLoad names a table that
        // kSchema creates here.
        Execute(before);
        Require(sqlite3_prepare_v2(database_, sql, -1, &statement_, nullptr) == SQLITE_OK);
    }
    // A copy would finalize the same statement and close the same connection a second time.
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query()
    {
        // The statement goes first, as sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(statement_);
        sqlite3_close(database_);
    }

    operator sqlite3_stmt*() const { return statement_; }
    void Execute(const char* sql) const
    {
        Require(sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) == SQLITE_OK);
    }
    void Bind(int place, const std::string& text) const
    {
        // SQLITE_STATIC makes SQLite keep the pointer and not a copy, so the text must stay alive
        // and unchanged until the statement has run. Places count from 1.
        sqlite3_bind_text(statement_, place, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void Run(int result) const
    {
        // Expects SQLITE_DONE from an insert and SQLITE_ROW from a select that finds its record.
        // The reset makes the statement ready for new values.
        Require(sqlite3_step(statement_) == result && sqlite3_reset(statement_) == SQLITE_OK);
    }

private:
    sqlite3* database_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

double TheirLoad(const std::vector<Customer>& customers)
{
    DeleteFile(kTheirPath);
    const Query insert("INSERT INTO customer VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", kSchema);
    return Seconds([&] {
        // Without a transaction around the loop, each insert would be committed and synced by
        // itself.
        insert.Execute("BEGIN");
        for (const Customer& customer : customers) {
            int place = 1;
            for (const std::string& text : customer.texts)
                insert.Bind(place++, text);
            for (const double number : customer.numbers)
                sqlite3_bind_double(insert, place++, number);
            insert.Run(SQLITE_DONE);
        }
        insert.Execute("COMMIT");
    });
}

double TheirFind(const std::vector<Customer>& customers)
{
    const Query select("SELECT * FROM customer WHERE code = ?");
    return Seconds([&] {
        for (const Customer& customer : customers) {
            select.Bind(1, customer.texts[0]);
            select.Run(SQLITE_ROW);
        }
    });
}

double TheirScan()
{
    // Ordered by code, to read in the same order as OurScan does by the primary key.
    const Query select("SELECT name, town, balance FROM customer ORDER BY code");
    return Seconds([&] {
        int count = 0;
        for (; sqlite3_step(select) == SQLITE_ROW; ++count)
            Keep(std::tuple(sqlite3_column_text(select, 0), sqlite3_column_text(select, 1),
                            sqlite3_column_double(select, 2)));
        Require(count == kRecords);
    });
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    test::InstallDictionary("bnm", kDictionary);
    xio_initialize();
    xio_set_num_buffers(kCacheBlocks);
    const std::vector<Customer> customers = MakeCustomers(kRecords);

    // The load must come first, since finding and scanning read the files that it leaves behind.
    bench::Figure(
        "datafile.load", 1.0, [&] { return OurLoad(customers); }, [&] { return TheirLoad(customers); }, 3);
    bench::Figure(
        "datafile.find", 0.7, [&] { return OurFind(customers); }, [&] { return TheirFind(customers); });
    bench::Figure("datafile.scan", 1.0, OurScan, TheirScan);
    // Both SortOf calls run before Figure does, so the two files exist before any sort is timed.
    bench::Figure("sort.growth", 2.0, SortOf(1'000'000, R"(C:\many.bnm)"), SortOf(100'000, R"(C:\few.bnm)"),
                  3);
    xio_terminate();
}
