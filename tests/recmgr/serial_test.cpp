// The serial counter, taken by several programs at once and by programs killed while they take it.
#include "platform/sys/detail/faults.h"
#include "tests/recmgr/record_file.h"
#include "tests/support/child.h"

#include <span>
#include <vector>

using namespace kn;

namespace {

// The parameter is the commit mode that every program here sets once it has opened the file.
class SerialsShared : public testing::TestWithParam<int> {};

// Three add records under the serial they take, in one update with it or in an update of their own; a
// fourth, killed at its n-th write again and again, takes numbers that nobody is given again.
TEST_P(SerialsShared, NoNumberIsGivenTwiceWhileAnotherTakerIsKilled)
{
    constexpr int kWriters = 3, kRounds = 20;
    const int mode = GetParam();
    MakeFile(0, 0);
    // Together, the serial and its record stand or fall as one update; apart, a kill between them
    // may lose a number. A number given twice would make the add fail as a duplicate, and the
    // taker end with 2.
    const auto take = [](RecordFile& file, bool together) {
        if (together && ixf_begin_update(&file) != kOk)
            return 3;
        if (ixf_next_serial(&file) != kOk || file.Add(KeyOf(file.number), "") != kOk)
            return 2;
        return together ? ixf_end_update(&file) : kOk;
    };
    const auto open = [mode](RecordFile& file) {
        return file.Open(kShared) == kOk && ixf_set_commit_mode(&file, mode) == kOk;
    };
    std::vector<test::Child> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // The writer's number is captured by value because the loop goes on changing it; its
        // parity makes neighbouring writers start with different kinds of update.
        writers.emplace_back([&, writer] {
            RecordFile file;
            if (!open(file))
                return 1;
            for (int round = 0; round < kRounds; ++round) {
                if (const int failed = take(file, (writer + round) % 2 == 0))
                    return failed;
            }
            return -ixf_close(&file);
        });
    }
    int kills = 0;
    // Goes on until all three writers have ended and at least 16 kills were made, which covers
    // each write from the first to the eighth twice.
    for (int done = 0; done < kWriters || kills < 16; ++kills) {
        test::Child fourth([&] {
            RecordFile file;
            if (!open(file))
                return 1;
            // Set after the open, so that only the writes of taking and adding count. The loop
            // below has no end of its own: the fourth leaves it by the kill or by a failure, which
            // the check for kKilled reports.
            const ScopedFault kill(DiskOperation::Write, 1 + kills % 8, FaultEffect::Kill);
            for (int round = 0;; ++round) {
                if (const int failed = take(file, (kills + round) % 2 == 0))
                    return failed;
            }
        });
        ASSERT_EQ(fourth.Wait(), test::Child::kKilled) << kills;
        // Writers are collected in order, and done counts those already waited for; one that ends
        // early is left until those before it have ended.
        for (test::Child& writer : std::span(writers).subspan(done)) {
            if (!writer.HasEnded())
                break;
            EXPECT_EQ(writer.Wait(), 0) << kills << " kills";
            ++done;
        }
    }
    RecordFile file;
    ASSERT_EQ(file.Open(kShared), kOk);
    ASSERT_EQ(ixf_check_file_quiet(&file), kOk);
    const Records all = file.All();
    // The three writers alone add 60 records; what the fourth kept before its kills comes on top.
    EXPECT_GE(all.size(), size_t{kWriters * kRounds});
    ASSERT_EQ(ixf_next_serial(&file), kOk);
    // KeyOf pads with zeros, so the last key in text order is also the highest number kept.
    EXPECT_GT(KeyOf(file.number), all.rbegin()->first);
}

INSTANTIATE_TEST_SUITE_P(EachMode, SerialsShared,
                         testing::Values(kCommitDeferred, kCommitHeader, kCommitLeaves, kCommitGuarded));

// The modes include kCommitBlocks, which the shared test does not run.
class SerialsExclusive : public testing::TestWithParam<int> {};

// A single taker that commits now and then, killed at its n-th write: what the file keeps after the kill,
// the counter has passed.
TEST_P(SerialsExclusive, AKilledTakerLeavesTheCounterPastEveryNumberKept)
{
    const int mode = GetParam();
    MakeFile(0, 0);
    const std::string empty = test::Contents(kPath);
    // Steps by one up to 8, then by growing strides: 10, 12, 14, 16, 19. It stops early once a
    // child makes all its writes before the n-th and ends with 0.
    for (int n = 1, exit = test::Child::kKilled; exit != 0 && n < 400; n += 1 + n / 8) {
        // Each pass starts from the same empty file, so that n alone decides where the kill falls.
        test::PutFile(kPath, empty);
        exit = test::Child([&] {
                   RecordFile file;
                   if (file.Open() != kOk || ixf_set_commit_mode(&file, mode) != kOk)
                       return 1;
                   const ScopedFault kill(DiskOperation::Write, n, FaultEffect::Kill);
                   for (int round = 0; round < 300; ++round) {
                       if (ixf_next_serial(&file) != kOk ||
                           file.Add(KeyOf(file.number), std::string(300, 'x')) != kOk)
                           return 2;
                       // Commits after every 40 records, so a kill can fall between commits; the
                       // last 20 records are left to the close.
                       if (round % 40 == 39 && ixf_commit(&file) != kOk)
                           return 3;
                   }
                   return -ixf_close(&file);
               }).Wait();
        ASSERT_TRUE(exit == test::Child::kKilled || exit == 0) << exit;
        RecordFile file;
        ASSERT_EQ(file.Open(), kOk) << n;
        EXPECT_EQ(ixf_check_file_quiet(&file), kOk) << n;
        const Records all = file.All();
        ASSERT_EQ(ixf_next_serial(&file), kOk);
        // A kill before anything was kept leaves no last key to compare with.
        if (!all.empty()) {
            EXPECT_GT(KeyOf(file.number), all.rbegin()->first)
                << "mode " << mode << " kill " << n << ": " << all.size() << " kept, next " << file.number;
        }
        ixf_close(&file);
    }
}

INSTANTIATE_TEST_SUITE_P(EachMode, SerialsExclusive,
                         testing::Values(kCommitDeferred, kCommitHeader, kCommitLeaves, kCommitBlocks,
                                         kCommitGuarded));

} // namespace
