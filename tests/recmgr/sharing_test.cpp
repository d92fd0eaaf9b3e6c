// Several users of one file.
#include "platform/sys/detail/faults.h"
#include "tests/recmgr/record_file.h"
#include "tests/support/child.h"

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

using namespace kn;

namespace {

TEST(Sharing, EightWritersAndAReaderLoseNothing)
{
    constexpr int kWriters = 8, kRounds = 12;
    MakeFile(60, 0);
    const auto work = [] {
        RecordFile file;
        if (file.Open(kShared) != kOk || ixf_set_commit_mode(&file, kCommitGuarded) != kOk)
            return 1;
        for (int round = 0; round < kRounds; ++round) {
            file.Find(KeyOf(20));
            while (ixf_lock_record(&file, 1) == kLockedByOther) {
            }
            file.Move(ixf_read_current);
            const std::string more = file.Data() + "+";
            if (ixf_rewrite_current(&file, 1, more.data(), static_cast<int>(more.size())) != kOk ||
                ixf_unlock_record(&file, 1) != kOk || ixf_next_serial(&file) != kOk ||
                file.Add(KeyOf(2 * file.number - 1), "") != kOk)
                return 2;
        }
        return -ixf_close(&file);
    };
    std::vector<test::Child> writers;
    for (int writer = 0; writer < kWriters; ++writer)
        writers.emplace_back(work);

    RecordFile reader;
    ASSERT_EQ(reader.Open(kDenyWrite, kReadAccess), kOk);
    for (test::Child& writer : writers) {
        for (int percent = 0; percent <= 100; percent += 10) {
            EXPECT_GE(reader.All().size(), 60u);
            EXPECT_EQ(ixf_set_position(&reader, 1, percent), kOk);
        }
        EXPECT_EQ(writer.Wait(), 0);
    }
    Records all = reader.All();
    EXPECT_EQ(all.size(), 60u + kWriters * kRounds);
    EXPECT_EQ(all[KeyOf(20)], std::string(kWriters * kRounds, '+'));
    EXPECT_EQ(ixf_check_file_quiet(&reader), kOk);
}

// The ninth writes records of several segments, and is killed again and again in the middle of it. Whoever
// comes next puts its last change back, and nobody else is refused.
TEST(Sharing, EightWritersLoseNothingWhileANinthIsKilledAgainAndAgain)
{
    constexpr int kWriters = 8, kRounds = 30;
    MakeFile(20, 0);
    const auto work = [] {
        RecordFile file;
        if (file.Open(kShared) != kOk || ixf_set_commit_mode(&file, kCommitGuarded) != kOk)
            return 1;
        for (int round = 0; round < kRounds; ++round) {
            if (ixf_next_serial(&file) != kOk || file.Add(KeyOf(2 * file.number - 1), "") != kOk)
                return 2;
        }
        return -ixf_close(&file);
    };
    std::vector<test::Child> writers;
    for (int writer = 0; writer < kWriters; ++writer)
        writers.emplace_back(work);

    const auto whole = [](const std::string& data) {
        return !data.empty() && data.size() == 200u * (data[0] - 'a' + 1) &&
               data.find_first_not_of(data[0]) == std::string::npos;
    };
    int kills = 0;
    for (int done = 0; done < kWriters;) {
        const test::Event wrote;
        test::Child ninth([&] {
            RecordFile file;
            if (file.Open(kShared) != kOk || ixf_set_commit_mode(&file, kCommitGuarded) != kOk)
                return 1;
            for (int n = 0;; ++n) {
                const std::string data(200 * (1 + n % 6), static_cast<char>('a' + n % 6));
                if (file.Write(Format("ninth%d", n % 3), data) != kOk)
                    return 2;
                wrote.Set();
            }
        });
        for (int n = 0; n < 1 + kills % 3; ++n)
            wrote.Wait();
        ninth.Kill();
        ASSERT_EQ(ninth.Wait(), test::Child::kKilled);
        ++kills;
        RecordFile reader;
        ASSERT_EQ(reader.Open(kShared, kReadAccess), kOk);
        for (const auto& [key, data] : reader.All()) {
            if (key.starts_with("ninth")) {
                ASSERT_TRUE(whole(data)) << key << " after kill " << kills;
            }
        }
        for (test::Child& writer : std::span(writers).subspan(done)) {
            if (!writer.HasEnded())
                break;
            EXPECT_EQ(writer.Wait(), 0);
            ++done;
        }
    }
    RecordFile file;
    ASSERT_EQ(file.Open(kShared, kReadAccess), kOk);
    EXPECT_EQ(ixf_check_file_quiet(&file), kOk)
        << "code " << file.check_code << " block " << file.check_block << ", " << file.blocks_used
        << " blocks used, " << file.blocks_written << " written, free list at " << file.free_head << ", "
        << kills << " kills";
    const Records all = file.All();
    const auto ninth =
        std::ranges::count_if(all, [](const auto& record) { return record.first.starts_with("ninth"); });
    EXPECT_EQ(all.size() - ninth, 20u + kWriters * kRounds) << kills << " kills";
}

// A record of key n in version v, of one to six segments, that tells its version and length itself.
std::string VersionOf(int n, int version)
{
    const size_t length = 10 + (37 * version + n) % 700;
    std::string data = Format("%08d:", version);
    data.resize(length, static_cast<char>('a' + version % 26));
    return data;
}

bool IsWhole(const std::string& key, const std::string& data)
{
    const int n = std::atoi(key.c_str());
    const int version = std::atoi(data.substr(0, 8).c_str());
    return data.size() >= 9 && data == VersionOf(n, version);
}

// Makes the file with the even keys below `keys`, then starts two writers that add, replace and delete
// records of several segments, one in the default commit mode and one in the guarded one; back once both
// have the file open.
void StartWriters(int keys, int calls, std::vector<test::Child>& writers)
{
    RecordFile made;
    ASSERT_EQ(ixf_create_default(&made, kPath), kOk);
    ixf_set_commit_mode(&made, kCommitDeferred);
    for (int n = 0; n < keys; n += 2)
        ASSERT_EQ(made.Add(KeyOf(n), VersionOf(n, 0)), kOk);
    ASSERT_EQ(ixf_close(&made), kOk);

    const test::Event started;
    for (const int mode : {kCommitHeader, kCommitGuarded}) {
        writers.emplace_back([&, mode] {
            RecordFile file;
            if (file.Open(kShared) != kOk || ixf_set_commit_mode(&file, mode) != kOk)
                return 1;
            started.Set();
            std::mt19937 random(mode);
            for (int call = 1; call <= calls; ++call) {
                const int n = static_cast<int>(random() % keys);
                const std::string key = KeyOf(n);
                const int version = 1000 * mode + call;
                const int found = file.Find(key);
                if (found < kNotFound)
                    return 2;
                const int result = found != kOk    ? file.Add(key, VersionOf(n, version))
                                   : call % 3 == 0 ? ixf_delete(&file, 1, key.c_str(), 0)
                                                   : file.Write(key, VersionOf(n, version));
                // The other writer may have been first: a duplicate, or nothing to delete.
                if (result != kOk && result != kDuplicate)
                    return 3;
            }
            return -ixf_close(&file);
        });
    }
    started.Wait();
    started.Wait();
}

// Opens the reader on the file of two writers and scans it again and again, until they have ended.
void ScanWhileTheyWrite(int keys, int calls, RecordFile& reader, const std::function<void(int scan)>& scan)
{
    std::vector<test::Child> writers;
    ASSERT_NO_FATAL_FAILURE(StartWriters(keys, calls, writers));
    ASSERT_EQ(reader.Open(kShared, kReadAccess), kOk);
    int scans = 0;
    for (bool writing = true; writing && !testing::Test::HasFatalFailure(); ++scans) {
        writing = !std::ranges::all_of(writers, &test::Child::HasEnded);
        scan(scans);
    }
    for (test::Child& writer : writers)
        EXPECT_EQ(writer.Wait(), 0);
    EXPECT_GT(scans, 1);
}

// The reader sees the file through its map, or with plain reads as on a network drive; it reads ahead, as a
// listing does, or not.
class ScanWhileWriting : public testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    void SetUp() override { ixf_set_plain_reads(std::get<0>(GetParam())); }
    void TearDown() override { ixf_set_plain_reads(false); }
};

// Two writers add, replace and delete records of several segments, one in the default commit mode and one
// in the guarded one, while a reader scans the file again and again: each scan meets every key at most
// once and in order, and every record whole.
TEST_P(ScanWhileWriting, TheReaderSeesEachRecordWholeAndEachKeyOnce)
{
    constexpr int kKeys = 150, kCalls = 600;
    const bool readingAhead = std::get<1>(GetParam());
    RecordFile reader;
    // Reading ahead, a step within the leaf is taken as a listing takes it.
    const auto step = [&] {
        if (readingAhead && ixf_next_in_leaf(&reader, 1, reader.buffer, sizeof reader.buffer))
            return reader.result;
        return reader.Move(ixf_next);
    };
    ScanWhileTheyWrite(kKeys, kCalls, reader, [&](int scan) {
        if (scan == 0 && readingAhead) {
            ASSERT_EQ(ixf_read_ahead_on(&reader, 8), kOk);
        }
        std::string last;
        int moved = reader.Move(ixf_first);
        for (; moved == kOk; moved = step()) {
            const std::string key = reader.KeyText();
            ASSERT_LT(last, key) << "scan " << scan;
            ASSERT_TRUE(IsWhole(key, reader.Data())) << key << " in scan " << scan;
            last = key;
        }
        ASSERT_EQ(moved, kNotFound) << "scan " << scan;
    });
    EXPECT_EQ(ixf_check_file_quiet(&reader), kOk);
}

// With a pool too small for the tree, the reader reads most nodes beside it: in the map, or as copies
// read with plain reads. Each find amid the writes, and the step after it, meets its record whole.
TEST_P(ScanWhileWriting, FindsWithASmallPoolSeeEachRecordWhole)
{
    constexpr int kKeys = 150, kCalls = 600;
    ASSERT_EQ(ixf_set_num_buffers(2), kOk);
    RecordFile reader;
    std::mt19937 random(7);
    ScanWhileTheyWrite(kKeys, kCalls, reader, [&](int scan) {
        if (scan == 0 && std::get<1>(GetParam())) {
            ASSERT_EQ(ixf_read_ahead_on(&reader, 8), kOk);
        }
        for (int find = 0; find < 20; ++find) {
            const std::string key = KeyOf(static_cast<int>(random() % kKeys));
            const int found = reader.Find(key);
            ASSERT_TRUE(found == kOk || found == kGreaterKey || found == kNotFound) << found;
            if (found == kNotFound)
                continue;
            ASSERT_EQ(found == kOk, reader.KeyText() == key) << key << " in scan " << scan;
            ASSERT_TRUE(IsWhole(reader.KeyText(), reader.Data())) << key << " in scan " << scan;
            const std::string last = reader.KeyText();
            const bool inLeaf = ixf_next_in_leaf(&reader, 1, reader.buffer, sizeof reader.buffer);
            const int moved = inLeaf ? reader.result : reader.Move(ixf_next);
            ASSERT_TRUE(moved == kOk || moved == kNotFound) << moved;
            if (moved == kOk) {
                ASSERT_LT(last, reader.KeyText()) << "scan " << scan;
                ASSERT_TRUE(IsWhole(reader.KeyText(), reader.Data())) << key << " in scan " << scan;
            }
        }
    });
    ASSERT_EQ(ixf_close(&reader), kOk);
    EXPECT_EQ(ixf_set_num_buffers(50), kOk);
}

INSTANTIATE_TEST_SUITE_P(Reads, ScanWhileWriting, testing::Combine(testing::Bool(), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Plain" : "Mapped") +
                                    (std::get<1>(info.param) ? "ReadingAhead" : "");
                         });

// Inside a bracket of the reader's own, nobody writes: a scan forward, which steps within a leaf and from
// leaf to leaf without a bracket of its own, meets the same records, whole, as a scan back does.
TEST(Sharing, AScanInsideTheReadersBracketSeesOneStateOfTheFile)
{
    constexpr int kKeys = 150, kCalls = 400;
    RecordFile reader;
    ScanWhileTheyWrite(kKeys, kCalls, reader, [&](int scan) {
        ASSERT_EQ(ixf_begin_read(&reader), kOk);
        std::vector<std::pair<std::string, std::string>> forward, back;
        int moved = reader.Move(ixf_first);
        for (; moved == kOk; moved = reader.Move(ixf_next))
            forward.emplace_back(reader.KeyText(), reader.Data());
        ASSERT_EQ(moved, kNotFound) << "scan " << scan;
        for (moved = reader.Move(ixf_last); moved == kOk; moved = reader.Move(ixf_prev))
            back.emplace_back(reader.KeyText(), reader.Data());
        ASSERT_EQ(moved, kNotFound) << "scan " << scan;
        ASSERT_EQ(ixf_end_read(&reader), kOk);
        std::ranges::reverse(back);
        ASSERT_EQ(forward, back) << "scan " << scan;
        for (size_t n = 0; n < forward.size(); ++n) {
            ASSERT_TRUE(n == 0 || forward[n - 1].first < forward[n].first) << "scan " << scan;
            ASSERT_TRUE(IsWhole(forward[n].first, forward[n].second)) << forward[n].first;
        }
    });
}

// An opener that has the file to itself steps without brackets; once it has let the file go and another
// user has changed it, the same control block opened again steps through what that user left.
TEST(Sharing, AnExclusiveOpenerSeesWhatAnotherChangedWhileItWasClosed)
{
    Records records = MakeFile(300, 40);
    RecordFile file;
    ASSERT_EQ(file.Open(), kOk);
    ASSERT_EQ(file.All(), records);
    ASSERT_EQ(file.Find(KeyOf(100)), kOk);
    ASSERT_EQ(ixf_close(&file), kOk);
    const auto changed = [&](int n) { return std::string(40 - n % 20, static_cast<char>('A' + n % 26)); };
    ASSERT_EQ(test::Child([&] {
                  RecordFile other;
                  if (other.Open() != kOk)
                      return 1;
                  for (int n = 0; n < 240; n += 6) {
                      if (ixf_delete(&other, 1, KeyOf(n).c_str(), 0) != kOk ||
                          other.Add(KeyOf(n + 1), changed(n)) != kOk ||
                          other.Write(KeyOf(n + 2), changed(n)) != kOk)
                          return 2;
                  }
                  return -ixf_close(&other);
              }).Wait(),
              0);
    for (int n = 0; n < 240; n += 6) {
        records.erase(KeyOf(n));
        records[KeyOf(n + 1)] = records[KeyOf(n + 2)] = changed(n);
    }
    ASSERT_EQ(file.Open(), kOk);
    EXPECT_EQ(file.All(), records);
}

// Leaves added in key order lie together in the file. Where each read is a call of the system, a scan that
// reads ahead takes several of them in one call. Without a map, each step is bracketed, and the bracket's
// start reads the change count: one read of the header for each of the scan's calls, beside those.
TEST(Sharing, ReadingAheadOnPlainReadsTakesNeighbouringLeavesInOneCall)
{
    const Records records = MakeFile(200, 300);
    ixf_set_plain_reads(true);
    RecordFile file;
    ASSERT_EQ(file.Open(kShared, kReadAccess), kOk);
    ASSERT_EQ(ixf_read_ahead_on(&file, 8), kOk);
    const ScopedFault counting(DiskOperation::Read, INT_MAX);
    EXPECT_EQ(file.All(), records);
    const int calls = static_cast<int>(records.size()) + 1;
    const int leaves = file.blocks_used;
    EXPECT_LT(counting.Count() - calls, leaves / 2) << leaves << " blocks";
    ixf_set_plain_reads(false);
}

TEST(Sharing, ALockHoldsUntilItsIndexMoves)
{
    MakeFile(3, 1);
    RecordFile owner, other, reader;
    owner.Open(kShared);
    other.Open(kShared);
    reader.Open(kShared, kReadAccess);
    for (RecordFile* file : {&owner, &other, &reader})
        file->Find(KeyOf(2));
    EXPECT_EQ(ixf_rewrite_current(&owner, 1, "x", 1), kLockRequired);
    EXPECT_EQ(ixf_delete_current(&owner, 1), kLockRequired);
    ASSERT_EQ(ixf_lock_record(&owner, 1), kOk);
    EXPECT_EQ(ixf_test_lock(&owner, 1), kLockedByUs);
    EXPECT_EQ(ixf_test_lock(&reader, 1), kLockedByOther);
    EXPECT_EQ(other.Write(KeyOf(2), "x"), kLockedByOther);
    EXPECT_EQ(ixf_delete(&other, 1, KeyOf(2).c_str(), 0), kLockedByOther);

    EXPECT_EQ(ixf_set_position(&owner, 1, 0), kOk);
    EXPECT_EQ(ixf_test_lock(&reader, 1), kNotLocked);
    EXPECT_EQ(ixf_delete(&other, 1, KeyOf(2).c_str(), 0), kOk);
    EXPECT_EQ(reader.Move(ixf_read_current), kNoCurrentRecord);
    other.Add(KeyOf(3), "");
    EXPECT_EQ(reader.Move(ixf_next), kOk);
    EXPECT_EQ(reader.KeyText(), KeyOf(3));
}

// Standing between two records, where one that has gone stood, is a move like any other: the lock goes,
// there is no current record, and a step either way reaches a neighbour.
TEST(Sharing, AnIndexStandingBetweenRecordsLetsItsLockGoAndStepsToEitherNeighbour)
{
    MakeFile(3, 1);
    RecordFile owner, reader;
    owner.Open(kShared);
    reader.Open(kShared, kReadAccess);
    for (const int move : {0, 1}) {
        for (RecordFile* file : {&owner, &reader})
            file->Find(KeyOf(2));
        ASSERT_EQ(ixf_lock_record(&owner, 1), kOk);
        EXPECT_EQ(ixf_stand_between(&owner, 1, KeyOf(3).c_str(), 0), kOk);
        EXPECT_EQ(ixf_test_lock(&reader, 1), kNotLocked);
        EXPECT_EQ(owner.Move(ixf_read_current), kNotFound);
        EXPECT_EQ(owner.Move(move == 0 ? ixf_next : ixf_prev), kOk);
        EXPECT_EQ(owner.KeyText(), KeyOf(move == 0 ? 4 : 2));
    }
}

TEST(Sharing, TheLocksOfADeadUserBindNobody)
{
    MakeFile(3, 1);
    const test::Event locked;
    test::Child user([&]() -> int {
        RecordFile file;
        file.Open(kShared);
        file.Find(KeyOf(0));
        ixf_add(&file, 2, "second", 0, "", 0);
        ixf_lock_record(&file, 1);
        ixf_lock_record(&file, 2);
        locked.Set();
        test::WaitForever();
    });
    locked.Wait();
    RecordFile file, reader, heir;
    file.Open(kShared);
    file.Find(KeyOf(0));
    EXPECT_EQ(ixf_lock_record(&file, 1), kLockedByOther);
    user.Kill();
    user.Wait();
    EXPECT_EQ(ixf_lock_record(&file, 1), kOk);

    reader.Open(kShared, kReadAccess);
    heir.Open(kShared);
    EXPECT_EQ(std::pair(reader.user_slot, heir.user_slot), std::pair(2, 0));
    file.Move(ixf_first, 2);
    EXPECT_EQ(ixf_lock_record(&file, 2), kOk);
}

TEST(Sharing, SlotsAndDenyWriteLimitWhoGetsIn)
{
    MakeFile(1, 1);
    std::vector<RecordFile> users(kUserSlots);
    ASSERT_EQ(users.front().Open(kDenyWrite), kOk);
    RecordFile late;
    EXPECT_EQ(late.Open(kShared), kFailed);
    for (RecordFile& user : std::span(users).subspan(1))
        ASSERT_EQ(user.Open(kShared, kReadAccess), kOk);
    EXPECT_EQ(late.Open(kShared, kReadAccess), kCannotShare);

    EXPECT_EQ(users.front().Add("seen", "by all"), kOk);
    EXPECT_EQ(users.back().Find("seen"), kOk);
    EXPECT_EQ(ixf_close(&users.back()), kOk);
    EXPECT_EQ(late.Open(kShared, kReadAccess), kOk);
}

// Reading ahead, the pool answers without reading the file while nobody has changed it, and gives way to
// the file as soon as somebody has.
TEST(Sharing, ReadAheadAnswersFromThePoolUntilTheFileChanges)
{
    const Records records = MakeFile(100, 300);
    RecordFile reader, writer;
    reader.Open(kShared);
    writer.Open(kShared);
    ixf_read_ahead_on(&reader, 3);
    EXPECT_EQ(reader.All(), records);
    reader.Find(KeyOf(0));
    {
        const ScopedFault counting(DiskOperation::Read, INT_MAX);
        EXPECT_EQ(reader.Find(KeyOf(0)), kOk);
        EXPECT_EQ(reader.Move(ixf_next), kOk);
        EXPECT_EQ(counting.Count(), 0);
    }
    writer.Write(KeyOf(0), "new");
    reader.Find(KeyOf(0));
    EXPECT_EQ(reader.Data(), "new");
}

// The record of index 1 that comes first in its second leaf.
int FirstOfSecondLeaf()
{
    RecordFile file;
    EXPECT_EQ(file.Open(kExclusive, kReadAccess), kOk);
    const int32_t first = file.Move(ixf_first) == kOk ? file.cursors[1].leaf_block : kNoBlock;
    int n = 0;
    while (file.cursors[1].leaf_block == first && file.Move(ixf_next) == kOk)
        n += 2;
    EXPECT_EQ(ixf_close(&file), kOk);
    return n;
}

// A reader without locks, reading ahead as a listing does, stands on a record while another process
// changes one; the next read that reaches that record shows the change, wherever the pool would have
// answered.
TEST(Sharing, AReadWithoutALockSeesWhatAnotherProcessChanged)
{
    MakeFile(100, 300);
    const int second = FirstOfSecondLeaf();
    ASSERT_GT(second, 2);
    const auto stepInLeaf = [](ixf_control_block* cb, int index, void* buffer, int length) {
        return ixf_next_in_leaf(cb, index, buffer, length) ? cb->result : ixf_next(cb, index, buffer, length);
    };
    const auto findAgain = [](ixf_control_block* cb, int index, void* buffer, int length) {
        return ixf_find(cb, index, cb->cursors[index].key, cb->cursors[index].number, buffer, length);
    };
    struct Case {
        const char* name;
        int standing;
        int changed;
        int (*read)(ixf_control_block*, int, void*, int);
    };
    const Case cases[] = {
        {"find", 10, 10, findAgain},
        {"next in the leaf", 0, 2, ixf_next},
        {"a listing's step in the leaf", 0, 2, stepInLeaf},
        {"next into a leaf read ahead", second - 2, second, ixf_next},
        {"a listing's step into a leaf read ahead", second - 2, second, stepInLeaf},
        {"previous", 4, 2, ixf_prev},
        {"read current", 4, 4, ixf_read_current},
    };
    char mark = 'A';
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string changed = KeyOf(test.changed);
        const std::string data(300, mark++); // what no case before wrote
        const test::Event go;
        test::Child other([&] {
            go.Wait();
            RecordFile file;
            if (file.Open(kShared) != kOk || file.Write(changed, data) != kOk)
                return 1;
            return -ixf_close(&file);
        });
        RecordFile reader;
        ASSERT_EQ(reader.Open(kShared, kReadAccess), kOk);
        ASSERT_EQ(ixf_read_ahead_on(&reader, 3), kOk);
        ASSERT_EQ(reader.Find(KeyOf(0)), kOk);
        ASSERT_EQ(reader.Find(KeyOf(test.standing)), kOk);
        go.Set();
        ASSERT_EQ(other.Wait(), 0);
        EXPECT_EQ(reader.Move(test.read), kOk);
        EXPECT_EQ(reader.KeyText(), changed);
        EXPECT_EQ(reader.Data(), data);
        ASSERT_EQ(ixf_close(&reader), kOk);
    }
}

// Runs `writes` in a child on the shared file in commit mode `mode`, killed at its n-th write to the disk;
// `writes` gives 0 when all went well. Whether the child got through before the kill struck.
bool WriterGetsThrough(int mode, int n, const std::function<int(RecordFile&)>& writes)
{
    test::Child writer([&] {
        RecordFile file;
        if (file.Open(kShared) != kOk || ixf_set_commit_mode(&file, mode) != kOk)
            return 1;
        const ScopedFault kill(DiskOperation::Write, n, FaultEffect::Kill);
        return writes(file);
    });
    const int status = writer.Wait();
    EXPECT_TRUE(status == 0 || status == test::Child::kKilled) << status;
    return status == 0;
}

// A writer is killed at each of its writes in turn, in the middle of changing records that a reader reading
// ahead holds in its pool, until one run gets through. Each time, the reader's next find and scan without
// locks show one whole state: the one before the change or, where the kill came after its end, the one
// after it.
TEST(Sharing, AReadWithoutALockAfterAWriterWasKilledShowsOneWholeState)
{
    MakeFile(100, 300);
    constexpr int kFirst = 40, kEnd = 50;
    for (const int mode : {kCommitDeferred, kCommitHeader, kCommitGuarded}) {
        bool through = false;
        for (int n = 1; !through && n < 600; n += 1 + n / 20) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", killed at write " << n);
            RecordFile reader;
            ASSERT_EQ(reader.Open(kShared, kReadAccess), kOk);
            ASSERT_EQ(ixf_read_ahead_on(&reader, 8), kOk);
            const Records before = reader.All();
            ASSERT_EQ(reader.Find(KeyOf(kFirst + 2)), kOk);
            const std::string data(1200, static_cast<char>('a' + n % 26));
            through = WriterGetsThrough(mode, n, [&](RecordFile& file) {
                if (ixf_begin_update(&file) != kOk)
                    return 2;
                for (int k = kFirst; k < kEnd; k += 2) {
                    if (file.Write(KeyOf(k), data) != kOk)
                        return 3;
                }
                return ixf_end_update(&file) != kOk ? 4 : -ixf_close(&file);
            });

            Records after = before;
            for (int k = kFirst; k < kEnd; k += 2)
                after[KeyOf(k)] = data;
            ASSERT_EQ(reader.Find(KeyOf(kFirst + 2)), kOk);
            const std::string found = reader.Data();
            Records seen;
            int moved = reader.Move(ixf_first);
            while (moved == kOk) {
                seen[reader.KeyText()] = reader.Data();
                const bool inLeaf = ixf_next_in_leaf(&reader, 1, reader.buffer, sizeof reader.buffer);
                moved = inLeaf ? reader.result : reader.Move(ixf_next);
            }
            ASSERT_EQ(moved, kNotFound);
            const bool changed = seen == after;
            EXPECT_TRUE(changed || (seen == before && !through));
            EXPECT_EQ(found, changed ? data : before.at(KeyOf(kFirst + 2)));
            ASSERT_EQ(ixf_close(&reader), kOk);
        }
        EXPECT_TRUE(through);
    }
}

// A reader whose pool is too small for the tree reads the leaf that a find reaches beside the pool. A writer
// is then killed at each of its writes in turn, rewriting the next record of that leaf, until one run gets
// through. The reader's step to that record, taken without a lock where the pool can answer, shows the
// state that a locked read finds after the writer: the one before the change, or the one after it.
TEST(Sharing, AStepFromALeafReadBesideThePoolShowsOneWholeStateAfterAWriterWasKilled)
{
    MakeFile(100, 100);
    ASSERT_EQ(ixf_set_num_buffers(2), kOk);
    for (const int mode : {kCommitDeferred, kCommitHeader, kCommitGuarded}) {
        bool through = false;
        for (int n = 1; !through && n < 100; ++n) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", killed at write " << n);
            RecordFile reader;
            ASSERT_EQ(reader.Open(kShared, kReadAccess), kOk);
            ASSERT_EQ(reader.Find(KeyOf(42)), kOk);
            const std::string before = reader.Data();
            ASSERT_EQ(reader.Find(KeyOf(40)), kOk);
            const std::string data(100, static_cast<char>('A' + n % 26));
            through = WriterGetsThrough(mode, n, [&](RecordFile& file) {
                return file.Write(KeyOf(42), data) != kOk ? 2 : -ixf_close(&file);
            });

            const bool inLeaf = ixf_next_in_leaf(&reader, 1, reader.buffer, sizeof reader.buffer);
            ASSERT_EQ(inLeaf ? reader.result : reader.Move(ixf_next), kOk);
            ASSERT_EQ(reader.KeyText(), KeyOf(42));
            const std::string stepped = reader.Data();
            ASSERT_EQ(reader.Find(KeyOf(42)), kOk);
            EXPECT_EQ(stepped, reader.Data());
            EXPECT_TRUE(stepped == data || (stepped == before && !through));
            ASSERT_EQ(ixf_close(&reader), kOk);
        }
        EXPECT_TRUE(through);
    }
    EXPECT_EQ(ixf_set_num_buffers(50), kOk);
}

} // namespace
