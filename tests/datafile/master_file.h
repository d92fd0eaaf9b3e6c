// A new data file from tsm.dict.
#pragma once

#include "datafile/internal/hooks.h"
#include "datafile/knio.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/text.h"
#include "tests/support/child.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace kn::test {

inline constexpr char kPath[] = R"(C:\books.tsm)";

enum RecordType : short { kCustomer = 1, kExtras, kInvoice };
enum Key : short { kByTaxNumber = 1, kByAge, kByTag, kByPhone, kByState, kByChange };

// Stands in for the security's scrambler, which leaves the text as it is, while it lives.
struct StandInScrambler final : datafile::CompanyHooks {
    StandInScrambler() { datafile::SetCompanyHooks(this); }
    ~StandInScrambler() { datafile::SetCompanyHooks(nullptr); }
    void Scramble(char*) const override {}
};

// Waits for the writers from the `done`th on that have ended, up to the first one still at work, each to have
// ended well: how many have ended now.
inline int CollectEnded(std::vector<Child>& writers, int done)
{
    for (Child& writer : std::span(writers).subspan(done)) {
        if (!writer.HasEnded())
            break;
        EXPECT_EQ(writer.Wait(), 0);
        ++done;
    }
    return done;
}

class MasterFile : public testing::Test {
protected:
    static DataFile Create()
    {
        InstallSystem();
        InstallBuiltDictionary("tsm");
        return DataFile::Create(kPath, "TSM");
    }

    static Row Customer(int number)
    {
        return {{"CODE", Format("C%04d", number)}, {"SSN", std::to_string(number)}};
    }

    void AddCustomers(int count) const
    {
        xio_start_writes(file);
        for (int number = 1; number <= count; ++number)
            ASSERT_EQ(file.Add(kCustomer, Customer(number)), Status::Ok);
        ASSERT_EQ(xio_end_writes(file), Status::Ok);
    }

    // A writer in its own process adds customers 101 to 140 in one update, through the file that `open`
    // gives, and is killed at its `write`th write: false when it ended before that write, so that there is no
    // later one.
    static bool AddsKilledAt(
        int write, const std::function<DataFile()>& open = [] { return DataFile::Open(kPath); })
    {
        Child writer([&] {
            const DataFile own = open();
            const ScopedFault kill(DiskOperation::Write, write, FaultEffect::Kill);
            xio_start_writes(own);
            for (int number = 101; number <= 140; ++number)
                own.Add(kCustomer, Customer(number));
            xio_end_writes(own);
            return kill.Struck();
        });
        return writer.Wait() != 0;
    }

    std::vector<std::string> Scan(short type, short key, const std::string& field) const
    {
        std::vector<std::string> values;
        for (short status = xio_rd_first(file, type, key, kNoLock); status == Status::Ok;
             status = xio_rd_next(file, type, key, kNoLock))
            values.push_back(file.Get(field));
        return values;
    }

    static short Check() { return knio_check_file(kPath, xio_request_callback, nullptr, 0); }
    static short Rebuild() { return knio_rebuild_file(kPath, xio_request_callback, nullptr, 0); }

    // The status of an open, which is closed again.
    static short TryOpen(const char* password = "", const char* path = kPath)
    {
        xio_open_def open{};
        CopyText(open.path, path);
        CopyText(open.password, password);
        const short status = xio_open_file(&open);
        EXPECT_EQ(open.file != 0, status == Status::Ok);
        if (open.file != 0)
            xio_cls_file(open.file);
        return status;
    }

    void CheckAndReopen()
    {
        file.Close();
        EXPECT_EQ(Check(), Status::Ok);
        file = DataFile::Open(kPath);
    }

    DataFile file = Create();
};

} // namespace kn::test
