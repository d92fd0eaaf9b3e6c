// Numbers that several programs take from one file at once.
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"

#include <gmock/gmock.h>

#include <numeric>

namespace kn::test {
namespace {

class Numbers : public MasterFile {};

// Each adds invoices under the header's next number, as an invoicing program does: it holds the header,
// adds the invoice, raises the number and saves the header, in one update. A fourth is killed in the
// middle of one again and again.
TEST_F(Numbers, InvoicesTakeEachNumberOnceAndListByStateInTheOrderTheyWereAdded)
{
    constexpr int kWriters = 3, kRounds = 15;
    file.Close();
    const auto invoice = [](const DataFile& own) -> int {
        short status = Status::InUse;
        while (status == Status::InUse)
            status = xio_rd_header(own, 1, kLock);
        if (status != Status::Ok)
            return status;
        const std::string next = own.Get("NEXT");
        xio_start_writes(own);
        status = own.Add(kInvoice, {{"INVOICE", next}, {"STATE", "O"}});
        own.Put({{"NEXT", std::to_string(std::stoi(next) + 1)}});
        if (status == Status::Ok)
            status = xio_wr_header(own, 1);
        else
            xio_free_header(own, 1);
        const short ended = xio_end_writes(own);
        return status != Status::Ok ? status : ended;
    };
    std::vector<Child> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&] {
            const DataFile own = DataFile::Open(kPath);
            for (int round = 0; round < kRounds; ++round) {
                if (const int status = invoice(own))
                    return status;
            }
            return 0;
        });
    }
    int kills = 0;
    for (int done = 0; done < kWriters || kills < 12; ++kills) {
        Child fourth([&]() -> int {
            const DataFile own = DataFile::Open(kPath);
            const ScopedFault kill(DiskOperation::Write, 1 + kills % 12, FaultEffect::Kill);
            for (;;) {
                if (const int status = invoice(own))
                    return status;
            }
        });
        EXPECT_EQ(fourth.Wait(), Child::kKilled);
        done = CollectEnded(writers, done);
    }
    CheckAndReopen();
    const std::vector<std::string> numbers = Scan(kInvoice, kPrimaryKey, "INVOICE");
    ASSERT_FALSE(numbers.empty());
    std::vector<std::string> expected(numbers.size());
    for (size_t n = 0; n < expected.size(); ++n)
        expected[n] = std::to_string(100 + n);
    EXPECT_EQ(numbers, expected) << kills << " kills";
    EXPECT_EQ(Scan(kInvoice, kByState, "INVOICE"), expected);
    ASSERT_EQ(xio_rd_header(file, 1, kNoLock), Status::Ok);
    EXPECT_EQ(file.Get("NEXT"), std::to_string(100 + numbers.size()));
}

} // namespace
} // namespace kn::test
