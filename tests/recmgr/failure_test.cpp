// Kills, full and failing disks, and damaged files.
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "tests/recmgr/record_file.h"
#include "tests/support/child.h"
#include "tests/support/record_image.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace kn;

namespace {

enum class Change { Add, Replace, Delete };

// A change in the middle of full leaves, which so must split, or one that empties a leaf, then a commit:
// in every commit mode, exclusive and shared, with a pool so small that blocks are written in between.
class Interrupted : public testing::TestWithParam<std::tuple<Change, int, char, int>> {
protected:
    Interrupted()
    {
        if (change_ == Change::Delete)
            new_.erase(KeyOf(12));
        else
            new_[KeyOf(change_ == Change::Add ? 11 : 12)] = std::string(700, '#');
        ixf_set_num_buffers(std::get<3>(GetParam()));
    }

    int Open(RecordFile& file) const
    {
        const int result = file.Open(share_);
        return result != kOk ? result : ixf_set_commit_mode(&file, mode_);
    }

    int Make(RecordFile& file) const
    {
        file.reclaim_on_delete = change_ == Change::Delete;
        const std::string key = KeyOf(change_ == Change::Add ? 11 : 12);
        const int result = change_ == Change::Delete ? ixf_delete(&file, 1, key.c_str(), 0)
                                                     : file.Write(key, std::string(700, '#'));
        return result != kOk ? result : ixf_commit(&file);
    }

    // Old or new, never a mixture and never a file that opens as sound but is not. After a kill, which keeps
    // what was written, the next opener always puts the file back; a failing disk may leave it marked.
    void ExpectOldOrNew(bool killed) const
    {
        RecordFile file;
        const int opened = file.Open(share_);
        if (opened == kUpdateInterrupted) {
            ASSERT_FALSE(killed) << "a file that a kill left could not be put back";
            const Records recovered = Recover();
            ASSERT_TRUE(recovered == old_ || recovered == new_);
            return;
        }
        ASSERT_EQ(opened, kOk);
        ASSERT_EQ(ixf_check_file_quiet(&file), kOk) << file.check_code << " at block " << file.check_block;
        const Records all = file.All();
        ASSERT_TRUE(all == old_ || all == new_);
    }

    const Change change_ = std::get<0>(GetParam());
    const int mode_ = std::get<1>(GetParam());
    const char share_ = std::get<2>(GetParam());
    const Records old_ = MakeFile(20, 300);
    const std::string image_ = test::Contents(kPath);
    Records new_ = old_;
};

TEST_P(Interrupted, ByAKillAtEachWriteAndFlush)
{
    for (const DiskOperation operation : {DiskOperation::Write, DiskOperation::Flush}) {
        for (int n = 1, exit = test::Child::kKilled; exit != 0; ++n) {
            test::PutFile(kPath, image_);
            exit = test::Child([&] {
                       RecordFile file;
                       if (Open(file) != kOk)
                           return 1;
                       const ScopedFault fault(operation, n, FaultEffect::Kill);
                       return Make(file) == kOk ? 0 : 2;
                   }).Wait();
            ASSERT_TRUE(exit == test::Child::kKilled || exit == 0) << exit;
            ASSERT_NO_FATAL_FAILURE(ExpectOldOrNew(true)) << static_cast<int>(operation) << " " << n;
        }
    }
}

TEST_P(Interrupted, ByAFailureOfEachWriteAndFlush)
{
    for (const auto& [operation, effect] : {std::pair{DiskOperation::Write, FaultEffect::FailOnce},
                                            {DiskOperation::Write, FaultEffect::FailFromOn},
                                            {DiskOperation::Write, FaultEffect::FailHalfway},
                                            {DiskOperation::Flush, FaultEffect::FailOnce},
                                            {DiskOperation::Flush, FaultEffect::FailFromOn}}) {
        for (int n = 1, struck = true; struck; ++n) {
            test::PutFile(kPath, image_);
            RecordFile file;
            ASSERT_EQ(Open(file), kOk);
            int result = kOk;
            {
                const ScopedFault fault(operation, n, effect);
                result = Make(file);
                struck = fault.Struck();
            }
            // Growth that merely tops up the reserve may fail unnoticed; then the change is there.
            if (result == kOk && struck) {
                ASSERT_NE(effect, FaultEffect::FailFromOn) << n;
                ASSERT_TRUE(file.All() == new_) << n;
            }
            if (ixf_close(&file) != kOk)
                ixf_close_shared_handle(&file);
            ASSERT_NO_FATAL_FAILURE(ExpectOldOrNew(false)) << static_cast<int>(operation) << " " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Interrupted,
                         testing::Combine(testing::Values(Change::Add, Change::Replace, Change::Delete),
                                          testing::Range(0, 5), testing::Values(kExclusive, kShared),
                                          testing::Values(3, 50)));

// A writer of a long record killed at its first, second, ... write until one leaves the change cut short;
// each try starts again from the image where one is given.
void CutAChangeShort(const std::string* image = nullptr)
{
    for (int n = 1; Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]) != kUpdateInProgress; ++n) {
        if (image)
            test::PutFile(kPath, *image);
        ASSERT_EQ(test::Child([&] {
                      RecordFile file;
                      file.Open(kShared);
                      const ScopedFault fault(DiskOperation::Write, n, FaultEffect::Kill);
                      return file.Write(KeyOf(12), std::string(1500, '#'));
                  }).Wait(),
                  test::Child::kKilled);
    }
}

// A reader that finds a change cut short, as it opens or on a read once it is in, has an updating opener of
// its own put the file back. Whatever of that fails, the reader leaves no handle of it behind: once the
// reader is closed, the file can be had alone again.
TEST(Restoring, AReaderLeavesNoHandleOfItsHelperBehindWhenTheRestoreFails)
{
    const Records records = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    ASSERT_NO_FATAL_FAILURE(CutAChangeShort(&image));
    const std::string marked = test::Contents(kPath);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    std::ifstream kept(rollback, std::ios::binary);
    const std::string rollbackImage((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(rollbackImage.empty());
    const auto markFile = [&] {
        test::PutFile(kPath, marked);
        std::ofstream(rollback, std::ios::binary) << rollbackImage;
    };
    for (const bool inAlready : {false, true}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << (inAlready ? "in already" : "opening") << ", write " << n);
            test::PutFile(kPath, image);
            std::filesystem::remove(rollback);
            bool struck = false;
            {
                RecordFile reader;
                if (inAlready) {
                    ASSERT_EQ(reader.Open(kShared, kReadAccess), kOk);
                    markFile();
                } else {
                    markFile();
                }
                {
                    const ScopedFault fault(DiskOperation::Write, n);
                    if (inAlready)
                        reader.Find(KeyOf(2));
                    else
                        reader.Open(kShared, kReadAccess);
                    struck = fault.Struck();
                }
                ixf_close(&reader);
            }
            RecordFile alone;
            EXPECT_EQ(alone.Open(kExclusive, kReadAccess), kOk);
            if (!struck)
                break;
        }
    }
}

// A writer killed in the middle of writing back leaves the update word set and a rollback file beside it.
TEST(Restoring, TheNextOpenerPutsBackWhatItCanAndRefusesTheRest)
{
    const Records records = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    for (const bool spoilt : {false, true}) {
        for (const auto& [share, access] : {std::pair{kExclusive, kUpdateAccess}, {kShared, kReadAccess}}) {
            SCOPED_TRACE(testing::Message() << spoilt << share << access);
            // The first write at which a kill leaves the word set.
            for (int n = 1; Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]) != kUpdateInProgress;
                 ++n) {
                test::PutFile(kPath, image);
                ASSERT_EQ(test::Child([&] {
                              RecordFile file;
                              file.Open();
                              ixf_set_commit_mode(&file, kCommitGuarded);
                              const ScopedFault fault(DiskOperation::Write, n, FaultEffect::Kill);
                              return file.Write(KeyOf(12), std::string(700, '#'));
                          }).Wait(),
                          test::Child::kKilled);
            }
            if (spoilt)
                std::filesystem::resize_file(rollback, 40);
            RecordFile file;
            ASSERT_EQ(file.Open(share, access), spoilt ? kUpdateInterrupted : kOk);
            if (spoilt) {
                EXPECT_EQ(file.Open(share, access), kUpdateInterrupted);
                EXPECT_EQ(ixf_open_unchecked(&file, kPath, kExclusive, kUpdateAccess), kOk);
                continue;
            }
            EXPECT_TRUE(file.All() == records);
            EXPECT_EQ(Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]), 0);
            EXPECT_FALSE(std::filesystem::exists(rollback));
        }
    }
}

// Writers forked from one process: the first leaves the images of a change that it completed in the rollback
// file, the next is killed once it has set the word. Only the images of the one killed are played back; the
// first one's change stays.
TEST(Restoring, PlaysBackOnlyTheImagesOfTheChangeThatWasCut)
{
    Records records = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    const auto change = [](int kill, const std::string& key, const std::string& data) {
        return test::Child([&] {
                   RecordFile file;
                   if (file.Open(kShared) != kOk || ixf_set_commit_mode(&file, kCommitGuarded) != kOk)
                       return 1;
                   std::optional<ScopedFault> fault;
                   if (kill > 0)
                       fault.emplace(DiskOperation::Write, kill, FaultEffect::Kill);
                   // Gone without a close, which would remove the rollback file.
                   return file.Write(key, data) == kOk ? 0 : 2;
               })
            .Wait();
    };
    records[KeyOf(12)] = std::string(1500, '#');
    for (int n = 1; Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]) != kUpdateInProgress; ++n) {
        test::PutFile(kPath, image);
        std::filesystem::remove(rollback);
        ASSERT_EQ(change(0, KeyOf(12), records[KeyOf(12)]), 0);
        ASSERT_TRUE(std::filesystem::exists(rollback));
        ASSERT_EQ(change(n, KeyOf(30), "cut"), test::Child::kKilled) << n;
    }
    RecordFile file;
    ASSERT_EQ(file.Open(kShared), kOk);
    EXPECT_EQ(ixf_check_file_quiet(&file), kOk) << file.check_code << " at block " << file.check_block;
    EXPECT_TRUE(file.All() == records);
}

// A user that has the file open already when a writer is killed must not read on in a file that holds two
// states: its next read has the file put back first, or where that cannot be done with certainty, answers
// so. With update access it puts the file back itself; a reader has an updating opener do it.
class AUserThatIsInAlready : public testing::TestWithParam<int> {};

TEST_P(AUserThatIsInAlready, ReadsNoCutUpdate)
{
    const Records records = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    const auto killWriter = [](int n) {
        return test::Child([&] {
                   RecordFile file;
                   file.Open(kShared);
                   const ScopedFault fault(DiskOperation::Write, n, FaultEffect::Kill);
                   return file.Write(KeyOf(12), std::string(1500, '#'));
               })
            .Wait();
    };
    // The last write at which a kill leaves the word set: most of the change is on the disk.
    int last = 0;
    for (int n = 1; test::PutFile(kPath, image), killWriter(n) == test::Child::kKilled; ++n) {
        if (Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]) == kUpdateInProgress)
            last = n;
    }
    ASSERT_GT(last, 0);
    for (const bool spoilt : {false, true}) {
        SCOPED_TRACE(spoilt ? "without a whole rollback file" : "with its rollback file");
        test::PutFile(kPath, image);
        RecordFile user;
        ASSERT_EQ(user.Open(kShared, GetParam()), kOk);
        EXPECT_TRUE(user.All() == records);
        ASSERT_EQ(killWriter(last), test::Child::kKilled);
        ASSERT_EQ(Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]), kUpdateInProgress);
        if (!spoilt) {
            EXPECT_TRUE(user.All() == records);
            EXPECT_EQ(Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]), 0);
            EXPECT_EQ(ixf_close(&user), kOk);
            continue;
        }
        std::filesystem::resize_file(rollback, 40);
        EXPECT_EQ(user.Find(KeyOf(2)), kUpdateInterrupted);
        EXPECT_EQ(user.Move(ixf_first), kUpdateInterrupted);
        EXPECT_EQ(Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]), kUpdateInProgress);
    }
}

INSTANTIATE_TEST_SUITE_P(Restoring, AUserThatIsInAlready, testing::Values(kReadAccess, kUpdateAccess),
                         [](const auto& info) { return info.param == kReadAccess ? "Reader" : "Updater"; });

// A salvage of the file that a writer killed in a change left, before anything opened it, takes the file as
// an open would find it: with all of the change or none of it.
TEST(Restoring, ASalvageTakesTheFileAsItWasBeforeAChangeThatWasCut)
{
    const Records old = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    Records changed = old;
    changed[KeyOf(11)] = std::string(700, '#');
    int marked = 0;
    for (int n = 1, exit = test::Child::kKilled; exit != 0; ++n) {
        SCOPED_TRACE(testing::Message() << "write " << n);
        test::PutFile(kPath, image);
        exit =
            test::Child([&] {
                ixf_set_num_buffers(3);
                RecordFile file;
                if (file.Open() != kOk || ixf_set_commit_mode(&file, kCommitBlocks) != kOk)
                    return 1;
                const ScopedFault fault(DiskOperation::Write, n, FaultEffect::Kill);
                return file.Write(KeyOf(11), changed[KeyOf(11)]) == kOk && ixf_commit(&file) == kOk ? 0 : 2;
            }).Wait();
        ASSERT_TRUE(exit == test::Child::kKilled || exit == 0) << exit;
        marked += Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]) == kUpdateInProgress;
        DeleteFile("salvaged.dat");
        ASSERT_EQ(ixf_salvage_file(kPath, "salvaged.dat", nullptr), kOk);
        const int repaired = ixf_rebuild_file("salvaged.dat", nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(repaired == kOk || repaired == kEntriesMoved) << repaired;
        RecordFile salvaged;
        ASSERT_EQ(salvaged.Open(kExclusive, kReadAccess, "salvaged.dat"), kOk);
        const Records all = salvaged.All();
        EXPECT_TRUE(all == old || all == changed);
    }
    EXPECT_GT(marked, 0);
}

// A rollback file goes with the one file that it was made for. Another that has taken that file's name since,
// even with the word set, is not touched: it is left for the check.
TEST(Restoring, PlaysARollbackFileOntoNoOtherFile)
{
    MakeFile(20, 300);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    ASSERT_NO_FATAL_FAILURE(CutAChangeShort());
    // The same bytes, but another file, as a copy put in its place would be.
    const std::string marked = test::Contents(kPath);
    const std::string other = HostPathOf(kPath) + ".new";
    std::ofstream(other, std::ios::binary) << marked;
    std::filesystem::rename(other, HostPathOf(kPath));
    for (const int access : {kUpdateAccess, kReadAccess}) {
        RecordFile file;
        EXPECT_EQ(file.Open(kShared, access), kUpdateInterrupted);
    }
    EXPECT_EQ(test::Contents(kPath), marked);
    EXPECT_TRUE(std::filesystem::exists(rollback));
}

// A rollback file whose head was spoilt or forged plays nothing, not even the header's image: its numbers
// would have the wrong blocks zeroed, or the file cut to another length. The file keeps its word set.
TEST(Restoring, PlaysNothingOfARollbackFileWithASpoiltHead)
{
    MakeFile(20, 300);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    int last = 0;
    for (int n = 1;; ++n) {
        const std::string image = test::Contents(kPath);
        const int exit = test::Child([&] {
                             RecordFile file;
                             file.Open(kShared);
                             const ScopedFault fault(DiskOperation::Write, n, FaultEffect::Kill);
                             return file.Write(KeyOf(12), std::string(1500, '#'));
                         }).Wait();
        if (Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]) == kUpdateInProgress)
            last = n;
        test::PutFile(kPath, image);
        if (exit != test::Child::kKilled)
            break;
    }
    ASSERT_GT(last, 0);
    ASSERT_EQ(test::Child([&] {
                  RecordFile file;
                  file.Open(kShared);
                  const ScopedFault fault(DiskOperation::Write, last, FaultEffect::Kill);
                  return file.Write(KeyOf(12), std::string(1500, '#'));
              }).Wait(),
              test::Child::kKilled);
    const std::string marked = test::Contents(kPath);
    std::ifstream in(rollback, std::ios::binary);
    const std::string images(std::istreambuf_iterator<char>(in), {});
    // Offset and value of each field of the head, as a spoilt or forged one may have it.
    for (const auto& [offset, value] : {std::pair{0, 'X'},
                                        {8, '\x01'},
                                        {12, '\0'},
                                        {13, '\x7f'},
                                        {16, '\0'},
                                        {21, '\x7f'},
                                        {24, '\x55'},
                                        {32, '\x01'}}) {
        SCOPED_TRACE(testing::Message() << "byte " << offset);
        std::string spoilt = images;
        spoilt[offset] = spoilt[offset] == value ? static_cast<char>(value + 1) : value;
        if (offset == 12)
            std::fill_n(&spoilt[12], 4, '\0'); // no block handed out
        std::ofstream(rollback, std::ios::binary) << spoilt;
        test::PutFile(kPath, marked);
        RecordFile file;
        EXPECT_EQ(file.Open(kShared), kUpdateInterrupted);
        EXPECT_TRUE(test::Contents(kPath) == marked);
    }
}

// In mode 4 the word reaches the disk only after the images that it stands for. Were it handed to the system
// first, a power cut between the two flushes could leave it set over the images that an earlier update left
// in the rollback file, which pass their checksums: the next opener would put back a state long gone.
TEST(Restoring, SetsTheWordOnlyOnceItsImagesAreOnTheDisk)
{
    MakeFile(20, 300);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    const auto change = [](bool kill, const std::string& key, const std::string& data) {
        return test::Child([&] {
                   RecordFile file;
                   if (file.Open(kShared) != kOk || ixf_set_commit_mode(&file, kCommitGuarded) != kOk)
                       return 1;
                   std::optional<ScopedFault> fault;
                   if (kill)
                       fault.emplace(DiskOperation::Flush, 1, FaultEffect::Kill);
                   return file.Write(key, data) == kOk ? 0 : 2;
               })
            .Wait();
    };
    // Gone without a close: the rollback file of the completed update stays.
    ASSERT_EQ(change(false, KeyOf(12), std::string(1500, '#')), 0);
    ASSERT_TRUE(std::filesystem::exists(rollback));
    const std::string before = test::Contents(kPath);
    // The first flush of the next update is that of its images.
    ASSERT_EQ(change(true, KeyOf(30), std::string(1500, '%')), test::Child::kKilled);
    // Nothing is overwritten yet; growth may have been appended.
    const std::string after = test::Contents(kPath);
    EXPECT_EQ(Load<uint16_t>(&after[kUpdateWordOffset]), 0);
    EXPECT_TRUE(after.starts_with(before)) << before.size() << " " << after.size();
}

// A restorer that is killed in its turn, at any write or flush, leaves the word set and the rollback file
// whole: the next one plays it again, and the file is as it was before the change that was cut.
TEST(Restoring, SurvivesAKillOfTheRestorer)
{
    const Records records = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    const std::string rollback = HostPathOf(kPath) + "\xE2\x88\xB6rollback";
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The last write at which a kill leaves the word set: most of the change is on the disk.
    std::string marked, images;
    for (int n = 1;; ++n) {
        test::PutFile(kPath, image);
        const int exit = test::Child([&] {
                             RecordFile file;
                             file.Open(kShared);
                             const ScopedFault fault(DiskOperation::Write, n, FaultEffect::Kill);
                             return file.Write(KeyOf(12), std::string(20000, '#'));
                         }).Wait();
        if (exit != test::Child::kKilled)
            break;
        if (Load<uint16_t>(&test::Contents(kPath)[kUpdateWordOffset]) == kUpdateInProgress) {
            marked = test::Contents(kPath);
            images = read(rollback);
        }
    }
    ASSERT_FALSE(marked.empty());
    for (const DiskOperation operation : {DiskOperation::Write, DiskOperation::Flush}) {
        for (int n = 1, exit = test::Child::kKilled; exit != 0; ++n) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(operation) << " " << n);
            test::PutFile(kPath, marked);
            std::ofstream(rollback, std::ios::binary) << images;
            exit = test::Child([&] {
                       RecordFile file;
                       const ScopedFault fault(operation, n, FaultEffect::Kill);
                       return file.Open(kShared) == kOk ? 0 : 2;
                   }).Wait();
            ASSERT_TRUE(exit == test::Child::kKilled || exit == 0) << exit;
            RecordFile file;
            ASSERT_EQ(file.Open(kShared), kOk);
            EXPECT_EQ(ixf_check_file_quiet(&file), kOk)
                << file.check_code << " at block " << file.check_block;
            EXPECT_TRUE(file.All() == records);
            EXPECT_EQ(test::Contents(kPath).size(), image.size());
            ASSERT_EQ(ixf_close(&file), kOk);
        }
    }
}

TEST(FullDisk, CostsNeitherTheOldRecordNorTheFile)
{
    const Records records = MakeFile(20, 300);
    RecordFile file;
    file.Open();
    ixf_set_commit_mode(&file, kCommitDeferred);
    for (const int key : {11, 12}) {
        const ScopedFault fault(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        EXPECT_EQ(file.Write(KeyOf(key), std::string(15000, '#')), kWriteFailed);
        EXPECT_TRUE(file.All() == records);
    }
    ASSERT_EQ(ixf_close(&file), kOk);
    ASSERT_EQ(file.Open(), kOk);
    EXPECT_EQ(ixf_check_file_quiet(&file), kOk);
}

// A recovery inserts the entries in the order of the blocks that hold them, which may need a higher tree than
// the one it reads: where the new file can take no more, the recovery is refused, and the file it reads is
// kept, rather than a new one with records left out.
TEST(FullTree, IsRecoveredWholeOrNotAtAll)
{
    Records records;
    {
        RecordFile file;
        ASSERT_EQ(ixf_create_default(&file, kPath), kOk);
        ixf_set_commit_mode(&file, kCommitDeferred);
        // Keys of many lengths, near the longest, written until the tree takes no more.
        for (int n = 0;; ++n) {
            ASSERT_LT(n, 3000);
            const std::string key = Format("%0*d", kMaxKeyLength - 1 - n % 100, n * 37 % 3001);
            const std::string data(200 + n % 50, static_cast<char>('a' + n % 26));
            if (file.Write(key, data) != kOk)
                break;
            records[key] = data;
        }
        ASSERT_EQ(ixf_close(&file), kOk);
    }
    RecordFile file;
    ASSERT_EQ(ixf_create_default(&file, "recovered.dat"), kOk);
    const int recovered = ixf_recover_header_quiet(kPath, &file, kMachineOrder);
    if (recovered != kOk) {
        EXPECT_EQ(recovered, kWriteFailed);
        ASSERT_EQ(file.Open(), kOk);
    } else {
        ASSERT_EQ(file.Open(kExclusive, kReadAccess, "recovered.dat"), kOk);
    }
    EXPECT_EQ(ixf_check_file_quiet(&file), kOk) << file.check_code;
    EXPECT_TRUE(file.All() == records);
}

TEST(ReadErrors, MarkTheFileOrLeaveNothingOfTheChange)
{
    const Records records = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    for (int n = 1;; ++n) {
        test::PutFile(kPath, image);
        RecordFile file;
        file.Open();
        ixf_set_commit_mode(&file, kCommitGuarded);
        const int32_t used = file.blocks_used;
        {
            const ScopedFault fault(DiskOperation::Read, n, FaultEffect::FailFromOn, ERROR_IO_DEVICE);
            if (file.Add(KeyOf(11), std::string(120, '#')) == kOk)
                break;
        }
        if (ixf_close(&file) == kUpdateInterrupted)
            continue;
        ASSERT_EQ(file.Open(), kOk) << n;
        EXPECT_EQ(file.blocks_used, used) << n;
        EXPECT_TRUE(file.All() == records) << n;
    }
}

// A search that cannot read a block fails with the cause, never as "not found": a caller would add the
// record once more, or take a listing cut short for the whole.
TEST(ReadErrors, AreNotTakenForAMissingRecord)
{
    const Records records = MakeFile(40, 300);
    for (int n = 1;; ++n) {
        RecordFile file;
        ASSERT_EQ(file.Open(kExclusive, kReadAccess), kOk);
        int found = kOk;
        int listed = 0;
        int ended = kOk;
        bool struck = false;
        {
            const ScopedFault fault(DiskOperation::Read, n, FaultEffect::FailOnce, ERROR_IO_DEVICE);
            found = file.Find(KeyOf(78));
            for (ended = ixf_first(&file, 1, file.buffer, sizeof file.buffer); ended == kOk;
                 ended = ixf_next(&file, 1, file.buffer, sizeof file.buffer))
                ++listed;
            struck = fault.Struck();
        }
        EXPECT_NE(found, kNotFound) << n;
        if (ended == kNotFound) {
            EXPECT_EQ(listed, static_cast<int>(records.size())) << n;
        }
        EXPECT_EQ(ixf_close(&file), kOk);
        if (!struck)
            break;
    }
}

TEST(ReadErrors, AreNotTakenForDamageByRecoveryAndRepair)
{
    const Records records = MakeFile(6, 300);
    RecordFile file;
    file.Open();
    ixf_set_serial(&file, 77);
    ixf_close(&file);
    const std::string image = test::Contents(kPath);
    test::PutFile(kPath, image + image.substr(kBlockSize));
    ixf_set_num_buffers(3);
    for (int n = 1, result = kFailed; result != kEntriesMoved; ++n) {
        DeleteFile("new.dat");
        ixf_create_default(&file, "new.dat");
        const ScopedFault fault(DiskOperation::Read, n, FaultEffect::FailOnce, ERROR_IO_DEVICE);
        result = ixf_recover_header_quiet(kPath, &file, kMachineOrder);
        if (result == kOk)
            result = ixf_rebuild_file("new.dat", nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(fault.Struck() ? result == kTransferFailed || result == kFailed : result == kEntriesMoved)
            << n << ": " << result;
    }
    file.Open(kExclusive, kReadAccess, "new.dat");
    EXPECT_EQ(file.serial_counter, 77);
    EXPECT_TRUE(file.All() == records);
}

TEST(Damage, TheCheckNamesIt)
{
    MakeFile(12, 100);
    const std::string image = test::Contents(kPath);
    constexpr int kFreeHead = 60, kLeaf = 2 * kBlockSize, kRoot = 4 * kBlockSize;
    for (const auto& [offset, byte, code] : {std::tuple{52, 1, kCorruptHeader},
                                             {315, 3, kBadRoot},
                                             {kFreeHead, 0, kBadFreeNode},
                                             {kLeaf + 17, 9, kBadNodeSpace},
                                             {kLeaf + 1023, 1, kBadNodeCount},
                                             {kLeaf + 7, 0x80, kBadForwardPointer},
                                             {kLeaf + kBlockSize + 8, 0, kBadReversePointer},
                                             {kLeaf + 12, 1, kBadLevelPointer},
                                             {kLeaf + 19, 0, kBadNodeEntry},
                                             {kLeaf + 25, '9', kBadKeySequence},
                                             {kRoot + 18 + 128, 99, kBadIndexPointer},
                                             {kRoot, 99, kUnreadableNode}}) {
        std::string damaged = image;
        std::fill_n(&damaged[offset], offset == kFreeHead ? sizeof(int32_t) : 1, byte);
        test::PutFile(kPath, damaged);
        RecordFile file;
        ASSERT_EQ(file.Open(kExclusive, kReadAccess), kOk);
        EXPECT_EQ(ixf_check_file_quiet(&file), kDamageFound) << offset;
        EXPECT_EQ(file.check_code, code) << offset;
    }
}

TEST(Damage, IsAnsweredOnlyWithItsCodeAndBlock)
{
    MakeFile(12, 100);
    RecordFile file;
    ASSERT_EQ(file.Open(), kOk);
    ixf_set_commit_mode(&file, kCommitDeferred);
    ASSERT_EQ(file.Add(KeyOf(1), std::string(15000, '#')), kOk);
    ixf_set_commit_mode(&file, kCommitHeader);
    // The flush that the growth of the file still owes.
    const ScopedFault fault(DiskOperation::Flush, 2);
    EXPECT_EQ(ixf_check_file_quiet(&file), kTransferFailed);
    EXPECT_EQ(std::pair(file.check_code, file.check_block), std::pair(0, 0));
}

TEST(Damage, ACircularChainOfLeavesEndsAScan)
{
    MakeFile(12, 100);
    std::string image = test::Contents(kPath);
    constexpr int kNextOfSecondLeaf = 3 * kBlockSize + 4;
    Store<int32_t>(&image[kNextOfSecondLeaf], 1);
    test::PutFile(kPath, image);
    RecordFile file;
    file.Open();
    while (file.Move(ixf_next) == kOk) {
    }
    EXPECT_EQ(file.result, kDamagedTree);
}

// A find that reads a leaf beside a full pool copies the part in use that the leaf's free space tells: where
// the entries run on past it, they are found in the whole block, as every other read finds them.
TEST(Damage, AFreeSpaceThatLeavesOutEntriesHidesNoneFromAFind)
{
    constexpr int16_t kAllFree = kBlockSize - 18;
    const Records records = MakeFile(40, 100);
    std::string image = test::Contents(kPath);
    const std::vector<size_t> leaves = test::LeavesOf(image);
    ASSERT_GE(leaves.size(), 3u);
    for (const size_t leaf : {leaves[1], leaves[2]})
        Store<int16_t>(&image[leaf + 16], kAllFree);
    test::PutFile(kPath, image);
    ASSERT_EQ(ixf_set_num_buffers(2), kOk);
    RecordFile file;
    ASSERT_EQ(file.Open(kExclusive, kReadAccess), kOk);
    for (const auto& [key, data] : records) {
        ASSERT_EQ(file.Find(key), kOk) << key;
        EXPECT_EQ(file.Data(), data);
    }
}

// A find that reads a node beside a full pool reads it where the map shows it, and a copy of it with plain
// reads: a damaged leaf or branch node, the last block of the file among them, answers every find and the
// step after it alike either way, and a node that its entries do not fill as its head says is told as damage.
TEST(Damage, ANodeReadInPlaceAnswersAsItsCopyDoes)
{
    constexpr size_t kLevel = 12, kCount = 14, kFree = 16, kHead = 18, kArea = kBlockSize - kHead;
    constexpr size_t kLongestEntry = 256; // as its length byte tells
    // Full leaves of five records, two full branch nodes of seven entries and a root: the last entry of each
    // node starts less than a longest entry before the block's end. The finds in key order keep the first
    // branch node of the lowest level in the pool, and read the last one beside it.
    const Records records = MakeFile(75, 60);
    std::string image = test::Contents(kPath);
    const auto levelAt = [&](size_t node) { return Load<int16_t>(&image[node + kLevel]); };
    // Where the node's last entry starts, as its lengths tell.
    const auto lastEntry = [&](const std::string& bytes, size_t node) {
        size_t at = 0;
        for (int slot = 1; slot < Load<int16_t>(&bytes[node + kCount]); ++slot)
            at += static_cast<uint8_t>(bytes[node + kHead + at]) + 1;
        return node + kHead + at;
    };
    const std::vector<size_t> leaves = test::LeavesOf(image);
    size_t branch = 0;
    size_t last = 0;
    for (size_t node = kBlockSize; node < image.size(); node += kBlockSize) {
        if (Load<int16_t>(&image[node + kCount]) > 0) {
            branch = levelAt(node) == 1 ? node : branch;
            last = node;
        }
    }
    ASSERT_GE(leaves.size(), 3u);
    ASSERT_NE(branch, 0u);
    for (const size_t node : {leaves[leaves.size() / 2], branch, last})
        ASSERT_GT(lastEntry(image, node) + kLongestEntry, node + kBlockSize) << node;
    // The free blocks that the file grew by go, so that the last node ends the file and its map.
    image.resize(last + kBlockSize);

    using Damage = std::function<void(std::string & bytes, size_t node)>;
    const auto setWord = [](size_t field, int16_t value) {
        return [=](std::string& bytes, size_t node) { Store<int16_t>(&bytes[node + field], value); };
    };
    const auto countMore = [](std::string& bytes, size_t node) {
        Store<int16_t>(&bytes[node + kCount], static_cast<int16_t>(Load<int16_t>(&bytes[node + kCount]) + 1));
    };
    const std::vector<std::tuple<const char*, Damage, bool>> damages = {
        {"count one more", countMore, true},
        {"count negative", setWord(kCount, -1), true},
        {"level other",
         [&](std::string& bytes, size_t node) { Store<int16_t>(&bytes[node + kLevel], levelAt(node) ^ 1); },
         true},
        {"first length short", [](std::string& bytes, size_t node) { bytes[node + kHead] = 3; }, true},
        {"last length past the block",
         [&](std::string& bytes, size_t node) { bytes[lastEntry(bytes, node)] = static_cast<char>(0xff); },
         true},
        {"entries fill the block, count one more",
         [&](std::string& bytes, size_t node) {
             const size_t start = lastEntry(bytes, node);
             bytes[start] = static_cast<char>(node + kBlockSize - start - 1);
             countMore(bytes, node);
         },
         true},
        {"free space all", setWord(kFree, kArea), false},
        {"free space none", setWord(kFree, 0), false},
        {"free space negative", setWord(kFree, -32768), false},
    };
    ASSERT_EQ(ixf_set_num_buffers(2), kOk);
    for (const size_t node : {leaves[leaves.size() / 2], branch, last}) {
        for (const auto& [what, damage, told] : damages) {
            SCOPED_TRACE(testing::Message() << what << " at " << node);
            std::string damaged = image;
            damage(damaged, node);
            test::PutFile(kPath, damaged);
            for (const char share : {kExclusive, kShared}) {
                // Of each find and the step after it: the answer, and the record reached by its key's end.
                std::vector<std::string> answers[2];
                bool damageTold = false;
                for (const bool plain : {false, true}) {
                    ixf_set_plain_reads(plain);
                    RecordFile file;
                    ASSERT_EQ(file.Open(share, kReadAccess), kOk);
                    const auto reached = [&](int result) {
                        const std::string key = file.KeyText();
                        return std::to_string(result) +
                               (result == kOk
                                    ? " at " + key.substr(key.size() - std::min<size_t>(key.size(), 4)) +
                                          " " + file.Data()
                                    : "");
                    };
                    for (const auto& [key, data] : records) {
                        const int found = file.Find(key);
                        std::string answer = reached(found);
                        if (found == kOk) {
                            EXPECT_EQ(file.KeyText() + file.Data(), key + data) << share;
                            answer += " then " + reached(file.Move(ixf_next));
                        }
                        damageTold = damageTold || found == kDamagedTree;
                        answers[plain].push_back(answer);
                    }
                    ASSERT_EQ(ixf_close(&file), kOk);
                }
                ixf_set_plain_reads(false);
                EXPECT_EQ(damageTold, told) << share;
                for (size_t find = 0; find < records.size(); ++find)
                    EXPECT_EQ(answers[false][find], answers[true][find]) << share << ", find " << find;
            }
        }
    }
    EXPECT_EQ(ixf_set_num_buffers(50), kOk);
}

// A leaf among the blocks handed out that reads as zeros, or as a copy of another leaf, lost what it held:
// the recovery tells the damage and keeps every record of the other leaves, once. A copy past them is free
// space.
TEST(Damage, ALeafLostToZerosOrToACopyOfAnotherIsTold)
{
    const Records records = MakeFile(40, 100);
    const std::string image = test::Contents(kPath);
    const std::vector<size_t> leaves = test::LeavesOf(image);
    ASSERT_GE(leaves.size(), 3u);
    const size_t lost = leaves[1];
    const auto keysIn = [&](size_t at) {
        std::set<std::string> keys;
        int16_t count = 0;
        std::memcpy(&count, image.data() + at + 14, sizeof count);
        for (size_t entry = 18, n = 0; n < size_t(count); ++n, entry += uint8_t(image[at + entry]) + 1u)
            keys.insert(image.c_str() + at + entry + 7);
        return keys;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"zeros", std::string(kBlockSize, '\0')},
        {"a copy of the leaf before", image.substr(leaves[0], kBlockSize)},
        {"a copy of the leaf after", image.substr(leaves[2], kBlockSize)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string damaged = image;
        damaged.replace(lost, kBlockSize, bytes);
        test::PutFile(kPath, damaged);
        RecordFile file;
        DeleteFile("recovered.dat");
        ASSERT_EQ(ixf_create_default(&file, "recovered.dat"), kOk);
        EXPECT_EQ(ixf_recover_header_quiet(kPath, &file, kMachineOrder), kDamagedTree);
        Records left = records;
        for (const std::string& key : keysIn(lost))
            left.erase(key);
        EXPECT_TRUE(Recover(true) == left);
    }
    // The same leaf copied past the blocks handed out is stale free space, which holds nothing lost.
    test::PutFile(kPath, image + image.substr(lost, kBlockSize));
    EXPECT_TRUE(Recover() == records);
}

TEST(Damage, RecordsRecoveredTwiceAreKeptOnceAndACallbackCanStop)
{
    const Records records = MakeFile(20, 300);
    const std::string image = test::Contents(kPath);
    test::PutFile(kPath, image + image.substr(kBlockSize));
    EXPECT_TRUE(Recover() == records);

    ASSERT_EQ(ixf_salvage_file(kPath, "salvaged.dat", nullptr), kOk);
    const auto stop = [](ixf_control_block* cb, int32_t, intptr_t code) {
        cb->stop_code = static_cast<int>(code);
    };
    EXPECT_EQ(ixf_rebuild_file("salvaged.dat", nullptr, nullptr, stop, -501), -501);
    EXPECT_EQ(ixf_rebuild_file_quiet("salvaged.dat", "rejects.dat"), kEntriesMoved);
    for (const char* path : {"salvaged.dat", "rejects.dat"}) {
        RecordFile file;
        ASSERT_EQ(file.Open(kExclusive, kReadAccess, path), kOk);
        EXPECT_TRUE(file.All() == records) << path;
    }
}

// A changed byte in a leaf's head costs none of its records: the level, the count, the free space and the
// leftmost child each say less than the rest of the file does; nor does a branch whose level reads 0 pass for
// a leaf, not even one of tree 0, whose leftmost child is block 0. An entry whose index byte was changed is
// of the index of its neighbours, when they are of one, or of the one leaf of its tree, or of the index of
// the other entries of its leaf and of its siblings' nearest, when that index has a tree of its own: so is
// the first entry of a larger tree. In tree 0, which holds every index that has none, the first entry costs
// its record alone. One whose length byte was changed costs none: the entries after it still fill the leaf's
// used part in its count, which tells where it ends. A free space that reads a little more or less than the
// entries use cuts the last of them neither short nor long.
TEST(Damage, ASalvageTrustsNoSingleByteOfANode)
{
    constexpr int kLeaf = 2 * kBlockSize, kRoot = 4 * kBlockSize, kRootOfTree0 = 3 * kBlockSize;
    constexpr int kEntry = 7 + 121 + 100, kSecondIndexByte = kLeaf + 18 + kEntry + 1;
    struct Case {
        bool ownTree;
        int offset;
        uint8_t byte;
        bool withoutFirst = false; // the first record is lost
        int records = 12;
    };
    for (const Case& damage : {Case{true, kLeaf + 12, 124},
                               {true, kLeaf + 13, 2},
                               {true, kLeaf + 14, 1},
                               {true, kLeaf + 15, 0x7F},
                               {true, kLeaf + 16, 0},
                               {true, kLeaf, 7},
                               {true, kRoot + 12, 0},
                               {true, kLeaf + 19, 99},
                               {false, kBlockSize + 19, 99, true},
                               {true, kSecondIndexByte, 99},
                               {true, kSecondIndexByte, 53},
                               {true, kSecondIndexByte, 2},
                               {true, kLeaf + 19, 99, false, 2},
                               {true, kLeaf + 18, 255},
                               {true, kLeaf + 18, 150},
                               {true, kLeaf + 18 + kEntry, 240},
                               {true, kLeaf + 18 + kEntry, 7},
                               {true, kLeaf + 18 + 3 * kEntry, 255},
                               {true, kLeaf + 16, 30},
                               {true, kLeaf + 16, 0x80},
                               {true, kLeaf + 16, 0x50},
                               {false, kRootOfTree0 + 12, 0}}) {
        DeleteFile(kPath);
        const Records records = MakeFile(damage.records, 100, damage.ownTree);
        std::string damaged = test::Contents(kPath);
        damaged[damage.offset] = static_cast<char>(damage.byte);
        test::PutFile(kPath, damaged);
        Records left = records;
        if (damage.withoutFirst)
            left.erase(left.begin());
        const Records recovered = Recover(true);
        EXPECT_EQ(recovered.size(), left.size()) << damage.offset;
        EXPECT_TRUE(recovered == left) << damage.offset;
    }
}

// A new file of one index in a tree of its own, with the records added in the order given.
Records MakeRecords(const std::vector<std::pair<std::string, std::string>>& added)
{
    DeleteFile(kPath);
    RecordFile file;
    Records records;
    EXPECT_EQ(ixf_create_default(&file, kPath), kOk);
    ixf_set_commit_mode(&file, kCommitDeferred);
    ixf_add_index(&file, 1, 1);
    for (const auto& [key, data] : added) {
        EXPECT_EQ(file.Add(key, data), kOk);
        records[key] = data;
    }
    EXPECT_EQ(ixf_close(&file), kOk);
    return records;
}

// A new file of records K1 to Kcount in a tree of their own, with the data given for each.
Records MakeShortRecords(int count, const std::function<std::string(int)>& dataOf)
{
    std::vector<std::pair<std::string, std::string>> added;
    for (int n = 1; n <= count; ++n)
        added.emplace_back(kn::Format("K%d", n), dataOf(n));
    return MakeRecords(added);
}

// One changed byte of a leaf, its free count or a length byte, costs no record, even where bytes inside a
// record's data would begin an entry that ends just where the used part does: by that free count, or after
// the entries that follow the changed one.
TEST(Damage, NoRecordDataPassForAnEntryWhenOneByteOfALeafChanged)
{
    enum Change { kFreeCountReadsFourMore, kLastLengthReadsOneShort, kLengthRunsOverTheLastRecord };
    for (const Change change :
         {kFreeCountReadsFourMore, kLastLengthReadsOneShort, kLengthRunsOverTheLastRecord}) {
        SCOPED_TRACE(int(change));
        const Records records = MakeShortRecords(6, [&](int n) {
            std::string data(40, static_cast<char>('a' + n));
            // The fifth record's last six bytes begin an entry of index 2 that runs over the sixth record to
            // where the used part ends, or four bytes past it.
            if (n == 5) {
                data[34] = change == kFreeCountReadsFourMore ? 59 : 55;
                data[35] = 2;
            }
            return data;
        });
        std::string image = test::Contents(kPath);
        const size_t fifth = image.find(records.at("K5")) - 10, sixth = image.find(records.at("K6")) - 10;
        const size_t leaf = sixth / kBlockSize * kBlockSize;
        switch (change) {
        case kFreeCountReadsFourMore: {
            int16_t free = 0;
            std::memcpy(&free, image.data() + leaf + 16, sizeof free);
            free = static_cast<int16_t>(free - 4);
            std::memcpy(image.data() + leaf + 16, &free, sizeof free);
            break;
        }
        case kLastLengthReadsOneShort: --image[sixth]; break;
        case kLengthRunsOverTheLastRecord: image[fifth] = static_cast<char>(image[fifth] + 60); break;
        }
        test::PutFile(kPath, image);
        EXPECT_TRUE(Recover(true) == records);
    }
}

// An index byte changed together with the free count or the entry count costs no record: the entries as they
// were stored still fill the leaf up to the zeros after them, in order but for that one, which takes its
// neighbours' index, where a mended length would have one entry swallow the next. So also where the last
// entry ends in zeros of its own, and where the count reads far more than a leaf holds and the index byte
// another index, or the one that the salvage leaves out.
TEST(Damage, AnIndexByteChangedWithACountOfALeafCostsNoRecord)
{
    constexpr int kCount = 14, kFree = 16;
    struct Case {
        int field;
        int16_t by;
        int slot;
        uint8_t flip;
        size_t zeros = 0; // that the last record's data end in
    };
    for (const Case& damage : {Case{kFree, 1, 0, 0x01},
                               {kFree, 1, 2, 0xc8},
                               {kFree, -1, 3, 0x02},
                               {kFree, 1, 5, 0x03},
                               {kFree, -1, 0, 0x01, 3},
                               {kCount, -1, 0, 0x80},
                               {kCount, -1, 2, 0x03},
                               {kCount, -2, 4, 0x01},
                               {kCount, 124 * 256, 3, 0x02},
                               {kCount, 18 * 256, 1, 0x34}}) {
        SCOPED_TRACE(kn::Format("%s %+d, index byte of slot %d ^ 0x%02x, %zu zeros",
                                damage.field == kFree ? "free" : "count", damage.by, damage.slot, damage.flip,
                                damage.zeros));
        const Records records = MakeShortRecords(6, [&](int n) {
            std::string data(40, static_cast<char>('a' + n));
            if (n == 6)
                std::fill_n(data.end() - std::ptrdiff_t(damage.zeros), damage.zeros, '\0');
            return data;
        });
        std::string image = test::Contents(kPath);
        const size_t leaf = (image.find(records.at("K1")) - 10) / kBlockSize * kBlockSize;
        const auto field = Load<int16_t>(&image[leaf + size_t(damage.field)]);
        Store<int16_t>(&image[leaf + size_t(damage.field)], static_cast<int16_t>(field + damage.by));
        size_t entry = leaf + 18;
        for (int slot = 0; slot < damage.slot; ++slot)
            entry += uint8_t(image[entry]) + 1u;
        image[entry + 1] ^= char(damage.flip);
        test::PutFile(kPath, image);
        EXPECT_TRUE(Recover(true) == records);
    }
}

constexpr size_t kCountField = 14;

// The image with the leaf's entry count set and the length of the entry in a slot changed by some bytes.
std::string WithCountAndLength(std::string image, size_t leaf, int16_t count, int slot, int by)
{
    Store<int16_t>(&image[leaf + kCountField], count);
    size_t entry = leaf + 18;
    for (int passed = 0; passed < slot; ++passed)
        entry += uint8_t(image[entry]) + 1u;
    image[entry] = char(uint8_t(image[entry]) + by);
    return image;
}

// An entry count that no reading of the leaf can give, changed together with one entry's length, costs no
// record: the entries themselves tell how many there are, whatever the count says. So for the first entry's
// length, one in the middle and the last's, whether the count reads one or a few more or fewer, none, or far
// more than a leaf holds. Where the last record's data end in a zero, its length one short reads just as a
// free space one short would: that record comes back without the zero, and the one before it does not swallow
// it.
TEST(Damage, ACountThatNoReadingGivesAndALengthChangedTogetherCostNoRecord)
{
    struct Case {
        int16_t count; // as it reads, from the six entries stored
        int slot;
        int by; // that the slot's length reads
        bool endsInZero = false;
    };
    std::vector<Case> cases;
    for (const int16_t count : {8, 11, 4, 0, 255, 7, 5}) {
        for (const auto& [slot, by] : {std::pair{0, 7}, {0, -4}, {2, -12}, {2, 30}, {5, 6}, {5, -9}})
            cases.push_back({count, slot, by});
        cases.push_back({count, 5, -1, true});
    }
    for (const Case& damage : cases) {
        SCOPED_TRACE(kn::Format("count %d, length of slot %d %+d%s", damage.count, damage.slot, damage.by,
                                damage.endsInZero ? ", last data end in a zero" : ""));
        Records records = MakeShortRecords(6, [&](int n) {
            return std::string(40, char('a' + n)) + (damage.endsInZero ? std::string(1, '\0') : "");
        });
        std::string image = test::Contents(kPath);
        const size_t leaf = (image.find(records.at("K1")) - 10) / kBlockSize * kBlockSize;
        ASSERT_EQ(Load<int16_t>(&image[leaf + kCountField]), 6);
        test::PutFile(kPath, WithCountAndLength(image, leaf, damage.count, damage.slot, damage.by));
        if (damage.endsInZero)
            records["K6"].pop_back();
        EXPECT_TRUE(Recover(true) == records);
    }
}

// The same among twenty short records of a few letters, some ending in zeros, where bytes inside them read as
// entries: a mend for a count that reads one more or one less must fill the leaf in order, and must not
// swallow a whole entry or the head of the one whose length was changed; else the entries tell how many there
// are.
TEST(Damage, ACountOffAndALengthChangedAmongShortTextsCostNoRecord)
{
    std::mt19937 random(1);
    Records records;
    {
        DeleteFile(kPath);
        RecordFile file;
        ASSERT_EQ(ixf_create_default(&file, kPath), kOk);
        ixf_set_commit_mode(&file, kCommitDeferred);
        ixf_add_index(&file, 1, 1);
        for (int n = 1; n <= 20; ++n) {
            std::string data;
            for (size_t length = 20 + random() % 30; data.size() < length;)
                data += "xyz"[random() % 3];
            data += std::string(random() % 4, '\0');
            ASSERT_EQ(file.Add(kn::Format("K%03d", n), data), kOk);
            records[kn::Format("K%03d", n)] = data;
        }
        ASSERT_EQ(ixf_close(&file), kOk);
    }
    const std::string image = test::Contents(kPath);
    const size_t leaf = (image.find(records.at("K001")) - 12) / kBlockSize * kBlockSize;
    ASSERT_EQ(Load<int16_t>(&image[leaf + kCountField]), 20);
    struct Case {
        int16_t count;
        int slot;
        int by;
    };
    for (const Case damage : {Case{21, 1, 3}, {22, 1, 6}, {17, 0, -4}, {19, 19, 1}}) {
        SCOPED_TRACE(kn::Format("count %d, length of slot %d %+d", damage.count, damage.slot, damage.by));
        test::PutFile(kPath, WithCountAndLength(image, leaf, damage.count, damage.slot, damage.by));
        EXPECT_TRUE(Recover(true) == records);
    }
}

// One changed length byte costs no record where the entries then read still fill the used part, in the count
// or in one more, and in order: the changed one runs into the next record, whose bytes read as an entry up to
// the start of the one after it, or stops inside its own data, whose rest reads as one more entry. Neither is
// of a size that its segment byte allows.
TEST(Damage, ALengthThatRunsThroughRecordDataAndOutAgainAtASoundEntryCostsNoRecord)
{
    enum Change { kIntoTheNext, kShortOfItsOwnEnd };
    for (const Change change : {kIntoTheNext, kShortOfItsOwnEnd}) {
        SCOPED_TRACE(int(change));
        // From its tenth byte on, the third record's data read as an entry of index 1, of 30 bytes, that is
        // not a record's last segment, and so would have to be full; from its twentieth on, the second
        // record's read as one of 20 bytes under the key "K2z", after its own.
        const Records records = MakeShortRecords(6, [&](int n) {
            std::string data(40, static_cast<char>('a' + n));
            if (n == 3 && change == kIntoTheNext) {
                data[10] = 29;
                data[11] = 1;
            }
            if (n == 2 && change == kShortOfItsOwnEnd) {
                data[20] = 19;
                data[21] = 1;
                data.replace(27, 4, std::string("K2z\0", 4));
            }
            return data;
        });
        std::string image = test::Contents(kPath);
        const size_t second = image.find(records.at("K2")) - 10;
        ASSERT_EQ(uint8_t(image[second]), 49);
        // The second record's entry ends at the third's tenth byte of data, or at its own twentieth.
        image[second] = change == kIntoTheNext ? 49 + 20 : 29;
        test::PutFile(kPath, image);
        EXPECT_TRUE(Recover(true) == records);
    }
}

// Two changed bytes of a leaf, its free space and an entry's length, cost none of its records: the entries
// that follow the changed one fill the leaf up to the zeros after its used part, and a segment that is not
// its record's last is full, and a tree that holds one index holds no entry of another. So also where the two
// changes agree with each other, and where the free space would have the length mended wrongly first. Nor
// does a byte changed in those zeros lengthen the last entry of an unsound leaf, when its entries fill the
// used part as they were stored.
TEST(Damage, ASalvageTrustsNeitherTheFreeSpaceNorALengthOfALeafWhereBothChanged)
{
    constexpr int kLevel = 12, kFree = 16, kFreeHigh = 17, kInTheZeros = 940;
    // A byte of the leaf at an offset, or the length byte of the entry in a slot.
    const auto length = [](int slot) { return -1 - slot; };
    struct Case {
        size_t dataLength;
        bool ownTree;
        int32_t block;
        std::vector<std::pair<int, uint8_t>> flips;
    };
    for (const Case& damage : {Case{100, true, 1, {{kFree, 0x01}, {length(0), 0x02}}},
                               {5, true, 7, {{kFree, 0x01}, {length(0), 0x02}}},
                               {5, true, 4, {{kFree, 0x80}, {length(3), 0x10}}},
                               {30, true, 4, {{kFree, 0x40}, {length(2), 0x10}}},
                               {30, true, 4, {{kFreeHigh, 0x01}, {length(5), 0x04}}},
                               {30, false, 0, {{kFree, 0xff}, {length(0), 0x08}}},
                               {300, true, 1, {{kFree, 0x01}, {length(3), 0x01}}},
                               {300, true, 1, {{kFree, 0x10}, {length(3), 0x10}}},
                               {300, true, 1, {{kFree, 0x40}, {length(2), 0x40}}},
                               {100, true, 2, {{kLevel, 0x7c}, {kInTheZeros, 0x41}}}}) {
        SCOPED_TRACE(kn::Format("%zu-byte records, block %d: %s", damage.dataLength, damage.block,
                                testing::PrintToString(damage.flips).c_str()));
        DeleteFile(kPath);
        const Records records = MakeFile(40, damage.dataLength, damage.ownTree);
        std::string image = test::Contents(kPath);
        const size_t leaf = (size_t(damage.block) + 1) * kBlockSize;
        ASSERT_EQ(Load<int16_t>(&image[leaf + kLevel]), 0) << "a leaf";
        for (const auto& [at, flip] : damage.flips) {
            size_t offset = leaf + size_t(at);
            if (at < 0) {
                offset = leaf + 18;
                for (int slot = 0; slot < -1 - at; ++slot)
                    offset += uint8_t(image[offset]) + 1u;
            }
            image[offset] ^= char(flip);
        }
        test::PutFile(kPath, image);
        EXPECT_TRUE(Recover(true) == records);
    }
}

// The same two changes cost nothing where the leaf's last entry ends in zeros, as a list of file links or a
// record with the serial of a key with duplicates does: the zeros after the used part then begin inside it.
TEST(Damage, BothChangedCostNothingWhereTheLastEntryEndsInZeros)
{
    constexpr int kFree = 16;
    struct Case {
        size_t zeros;
        int slot;
        uint8_t freeFlip, lengthFlip;
    };
    for (const Case damage :
         {Case{1, 0, 0x01, 0x02}, {1, 2, 0x01, 0x04}, {3, 0, 0x02, 0x01}, {3, 3, 0x04, 0x08}}) {
        SCOPED_TRACE(kn::Format("%zu zeros, entry %d", damage.zeros, damage.slot));
        const Records records = MakeShortRecords(5, [&](int n) {
            return std::string(60 + 10 * n, char('a' + n)) + std::string(damage.zeros, '\0');
        });
        std::string image = test::Contents(kPath);
        const size_t first = image.find(records.at("K1")) - 10;
        const size_t leaf = first / kBlockSize * kBlockSize;
        size_t entry = leaf + 18;
        for (int slot = 0; slot < damage.slot; ++slot)
            entry += uint8_t(image[entry]) + 1u;
        image[leaf + kFree] ^= char(damage.freeFlip);
        image[entry] ^= char(damage.lengthFlip);
        test::PutFile(kPath, image);
        EXPECT_TRUE(Recover(true) == records);
    }
}

// A free space a few bytes off, together with one entry's length, costs no record, whether the last record's
// data end in a zero, as a list of file links does, or not: the entries that follow the changed one, as they
// were stored, run to where the zeros after the used part begin, or a byte past them, in the count. A reading
// that takes fewer entries than the count, or runs through bytes inside entries out of order, does not stand
// for the leaf because the free space agrees with those zeros.
TEST(Damage, AFreeSpaceOffAndALengthChangedTogetherCostNoRecord)
{
    constexpr size_t kFree = 16;
    struct Case {
        bool endsInZero;
        int16_t free; // added to the free space
        int slot;
        int by; // that the slot's length reads
    };
    for (const Case& damage : {Case{false, -1, 1, 3},
                               {false, -2, 2, -4},
                               {false, -3, 3, 8},
                               {true, 1, 0, 2},
                               {true, 1, 3, -5},
                               {true, 1, 5, 7},
                               {true, -1, 4, -1},
                               {true, -2, 4, 6}}) {
        SCOPED_TRACE(kn::Format("free space %+d, length of slot %d %+d%s", damage.free, damage.slot,
                                damage.by, damage.endsInZero ? ", data end in a zero" : ""));
        const Records records = MakeShortRecords(damage.endsInZero ? 7 : 6, [&](int n) {
            return damage.endsInZero ? std::string(30 + 7 * size_t(n), char('a' + n)) + '\0'
                                     : std::string(40, char('a' + n));
        });
        std::string image = test::Contents(kPath);
        const size_t leaf = (image.find(records.at("K1")) - 10) / kBlockSize * kBlockSize;
        Store<int16_t>(&image[leaf + kFree], int16_t(Load<int16_t>(&image[leaf + kFree]) + damage.free));
        const int16_t count = Load<int16_t>(&image[leaf + kCountField]);
        test::PutFile(kPath, WithCountAndLength(image, leaf, count, damage.slot, damage.by));
        EXPECT_TRUE(Recover(true) == records);
    }
}

// A caller's rule for keys that the data do not tell: the owners are the keys of `owners`.
struct Rule {
    Records owners;
    std::vector<std::string> setAside;

    static std::string KeyOf(const ixf_untold_entry* entry)
    {
        const auto* key = reinterpret_cast<const char*>(entry->key);
        return {key, strnlen(key, size_t(entry->key_length))};
    }
    static int HasOwner(ixf_control_block*, const ixf_untold_entry* entry, intptr_t rule)
    {
        return reinterpret_cast<Rule*>(rule)->owners.contains(KeyOf(entry)) ? 1 : 0;
    }
    static void SetAside(const ixf_untold_entry* entry, intptr_t rule)
    {
        reinterpret_cast<Rule*>(rule)->setAside.push_back(KeyOf(entry));
    }
};

// Where the data of an index do not tell the keys of its entries, a key copy changed to one that has an
// owner leaves its record out, when it lies out of order, or where order cannot tell it from a neighbour and
// the neighbour's key has an owner too: then both go. The caller's rule hears of all that go. One whose key
// has no owner stays under it, and goes to no one.
TEST(Damage, ASalvageGivesNoRecordOfAnIndexWhoseDataDoNotTellItsKeysToAnother)
{
    const struct {
        int record;         // whose key copy changes, of 0, 2, ... 22 in several leaves
        int reads;          // the number that it reads; 15 has an owner, as the records have
        int neighbour = -1; // which goes with it, when order cannot tell the two and both have owners
    } cases[] = {
        {6, 16},      // past four
        {16, 8},      // past three
        {6, 9},       // past one, to a key without owner
        {0, 3},       // the first, past one
        {22, 19},     // the last, past one
        {12, 15, 14}, // past one, to a key with an owner
        {6, 8, 8},    // to the neighbour's key itself
        {6, 17},      // past five, to a key without owner
    };
    for (const auto& [record, reads, neighbour] : cases) {
        SCOPED_TRACE(kn::Format("%d reads %d", record, reads));
        DeleteFile(kPath);
        const Records records = MakeFile(12, 100);
        std::string image = test::Contents(kPath);
        const size_t at = image.find(::KeyOf(record));
        ASSERT_NE(at, std::string::npos);
        image.replace(at, 120, ::KeyOf(reads));
        test::PutFile(kPath, image);
        Rule rule{records, {}};
        rule.owners[::KeyOf(15)];
        const ixf_untold_keys untold{1 << 1, Rule::HasOwner, Rule::SetAside,
                                     reinterpret_cast<intptr_t>(&rule)};
        Records left = records;
        left.erase(::KeyOf(record));
        std::vector<std::string> told;
        if (rule.owners.contains(::KeyOf(reads)))
            told.push_back(::KeyOf(reads));
        else
            left[::KeyOf(reads)] = records.at(::KeyOf(record));
        if (neighbour >= 0) {
            left.erase(::KeyOf(neighbour));
            told.push_back(::KeyOf(neighbour));
        }
        EXPECT_TRUE(Recover(true, &untold) == left);
        std::ranges::sort(told);
        std::ranges::sort(rule.setAside);
        EXPECT_EQ(rule.setAside, told);
    }

    // A rule that cannot tell whether a key has an owner, as when its read fails, ends the recovery with its
    // answer: the record goes neither under the key that it reads nor aside.
    DeleteFile(kPath);
    MakeFile(12, 100);
    std::string image = test::Contents(kPath);
    image.replace(image.find(::KeyOf(6)), 120, ::KeyOf(16));
    test::PutFile(kPath, image);
    Rule rule{};
    const ixf_untold_keys unknowing{
        1 << 1, [](ixf_control_block*, const ixf_untold_entry*, intptr_t) { return int(kTransferFailed); },
        Rule::SetAside, reinterpret_cast<intptr_t>(&rule)};
    RecordFile file;
    DeleteFile("recovered.dat");
    ASSERT_EQ(ixf_create_default(&file, "recovered.dat"), kOk);
    file.untold_keys = &unknowing;
    EXPECT_EQ(ixf_recover_header_quiet(kPath, &file, kMachineOrder), kTransferFailed);
    EXPECT_TRUE(rule.setAside.empty());
}

// A recovery refuses a byte order that is none or not the new file's, and a damaged file that it cannot open,
// and stops when its caller tells it to; a salvage refuses a new file that it cannot make. Both leave out the
// reserved index 53, and a salvage carries the header's serial counter, application word and data, and the
// trees that indexes have of their own.
TEST(Damage, ARecoveryRefusesWhatItMustAndCarriesTheHeader)
{
    RecordFile file;
    ASSERT_EQ(ixf_create_default(&file, kPath), kOk);
    ixf_add_index(&file, 2, 2);
    ixf_set_serial(&file, 77);
    ixf_set_app_word(&file, 5);
    constexpr char kAppData[] = "\0\0no locale";
    ixf_set_app_header(&file, kAppData, sizeof kAppData);
    for (const int index : {1, 2, 53})
        ASSERT_EQ(ixf_add(&file, index, KeyOf(index).c_str(), 0, "data", 4), kOk);
    ASSERT_EQ(ixf_close(&file), kOk);

    ASSERT_EQ(ixf_create_default(&file, "new.dat"), kOk);
    EXPECT_EQ(ixf_recover_header_quiet(kPath, &file, 4), kBadByteOrder);
    EXPECT_EQ(ixf_recover_header_quiet(kPath, &file, kMostSignificantFirst), kByteOrderDiffers);
    EXPECT_EQ(ixf_recover_header_quiet("missing.dat", &file, kMachineOrder), kCannotOpenDamaged);
    ixf_close(&file);
    // Told to stop, it closes both files first.
    ASSERT_EQ(ixf_create_default(&file, "stopped.dat"), kOk);
    const auto stop = [](ixf_control_block* cb, int32_t count, intptr_t code) {
        if (count == 2)
            cb->stop_code = static_cast<int>(code);
    };
    EXPECT_EQ(ixf_recover_header(kPath, &file, kMachineOrder, stop, -501), -501);
    EXPECT_EQ(ixf_close(&file), kNotOpen);
    {
        RecordFile damaged;
        EXPECT_EQ(damaged.Open(kExclusive, kReadAccess), kOk);
    }
    EXPECT_EQ(ixf_salvage_file("missing.dat", "salvaged.dat", nullptr), kCannotOpenDamaged);
    EXPECT_EQ(ixf_salvage_file(kPath, "new.dat", nullptr), kCannotCreateNew);

    ASSERT_EQ(ixf_salvage_file(kPath, "salvaged.dat", nullptr), kOk);
    ASSERT_EQ(file.Open(kExclusive, kReadAccess, "salvaged.dat"), kOk);
    EXPECT_EQ(file.serial_counter, 77);
    ixf_get_app_word(&file);
    EXPECT_EQ(file.number, 5);
    char appData[sizeof kAppData] = {};
    EXPECT_EQ(ixf_get_app_header(&file, appData, sizeof appData), kOk);
    EXPECT_TRUE(std::ranges::equal(appData, kAppData));
    EXPECT_EQ(file.index_trees[2], 2);
    for (const int index : {1, 2})
        EXPECT_EQ(ixf_find(&file, index, KeyOf(index).c_str(), 0, nullptr, 0), kOk) << index;
    EXPECT_EQ(ixf_first(&file, 53, nullptr, 0), kNotFound);
    ixf_close(&file);

    // A header that names block 0 as the root of tree 2 as well gives none of its entries to index 2.
    std::string image = test::Contents(kPath);
    constexpr int kRootOfTree2 = 368 + 4 * 2;
    Store<int32_t>(&image[kRootOfTree2], 0);
    test::PutFile(kPath, image);
    DeleteFile("salvaged.dat");
    ASSERT_EQ(ixf_salvage_file(kPath, "salvaged.dat", nullptr), kOk);
    ASSERT_EQ(file.Open(kExclusive, kReadAccess, "salvaged.dat"), kOk);
    EXPECT_EQ(ixf_find(&file, 1, KeyOf(1).c_str(), 0, nullptr, 0), kOk);
}

// What a salvage cannot read, it tells of: a leaf whose head reads as zeros, and the blocks of a file cut off
// before the last one handed out. Blocks of zeros beyond those hold nothing, and their loss is no damage. A
// head of zeros does not tell a leaf from a branch, so its entries are not taken: those of a branch would be
// keys that pass for records.
TEST(Damage, ASalvageThatLeavesRecordsBehindSaysSo)
{
    const Records records = MakeFile(12, 100);
    const std::string image = test::Contents(kPath);
    constexpr int kFirstLeaf = 2 * kBlockSize, kLastLeaf = 5 * kBlockSize, kZeroBlocks = 6 * kBlockSize;
    constexpr int kNodeHead = 18;
    std::string headless = image;
    std::fill_n(&headless[kFirstLeaf], kNodeHead, 0);
    size_t branch = 0;
    for (size_t block = kBlockSize; branch == 0 && block + kBlockSize <= image.size(); block += kBlockSize)
        if (Load<int16_t>(&image[block + 12]) > 0)
            branch = block;
    ASSERT_NE(branch, 0u);
    std::string headlessBranch = image;
    std::fill_n(&headlessBranch[branch], kNodeHead, 0);
    for (const auto& [damaged, result, kept] : {std::tuple{headless, kDamagedTree, 8},
                                                {headlessBranch, kDamagedTree, 12},
                                                {image.substr(0, kLastLeaf + 500), kDamagedTree, 8},
                                                {image.substr(0, kLastLeaf), kDamagedTree, 8},
                                                {image.substr(0, kZeroBlocks + 300), kOk, 12}}) {
        test::PutFile(kPath, damaged);
        DeleteFile("recovered.dat");
        RecordFile file;
        ASSERT_EQ(ixf_create_default(&file, "recovered.dat"), kOk);
        EXPECT_EQ(ixf_recover_header_quiet(kPath, &file, kMachineOrder), result) << damaged.size();
        ASSERT_EQ(file.Open(kExclusive, kReadAccess, "recovered.dat"), kOk);
        // Read one by one, as a map of them would hide a twin.
        int read = 0;
        for (int moved = file.Move(ixf_first); moved == kOk; moved = file.Move(ixf_next)) {
            ++read;
            const auto own = records.find(file.KeyText());
            EXPECT_TRUE(own != records.end() && own->second == file.Data()) << damaged.size();
        }
        EXPECT_EQ(read, kept) << damaged.size();
    }
}

// Calls `each` with every leaf of a file's image after block 0, and the place of each of its entries, until
// it answers true.
void ForEachLeafEntry(std::string& image, const std::function<bool(uint8_t* node, size_t start)>& each)
{
    for (size_t block = 2 * kBlockSize; block < image.size(); block += kBlockSize) {
        auto* node = reinterpret_cast<uint8_t*>(&image[block]);
        if (Load<int16_t>(node + 12) != 0)
            continue;
        for (size_t start = 18; start < kBlockSize && node[start] != 0; start += node[start] + 1u)
            if (each(node, start))
                return;
    }
}

// The image with one leaf entry changed: the first that `change` changes, answering true.
std::string WithOneEntryChanged(std::string image, const std::function<bool(uint8_t* entry)>& change)
{
    bool changed = false;
    ForEachLeafEntry(image, [&](uint8_t* node, size_t start) { return changed = change(node + start); });
    if (!changed)
        ADD_FAILURE() << "no entry was changed";
    return image;
}

// A record whose last segment lost its mark ends where the next record begins: a read takes nothing of that
// one, and a step reaches it whole.
TEST(Damage, ARecordWithoutItsLastSegmentTakesNothingOfTheNext)
{
    const Records records = MakeFile(6, 600);
    const std::string damagedKey = KeyOf(4);
    const std::string damaged = WithOneEntryChanged(test::Contents(kPath), [&](uint8_t* entry) {
        if (!(entry[2] & 0x80) || damagedKey != reinterpret_cast<const char*>(entry + 7))
            return false;
        entry[2] &= 0x7F;
        return true;
    });
    test::PutFile(kPath, damaged);
    RecordFile file;
    ASSERT_EQ(file.Open(kExclusive, kReadAccess), kOk);
    EXPECT_EQ(file.Find(damagedKey), kSegmentsOutOfSequence);
    EXPECT_EQ(file.Data(), records.at(damagedKey));
    ASSERT_EQ(file.Move(ixf_next), kOk);
    EXPECT_EQ(file.KeyText(), KeyOf(6));
    EXPECT_EQ(file.Data(), records.at(KeyOf(6)));
}

// A replace or a delete of a record whose last segment lost its mark takes its own segments only: not the
// next record's first entry, also where that one reads as a later segment.
TEST(Damage, ARecordWithoutItsLastSegmentIsReplacedAndDeletedAlone)
{
    const Records records = MakeFile(6, 600);
    std::string image = test::Contents(kPath);
    const std::string damagedKey = KeyOf(4);
    const std::string nextKey = KeyOf(6);
    int changed = 0;
    ForEachLeafEntry(image, [&](uint8_t* node, size_t start) {
        uint8_t* entry = node + start;
        const char* key = reinterpret_cast<const char*>(entry + 7);
        if (entry[2] & 0x80 && damagedKey == key)
            entry[2] &= 0x7F, ++changed;
        else if (entry[2] == 0 && nextKey == key)
            entry[2] = 5, ++changed;
        return false;
    });
    ASSERT_EQ(changed, 2);
    test::PutFile(kPath, image);
    const std::string damaged = image;
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "delete");
        test::PutFile(kPath, damaged);
        RecordFile file;
        ASSERT_EQ(file.Open(), kOk);
        ASSERT_EQ(file.Find(nextKey), kSegmentsOutOfSequence);
        ASSERT_EQ(file.Data(), records.at(nextKey));
        if (replace) {
            ASSERT_EQ(file.Write(damagedKey, "whole again"), kOk);
            ASSERT_EQ(file.Find(damagedKey), kOk);
            EXPECT_EQ(file.Data(), "whole again");
        } else {
            ASSERT_EQ(ixf_delete(&file, 1, damagedKey.c_str(), 0), kOk);
            file.Find(damagedKey);
            EXPECT_EQ(file.KeyText(), nextKey);
        }
        EXPECT_EQ(file.Find(nextKey), kSegmentsOutOfSequence);
        EXPECT_EQ(file.Data(), records.at(nextKey));
    }
}

// A delete of a record whose chain lost its start takes what is left of it, and nothing of the records around
// it: a record added under its name afterwards is read whole.
TEST(Damage, ADeleteOfARecordWithoutItsFirstSegmentTakesWhatIsLeft)
{
    const Records records = MakeFile(6, 600);
    std::string image = test::Contents(kPath);
    const std::string damagedKey = KeyOf(4);
    int changed = 0;
    ForEachLeafEntry(image, [&](uint8_t* node, size_t start) {
        uint8_t* entry = node + start;
        if (entry[2] != 0 || damagedKey != reinterpret_cast<const char*>(entry + 7))
            return false;
        // The first segment goes from its leaf, as if it had never been written.
        const size_t size = entry[0] + 1u;
        std::memmove(entry, entry + size, kBlockSize - start - size);
        std::memset(node + kBlockSize - size, 0, size);
        Store<int16_t>(node + 14, int16_t(Load<int16_t>(node + 14) - 1));
        Store<int16_t>(node + 16, int16_t(Load<int16_t>(node + 16) + size));
        ++changed;
        return true;
    });
    ASSERT_EQ(changed, 1);
    test::PutFile(kPath, image);
    RecordFile file;
    ASSERT_EQ(file.Open(), kOk);
    ASSERT_EQ(ixf_delete(&file, 1, damagedKey.c_str(), 0), kOk);
    ASSERT_EQ(ixf_add(&file, 1, damagedKey.c_str(), 0, records.at(damagedKey).data(),
                      int(records.at(damagedKey).size())),
              kOk);
    for (const auto& [key, data] : records) {
        ASSERT_EQ(file.Find(key), kOk) << key;
        EXPECT_EQ(file.Data(), data) << key;
    }
}

// A changed segment byte of a record of one to four segments: a segment marked as the last with its record's
// next one after it, or one whose number reads another, the last's as the first's too, is its record's next
// after the one before it, and the record comes back whole, not cut short or as its last segment alone. Only
// where the first segment's number changed, or where a segment whose data are those of the one before it
// reads as that one, does the record go to the rejects, whole or not at all; every other record stays as it
// was.
TEST(Damage, ARecordWhoseSegmentByteChangedComesBackWholeOrNotAtAll)
{
    for (const bool alike : {false, true}) {
        // Each segment of its own letter, or each record's of one.
        const Records records = MakeShortRecords(8, [&](int n) {
            std::string data(size_t(n % 4) * 241 + (alike ? 130 : 100), 0);
            for (size_t at = 0; at < data.size(); ++at)
                data[at] = char('a' + (alike ? n : n + at / 241) % 26);
            return data;
        });
        const std::string image = test::Contents(kPath);
        std::vector<std::pair<size_t, int>> places; // each segment byte, and what it holds
        std::string scan = image;
        ForEachLeafEntry(scan, [&](uint8_t* node, size_t start) {
            if (node[start + 1] == 1)
                places.emplace_back(size_t(node + start + 2 - reinterpret_cast<uint8_t*>(scan.data())),
                                    node[start + 2]);
            return false;
        });
        ASSERT_EQ(places.size(), 2u * (1 + 2 + 3 + 4));
        for (const auto& [offset, byte] : places) {
            const int segment = byte & 0x7F;
            std::vector<int> changes{(byte & 0x80) | (segment + 1), (byte & 0x80) | (segment + 127) % 128};
            if (!(byte & 0x80))
                changes.push_back(byte | 0x80);
            else if (segment > 0)
                changes.push_back(0x80);
            const std::string key = image.substr(offset + 5, 2);
            for (const int change : changes) {
                SCOPED_TRACE(Format("%s segment byte %02x of %s read as %02x", alike ? "alike" : "own", byte,
                                    key.c_str(), change));
                std::string damaged = image;
                damaged[offset] = char(change);
                test::PutFile(kPath, damaged);
                const Records recovered = Recover(true);
                const bool repeats = alike && !(byte & 0x80) && change == segment - 1;
                if ((segment == 0 && (change & 0x7F) != 0) || repeats) {
                    Records others = records;
                    others.erase(key);
                    EXPECT_TRUE(recovered == others || recovered == records);
                } else {
                    EXPECT_TRUE(recovered == records);
                }
            }
        }
    }
}

// A length byte of an entry read as 0 or one more, so that the entries of its leaf after it cannot be read.
// A record whose middle segment is lost so at the end of a leaf does not come back as its first and last
// segments alone, the last taken for the one after the first: it comes back whole or not at all, and every
// other record stays as it was.
TEST(Damage, ARecordWhoseSegmentIsLostAtTheEndOfALeafComesBackWholeOrNotAtAll)
{
    const Records records = MakeShortRecords(12, [](int n) {
        std::string data(size_t(n % 4) * 241 + 100, 0);
        for (size_t at = 0; at < data.size(); ++at)
            data[at] = char('a' + (n + at / 241) % 26);
        return data;
    });
    const std::string image = test::Contents(kPath);
    std::vector<size_t> places; // each length byte
    std::string scan = image;
    ForEachLeafEntry(scan, [&](uint8_t* node, size_t start) {
        if (node[start + 1] == 1)
            places.push_back(size_t(node + start - reinterpret_cast<uint8_t*>(scan.data())));
        return false;
    });
    for (const size_t offset : places) {
        const std::string key = image.data() + offset + 7;
        for (const int change : {0, uint8_t(image[offset]) + 1}) {
            SCOPED_TRACE(Format("length byte %02x of a segment of %s read as %02x", uint8_t(image[offset]),
                                key.c_str(), change));
            std::string damaged = image;
            damaged[offset] = char(change);
            test::PutFile(kPath, damaged);
            Records recovered = Recover(true);
            const auto own = recovered.find(key);
            if (own != recovered.end() && own->second != records.at(key)) {
                ADD_FAILURE() << "comes back with " << own->second.size() << " bytes";
                recovered.erase(own);
            }
            Records others = records;
            others.erase(key);
            recovered.erase(key);
            EXPECT_TRUE(recovered == others);
        }
    }
}

// A segment whose key copy reads a key no record has, between its own record's and the record's before or
// after it: that segment goes back to its record, and its sound neighbours, which are out of order with it,
// stay their own record's. Every segment of every record in turn, its key made one lower and one higher.
// The first made lower and the last made higher still lie in order: the record's other segments around
// them tell them.
TEST(Damage, ASegmentKeyedToNoRecordBetweenItsNeighboursGoesBackAndTakesNoneOfThem)
{
    const Records records = MakeFile(8, 600);
    const std::string image = test::Contents(kPath);
    struct Place {
        size_t offset;
        int segment;
        bool last;
    };
    std::vector<Place> places;
    std::string scan = image;
    ForEachLeafEntry(scan, [&](uint8_t* node, size_t start) {
        const uint8_t* entry = node + start;
        if (entry[1] == 1)
            places.push_back({size_t(entry + 7 + 119 - reinterpret_cast<const uint8_t*>(scan.data())),
                              entry[2] & 0x7F, (entry[2] & 0x80) != 0});
        return false;
    });
    ASSERT_EQ(places.size(), records.size() * 5);
    int tried = 0;
    for (const auto& [offset, segment, last] : places) {
        for (const int by : {-1, 1}) {
            std::string damaged = image;
            damaged[offset] = char(damaged[offset] + by);
            SCOPED_TRACE(Format("segment %d%s of %s made %s", segment, last ? " (the last)" : "",
                                damaged.substr(offset - 3, 4).c_str(), by < 0 ? "lower" : "higher"));
            test::PutFile(kPath, damaged);
            EXPECT_TRUE(Recover(true) == records);
            ++tried;
        }
    }
    EXPECT_EQ(tried, int(records.size()) * 10);
}

// A record's second and last segment whose key copy reads the key of the record before it, which has one
// segment: that record has its first segment already, so the sound first segment between them is not taken
// for it, and the changed one goes back to its own record.
TEST(Damage, ASegmentKeyedToTheRecordBeforeGivesItNoSecondFirstSegment)
{
    const Records records =
        MakeShortRecords(8, [](int n) { return std::string(n % 2 ? 40 : 300, char('a' + n)); });
    const std::string image = test::Contents(kPath);
    for (int n = 2; n <= 8; n += 2) {
        SCOPED_TRACE(n);
        const std::string damaged = WithOneEntryChanged(image, [&](uint8_t* entry) {
            if (entry[2] != (0x80 | 1) || kn::Format("K%d", n) != reinterpret_cast<const char*>(entry + 7))
                return false;
            entry[8] = uint8_t('0' + n - 1);
            return true;
        });
        test::PutFile(kPath, damaged);
        EXPECT_TRUE(Recover(true) == records);
    }
}

// A record in two segments, one of whose key copies was changed, reads as a first segment followed by a last
// one of another key, and no segment of its own beside them tells which was changed. The key that puts both
// in order between the records around them is theirs: so where the last one's key lost its end mark and
// runs on into its data. Where both keys do, and the data of the index do not tell the key, it is the one
// that has an owner while the other has none; where both have one, neither is taken for the other, and the
// record goes to the rejects. Every key copy of every record, its last digit made one lower and one higher.
TEST(Damage, ARecordInTwoSegmentsGoesUnderTheKeyThatOrderOrAnOwnerTells)
{
    const Records records = MakeFile(8, 200);
    const std::string image = test::Contents(kPath);
    std::vector<std::pair<size_t, int>> places; // the last digit of each key copy, and its segment byte
    std::string scan = image;
    ForEachLeafEntry(scan, [&](uint8_t* node, size_t start) {
        const uint8_t* entry = node + start;
        if (entry[1] == 1)
            places.emplace_back(size_t(entry + 7 + 119 - reinterpret_cast<const uint8_t*>(scan.data())),
                                entry[2]);
        return false;
    });
    ASSERT_EQ(places.size(), records.size() * 2);
    struct Change {
        size_t at; // after the last digit
        int by;
        const char* what;
    };
    for (const auto& [offset, segment] : places) {
        std::vector<Change> changes{{0, -1, "made lower"}, {0, 1, "made higher"}};
        if (segment & 0x80)
            changes.push_back({1, 'x', "without its end mark"});
        for (const auto& [at, by, what] : changes) {
            std::string damaged = image;
            damaged[offset + at] = char(damaged[offset + at] + by);
            const std::string key = image.substr(offset - 119, 120);
            const std::string reads = damaged.substr(offset - 119, 120);
            SCOPED_TRACE(Format("segment %d of %s %s", segment & 0x7F, key.substr(116).c_str(), what));
            test::PutFile(kPath, damaged);
            if (at == 1) {
                EXPECT_TRUE(Recover(true) == records);
                continue;
            }
            Rule rule{records, {}};
            const ixf_untold_keys untold{1 << 1, Rule::HasOwner, Rule::SetAside,
                                         reinterpret_cast<intptr_t>(&rule)};
            EXPECT_TRUE(Recover(true, &untold) == records);
            EXPECT_TRUE(rule.setAside.empty());
            rule.owners[reads];
            Records others = records;
            others.erase(key);
            EXPECT_TRUE(Recover(true, &untold) == others);
        }
    }
}

// A segment whose index byte reads another index, among its record's segments, goes in with its own index,
// and the sound segment after it is judged against it as it went in: so also the last of the tree, which has
// no neighbour after it to vouch for it.
TEST(Damage, TheSegmentAfterOneWhoseIndexByteChangedStaysOfItsIndex)
{
    for (const bool ownTree : {true, false}) {
        DeleteFile(kPath);
        const Records records = MakeFile(8, 600, ownTree);
        const std::string image = test::Contents(kPath);
        for (const int index : {2, 52}) {
            SCOPED_TRACE(kn::Format("%s tree, index %d", ownTree ? "own" : "shared", index));
            const std::string damaged = WithOneEntryChanged(image, [&](uint8_t* entry) {
                if (entry[1] != 1 || entry[2] != 3 || KeyOf(14) != reinterpret_cast<const char*>(entry + 7))
                    return false;
                entry[1] = uint8_t(index);
                return true;
            });
            test::PutFile(kPath, damaged);
            EXPECT_TRUE(Recover(true) == records);
        }
    }
}

// A record whose first segment's segment byte reads as another's last: the first is left out, and the others,
// which lie in order, go to the rejects with the record's key, the other records staying.
TEST(Damage, ARecordsOtherSegmentsGoToTheRejectsWhenOneIsLeftOut)
{
    const Records records = MakeFile(12, 200);
    const std::string image = test::Contents(kPath);
    for (const auto& [key, data] : records) {
        std::string damaged = image;
        // Its first segment in a leaf, whose level is 0; a branch holds copies of keys too.
        const auto inLeaf = [&](size_t at) {
            const size_t block = at / kBlockSize * kBlockSize;
            return damaged[block + 12] == 0 && damaged[block + 13] == 0;
        };
        size_t first = damaged.find(key);
        while (first != std::string::npos && (damaged[first - 5] != 0 || !inLeaf(first)))
            first = damaged.find(key, first + 1);
        ASSERT_NE(first, std::string::npos);
        damaged[first - 5] = static_cast<char>(0x80 | 92);
        test::PutFile(kPath, damaged);
        RecordFile file;
        DeleteFile("recovered.dat");
        DeleteFile("rejects.dat");
        ASSERT_EQ(ixf_create_default(&file, "recovered.dat"), kOk);
        EXPECT_EQ(ixf_recover_header_quiet(kPath, &file, kMachineOrder), kDamagedTree);
        EXPECT_EQ(ixf_rebuild_file_quiet("recovered.dat", "rejects.dat"), kEntriesMoved) << key;
        ASSERT_EQ(file.Open(kExclusive, kReadAccess, "recovered.dat"), kOk);
        Records others = records;
        others.erase(key);
        EXPECT_TRUE(file.All() == others) << key;
        RecordFile rejects;
        ASSERT_EQ(rejects.Open(kExclusive, kReadAccess, "rejects.dat"), kOk) << key;
        EXPECT_EQ(rejects.Move(ixf_first), kSegmentsOutOfSequence);
        EXPECT_EQ(rejects.KeyText(), key);
    }
}

// Forty records, "K00" to "K39", whose data name them, added in the order of their keys or against it:
// against it, the leaves of later keys lie in earlier blocks. Each is in one segment, but those whose number
// `isLong` answers true for, in two.
Records MakeNamedRecords(
    bool descending, const std::function<bool(int)>& isLong = [](int) { return false; })
{
    std::vector<std::pair<std::string, std::string>> added;
    for (int step = 0; step < 40; ++step) {
        const int n = descending ? 39 - step : step;
        const std::string key = kn::Format("K%02d", n);
        added.emplace_back(key, kn::Format(isLong(n) ? "%-300s" : "%-60s", ("data of " + key).c_str()));
    }
    return MakeRecords(added);
}

// What the recovery and the sequence repair make of the file, and what the repair moves out of it.
std::pair<Records, Records> RecoverWithRejects()
{
    RecordFile file;
    DeleteFile("recovered.dat");
    DeleteFile("rejects.dat");
    EXPECT_EQ(ixf_create_default(&file, "recovered.dat"), kOk);
    const int recovered = ixf_recover_header_quiet(kPath, &file, kMachineOrder);
    EXPECT_TRUE(recovered == kOk || recovered == kDamagedTree) << recovered;
    EXPECT_EQ(ixf_rebuild_file_quiet("recovered.dat", "rejects.dat"), kEntriesMoved);
    EXPECT_EQ(file.Open(kExclusive, kReadAccess, "recovered.dat"), kOk);
    RecordFile rejects;
    EXPECT_EQ(rejects.Open(kExclusive, kReadAccess, "rejects.dat"), kOk);
    return {file.All(), rejects.All()};
}

// With the key copy of the record `key`, in one segment, made to read `read`, another record's key: the other
// one keeps its key and data, and the changed one goes to the rejects under the key that it reads, with its
// own data.
void ExpectGivesWay(const Records& records, const std::string& image, const std::string& key,
                    const std::string& read)
{
    std::string changed = image;
    int copies = 0;
    ForEachLeafEntry(changed, [&](uint8_t* node, size_t start) {
        uint8_t* entry = node + start;
        if (entry[1] == 1 && key == reinterpret_cast<const char*>(entry + 7))
            std::ranges::copy(read, entry + 7), ++copies;
        return copies > 0;
    });
    ASSERT_EQ(copies, 1);
    test::PutFile(kPath, changed);
    const auto [recovered, rejects] = RecoverWithRejects();
    Records others = records;
    others.erase(key);
    EXPECT_TRUE(recovered == others);
    EXPECT_EQ(recovered.count(read) ? recovered.at(read) : "(none)", records.at(read));
    EXPECT_TRUE((rejects == Records{{read, records.at(key)}})) << testing::PrintToString(rejects);
}

// A record in one segment whose key copy reads another record's key lies out of order where that one lies in
// order: the other one keeps its key and data, and the changed one goes to the rejects under the key that it
// reads, with its own data, whichever of the two the recovery finds first. So with the changed one before or
// after the other, in its leaf or in another.
TEST(Damage, ARecordKeyedToAnotherThatLiesInOrderGivesWayToIt)
{
    for (const bool descending : {false, true}) {
        const Records records = MakeNamedRecords(descending);
        const std::string image = test::Contents(kPath);
        const struct {
            int damaged;
            int reads;
        } cases[] = {{3, 1},   {1, 3},   {30, 2},  {2, 30}, {12, 37},
                     {37, 12}, {20, 22}, {22, 20}, {39, 0}, {0, 39}};
        for (const auto& [damaged, reads] : cases) {
            const std::string key = kn::Format("K%02d", damaged);
            const std::string read = kn::Format("K%02d", reads);
            SCOPED_TRACE(key + " reads " + read + (descending ? ", added from the last" : ""));
            ExpectGivesWay(records, image, key, read);
        }
    }
}

// A record in one segment whose key copy reads the key of its neighbour, a record in two segments that bear
// each other out, gives way to it too, on either side and in its leaf or beside it.
TEST(Damage, ARecordKeyedToItsNeighbourInSeveralSegmentsGivesWayToIt)
{
    const auto isLong = [](int n) { return n % 3 == 0; };
    for (const bool descending : {false, true}) {
        const Records records = MakeNamedRecords(descending, isLong);
        const std::string image = test::Contents(kPath);
        for (int damaged = 0; damaged < 40; ++damaged) {
            for (const int reads : {damaged - 1, damaged + 1}) {
                if (isLong(damaged) || reads < 0 || reads >= 40 || !isLong(reads))
                    continue;
                const std::string key = kn::Format("K%02d", damaged);
                const std::string read = kn::Format("K%02d", reads);
                SCOPED_TRACE(key + " reads " + read + (descending ? ", added from the last" : ""));
                ExpectGivesWay(records, image, key, read);
            }
        }
    }
}

// Leaves of two versions of one record, as a cut-off replace leaves them, and every other leaf twice.
TEST(Damage, ARecoveredRecordIsOneVersionWholeOrNone)
{
    const Records records = MakeFile(20, 200);
    const std::string before = test::Contents(kPath);
    for (const int key : {0, 10, 38}) {
        test::PutFile(kPath, before);
        RecordFile file;
        file.Open();
        ixf_set_commit_mode(&file, kCommitDeferred);
        ASSERT_EQ(file.Write(KeyOf(key), std::string(200, 'N')), kOk);
        ASSERT_EQ(ixf_close(&file), kOk);
        test::PutFile(kPath, before + test::Contents(kPath).substr(kBlockSize));
        Records recovered = Recover();
        const auto found = recovered.find(KeyOf(key));
        if (found != recovered.end()) {
            EXPECT_TRUE(found->second == records.at(KeyOf(key)) || found->second == std::string(200, 'N'))
                << key;
            recovered.erase(found);
        }
        Records others = records;
        others.erase(KeyOf(key));
        EXPECT_TRUE(recovered == others) << key;
    }
}

void UseEverything(RecordFile& file)
{
    for (const auto& [start, step] : {std::pair{&ixf_first, &ixf_next}, {&ixf_last, &ixf_prev}}) {
        int moved = file.Move(start);
        while (moved == kOk || moved == kSegmentsOutOfSequence)
            moved = file.Move(step);
    }
    ixf_set_position(&file, 1, 40);
    ixf_get_position(&file, 1);
    ixf_set_commit_mode(&file, kCommitDeferred);
    const bool sound = ixf_check_file_quiet(&file) == kOk;
    file.reclaim_on_delete = 1;
    file.Write(KeyOf(31), std::string(600, '#'));
    for (int key = 10; key < 30; key += 2)
        ixf_delete(&file, 1, KeyOf(key).c_str(), 0);
    EXPECT_TRUE(!sound || file.Find(KeyOf(10)) >= kNotFound);
    ixf_drop_tree(&file, 1);
}

class RandomDamage : public testing::TestWithParam<int> {};

TEST_P(RandomDamage, EndsEveryCallWithACode)
{
    MakeFile(24, 200);
    const std::string image = test::Contents(kPath);
    std::mt19937 random(GetParam());
    for (int round = 0; round < 500; ++round) {
        std::string damaged = image;
        for (int hits = 1 + random() % 4; hits > 0; --hits) {
            const size_t block = random() % (image.size() / kBlockSize);
            const size_t offset = random() % (random() % 4 == 0 ? kBlockSize : block == 0 ? 80 : 28);
            damaged[block * kBlockSize + offset] = static_cast<char>(random() % (random() % 2 ? 256 : 20));
        }
        test::PutFile(kPath, damaged);
        RecordFile file;
        // Salvage flushes, and so is slow.
        if (round % 10 == 0) {
            DeleteFile("salvaged.dat");
            if (ixf_salvage_file(kPath, "salvaged.dat", nullptr) != kCannotCreateNew) {
                EXPECT_LE(ixf_rebuild_file("salvaged.dat", nullptr, nullptr, nullptr, 0), kOk);
            }
        }
        if (ixf_open_unchecked(&file, kPath, kShared, kUpdateAccess) == kOk && ixf_begin_update(&file) == kOk)
            UseEverything(file);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, RandomDamage, testing::Range(0, 6));

} // namespace
