// The calls one by one: the bytes that they leave, their limits and their refusals.
#include "platform/sys/detail/faults.h"
#include "tests/recmgr/record_file.h"
#include "tests/support/record_image.h"

using namespace kn;
using namespace std::string_literals;

namespace {

TEST(Format, ANewFileWithOneRecordHasTheseBytes)
{
    RecordFile file;
    const ixf_key_spec table[] = {{3, kInt16Key}, {}};
    ASSERT_EQ(ixf_create(&file, kPath, kExclusive, kMostSignificantFirst, table), kOk);
    const int16_t key = 0x0102;
    ASSERT_EQ(ixf_add(&file, 3, &key, 5, "hi", 2), kOk);
    ASSERT_EQ(ixf_close(&file), kOk);

    std::string expected(4096, '\0');
    const uint8_t words[] = {4, 'V', 1, 0, 'A', 'L', 'I', 1, 'D', 1, 'A', 1, 'T', 3, '1'};
    for (size_t word = 0; word < std::size(words); ++word)
        expected[4 * word + 3] = static_cast<char>(words[word]);
    expected.replace(60, 4, 4, '\xFF').replace(600, 8, 8, '\xFF').replace(1028, 8, 8, '\xFF');
    expected[192 + 3] = kInt16Key;
    expected[192 + 57] = kCountedKey;
    expected.replace(1038, 15, "\0\1\x03\xE3\x0A\3\x80\0\0\0\5\1\2hi"s);
    EXPECT_EQ(test::Contents(kPath), expected);
}

TEST(Opening, RefusesWhatItMust)
{
    RecordFile file, other;
    EXPECT_EQ(file.Find("a"), kNotOpen);
    EXPECT_EQ(file.Open(kShared), kFailed);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ixf_create(&file, kPath, kExclusive, 4, nullptr), kBadByteOrder);
    for (const auto& [spec, code] : {std::pair<ixf_key_spec, int>{{53, kTextKey}, kBadIndexNumber},
                                     {{1, 21}, kBadKeyType},
                                     {{1, kCompoundKey}, kBadDescriptors}}) {
        const ixf_key_spec table[] = {spec, {}};
        EXPECT_EQ(ixf_create(&file, kPath, kExclusive, kMachineOrder, table), code);
    }
    ASSERT_EQ(ixf_create_default(&file, kPath), kOk);
    EXPECT_EQ(ixf_create_default(&other, kPath), kFileExists);
    EXPECT_EQ(other.Open(kShared), kFailed);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

    file.Add("a", "");
    const ixf_key_spec first[] = {{1, kInt32Key}, {}}, second[] = {{2, kInt32Key}, {}};
    EXPECT_EQ(ixf_set_key_types(&file, first), kIndexNotEmpty);
    EXPECT_EQ(ixf_set_key_types(&file, second), kOk);
    EXPECT_EQ(ixf_free_buffers(), kFailed);
    ixf_close(&file);
    EXPECT_EQ(file.Open(), kBadKeyType);
    ASSERT_EQ(ixf_open(&file, kPath, kExclusive, kReadAccess, second), kOk);
    EXPECT_EQ(file.Add("b", ""), kReadOnly);
    EXPECT_EQ(ixf_close(&file), kOk);
}

TEST(Records, KeepTheirLimitsAndReportTheirSizes)
{
    RecordFile file;
    ixf_create_default(&file, kPath);
    const std::string longest(128 * 242, 'x');
    EXPECT_EQ(file.Add("a", longest + 'x'), kBadArgument);
    EXPECT_EQ(file.Add(std::string(242, 'k'), ""), kBadArgument);
    EXPECT_EQ(file.Add("a", longest), kOk);
    EXPECT_EQ(ixf_find(&file, 1, "a", 0, file.buffer, 10), kOk);
    EXPECT_EQ(std::pair(file.length, file.record_size), std::pair(10, 128 * 242));
    EXPECT_EQ(ixf_find(&file, 1, file.key, 0, nullptr, 0), kOk);
    EXPECT_EQ(std::pair(file.length, file.record_size), std::pair(242, 0));

    EXPECT_EQ(ixf_add_unique(&file, 1, "a", 7, "", 0), kDuplicate);
    EXPECT_EQ(ixf_add_unique(&file, 1, "b", -7, "", 0), kOk);
    EXPECT_EQ(ixf_add_unique(&file, 1, "b", -7, "", 0), kDuplicate);
    EXPECT_EQ(ixf_delete_current(&file, 1), kOk);
    EXPECT_EQ(file.Move(ixf_read_current), kNotFound);
    EXPECT_EQ(file.Find("z"), kNotFound);
    EXPECT_EQ(file.Move(ixf_prev), kOk);
    EXPECT_EQ(file.Data(), longest);
}

// Keys of the longest length part few entries to a branch node, so that long records of them soon make a tree
// as high as the file takes: a write whose splits would raise it further is refused, as one that found no
// room, for the file is sound, and the file stays as it was, also when the write was to replace a shorter
// record.
TEST(Records, OfTheLongestKeysStopAtTheHighestTreeAndLeaveTheFileSound)
{
    RecordFile file;
    ixf_create_default(&file, kPath);
    ixf_set_commit_mode(&file, kCommitDeferred);
    const std::string shortOne(kMaxKeyLength - 1, 'a');
    Records records = {{shortOne, "short"}};
    ASSERT_EQ(file.Add(shortOne, "short"), kOk);
    const auto longest = [](int n) {
        return std::string(kMaxSegments * (kSegmentRoom - kMaxKeyLength), static_cast<char>('a' + n % 26));
    };
    int writtenAtTheTop = 0;
    for (int n = 0;; ++n) {
        const bool atTheTop = file.height0 == kMaxLevels - 1;
        std::string key(kMaxKeyLength - 1, 'k');
        key.replace(key.size() - 3, 3, {char('a' + n * 7 % 20), char('a' + n * 13 % 20), char('a' + n / 20)});
        ASSERT_LT(n, 100);
        if (const int written = file.Write(key, longest(n)); written != kOk) {
            EXPECT_EQ(written, kWriteFailed);
            EXPECT_EQ(file.Find(key), kGreaterKey);
            break;
        }
        records[key] = longest(n);
        writtenAtTheTop += atTheTop;
    }
    // Splits that stop below the root go on.
    EXPECT_GT(writtenAtTheTop, 0);
    EXPECT_EQ(file.Write(shortOne, longest(0)), kWriteFailed);
    for (int reopened = 0; reopened < 2; ++reopened) {
        EXPECT_EQ(ixf_check_file_quiet(&file), kOk) << file.check_code;
        EXPECT_EQ(file.All(), records);
        ASSERT_EQ(ixf_close(&file), kOk);
        ASSERT_EQ(file.Open(), kOk);
    }
}

TEST(Records, ALocaleOrdersTextKeysLikeADictionary)
{
    RecordFile file;
    ixf_create_default(&file, kPath);
    ASSERT_EQ(ixf_set_app_header(&file, "\x09\x04", 2), kOk);
    EXPECT_EQ(ixf_get_app_header(&file, file.buffer, 1), kBufferTooShort);
    const std::vector<std::string> ordered = {"",     "_",  "9",     "a", "A", "\xE4",
                                              "\xC4", "ab", "\xC9z", "f", "Z"};
    for (auto key = ordered.rbegin(); key != ordered.rend(); ++key)
        EXPECT_EQ(file.Add(*key, ""), kOk);
    std::vector<std::string> found;
    for (int moved = file.Move(ixf_first); moved == kOk; moved = file.Move(ixf_next))
        found.push_back(file.KeyText());
    EXPECT_EQ(found, ordered);
}

// Keys that part before, at and after their eighth byte, end within a word or at its end, and hold bytes
// above 0x7F.
TEST(Records, WithoutALocaleTextKeysGoInTheOrderOfTheirBytes)
{
    RecordFile file;
    ixf_create_default(&file, kPath);
    const std::vector<std::string> ordered = {"",
                                              "A",
                                              "ABCDEFG",
                                              "ABCDEFG\x01",
                                              "ABCDEFGH",
                                              "ABCDEFGHI",
                                              "ABCDEFGHIJKLMNOP",
                                              "ABCDEFGHIJKLMNOP\x7F",
                                              "ABCDEFGHIJKLMNOP\x80",
                                              "ABCDEFGI",
                                              "ABCDEFH",
                                              "ABCDEFH\xFF",
                                              "a",
                                              "\x80",
                                              "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01"};
    for (auto key = ordered.rbegin(); key != ordered.rend(); ++key)
        ASSERT_EQ(file.Add(*key, *key), kOk);
    std::vector<std::string> found;
    for (int moved = file.Move(ixf_first); moved == kOk; moved = file.Move(ixf_next))
        found.push_back(file.KeyText());
    EXPECT_EQ(found, ordered);
    for (const std::string& key : ordered) {
        ASSERT_EQ(file.Find(key), kOk) << key;
        EXPECT_EQ(file.Data(), key);
    }
    EXPECT_EQ(file.Find("ABCDEFGHIJ"), kGreaterKey);
    EXPECT_EQ(file.KeyText(), std::string("ABCDEFGHIJKLMNOP"));
}

TEST(Position, IsExactInOneLeaf)
{
    RecordFile file;
    ixf_create_default(&file, kPath);
    for (char key = '0'; key <= '9'; ++key)
        file.Add({key}, "");
    for (const auto& [key, percent] : {std::pair{"0", 0}, {"4", 50}, {"9", 100}}) {
        EXPECT_EQ(ixf_set_position(&file, 1, percent), kOk);
        EXPECT_STREQ(file.KeyText(), key);
        EXPECT_EQ(ixf_get_position(&file, 1), kOk);
        EXPECT_EQ(file.rel_position, percent);
    }
    ixf_add(&file, 2, "other", 0, "", 0);
    EXPECT_EQ(ixf_get_position(&file, 1), kIndexSharesTree);
    EXPECT_EQ(ixf_set_position(&file, 1, 50), kIndexSharesTree);
}

TEST(Position, IsCloseInADeepTreeAndLandsOnWholeRecords)
{
    MakeFile(500, 300);
    RecordFile file;
    file.Open();
    for (int percent = 0; percent <= 100; percent += 10) {
        ASSERT_EQ(ixf_set_position(&file, 1, percent), kOk);
        ASSERT_EQ(file.Move(ixf_read_current), kOk);
        EXPECT_NEAR(ParseInt(file.KeyText()) / 10, percent, 20);
        ASSERT_EQ(ixf_get_position(&file, 1), kOk);
        EXPECT_NEAR(file.rel_position, percent, 5);
    }
}

// Only 100 lands on the last record, however many segments it has.
TEST(Position, BelowTheEndLandsBeforeTheLastRecordWhateverItsSegments)
{
    for (const auto& [count, length, percent] : {std::tuple{2, 600, 50}, {10, 300, 99}, {10, 10, 99}}) {
        DeleteFile(kPath);
        MakeFile(count, length);
        RecordFile file;
        file.Open();
        ASSERT_EQ(ixf_set_position(&file, 1, percent), kOk);
        ASSERT_EQ(file.Move(ixf_read_current), kOk);
        EXPECT_EQ(file.KeyText(), KeyOf(2 * (count - 2))) << count << " of " << length;
        ASSERT_EQ(ixf_set_position(&file, 1, 100), kOk);
        ASSERT_EQ(file.Move(ixf_read_current), kOk);
        EXPECT_EQ(file.KeyText(), KeyOf(2 * (count - 1))) << count << " of " << length;
    }
}

// A position looks beyond the record that it lands on, which in a small pool may take that record's buffer.
// A list goes on from there with the record that follows.
TEST(Position, ReportsTheRecordItLandsOnAlsoInASmallPool)
{
    for (const auto& [buffers, length] : {std::pair{1, 10}, {1, 300}, {2, 600}, {3, 600}}) {
        DeleteFile(kPath);
        MakeFile(200, length);
        ASSERT_EQ(ixf_set_num_buffers(buffers), kOk);
        RecordFile file;
        file.Open();
        for (int percent = 0; percent <= 100; ++percent) {
            ASSERT_EQ(ixf_set_position(&file, 1, percent), kOk);
            const std::string reported = file.KeyText();
            ASSERT_EQ(file.Move(ixf_read_current), kOk);
            ASSERT_EQ(reported, file.KeyText()) << percent << " in " << buffers << " buffers of " << length;
            const int next = file.Move(ixf_next);
            if (percent == 100) {
                EXPECT_EQ(next, kNotFound);
            } else {
                ASSERT_EQ(next, kOk) << percent;
                EXPECT_EQ(file.KeyText(), KeyOf(ParseInt(reported) + 2)) << percent << " in " << buffers;
            }
        }
    }
}

// A record of several segments has several entries; the last record is at the end all the same, also when
// its segments run over into a leaf of their own.
TEST(Position, OfTheFirstAndTheLastRecordIsAnEndWhateverTheirSegmentsAndTheLeavesBeside)
{
    for (const auto& [count, length] : {std::pair{1, 600}, {2, 600}, {10, 300}, {9, 700}, {300, 300}}) {
        DeleteFile(kPath);
        MakeFile(count, length);
        RecordFile file;
        file.Open();
        ASSERT_EQ(file.Move(ixf_last), kOk);
        ASSERT_EQ(ixf_get_position(&file, 1), kOk);
        EXPECT_EQ(file.rel_position, 100) << count << " of " << length;
        ASSERT_EQ(file.Move(ixf_first), kOk);
        ASSERT_EQ(ixf_get_position(&file, 1), kOk);
        EXPECT_EQ(file.rel_position, count == 1 ? 100 : 0) << count << " of " << length;
    }
    // Leaves emptied by deletes that gave no nodes back lie before the first record and after the last.
    DeleteFile(kPath);
    MakeFile(60, 10);
    RecordFile file;
    file.Open();
    for (int n = 0; n < 60; ++n) {
        if (n < 20 || n >= 40) {
            ASSERT_EQ(ixf_delete(&file, 1, KeyOf(2 * n).c_str(), 0), kOk);
        }
    }
    for (const auto& [move, percent] : {std::pair{&ixf_first, 0}, {&ixf_last, 100}}) {
        ASSERT_EQ(file.Move(move), kOk);
        ASSERT_EQ(ixf_get_position(&file, 1), kOk);
        EXPECT_EQ(file.rel_position, percent);
    }
}

// A step goes on in the leaf where the last one stood. In a pool too small for two files, by the next step
// that leaf's buffer often holds the same block of the other file, whose records lie alike.
// Records of one entry are stepped to without a bracket, those of several through the cursor.
class SmallPool : public testing::TestWithParam<std::tuple<int, size_t>> {};

TEST_P(SmallPool, FilesTakingTurnsEachReadTheirOwn)
{
    const auto [buffers, length] = GetParam();
    ASSERT_EQ(ixf_set_num_buffers(buffers), kOk);
    constexpr char kOther[] = "other.dat";
    Records other;
    {
        RecordFile file;
        ASSERT_EQ(ixf_create_default(&file, kOther), kOk);
        ixf_add_index(&file, 1, 1);
        for (int n = 0; n < 60; ++n)
            file.Add(KeyOf(2 * n),
                     other[KeyOf(2 * n)] = std::string(length, static_cast<char>('A' + n % 26)));
        ASSERT_EQ(ixf_close(&file), kOk);
    }
    const Records records = MakeFile(60, length);
    RecordFile one, two;
    ASSERT_EQ(one.Open(kExclusive, kReadAccess), kOk);
    ASSERT_EQ(two.Open(kExclusive, kReadAccess, kOther), kOk);
    Records seen, seenInOther;
    int moved = one.Move(ixf_first);
    for (int movedInOther = two.Move(ixf_first); moved == kOk || movedInOther == kOk;) {
        if (moved == kOk) {
            seen[one.KeyText()] = one.Data();
            moved = one.Move(ixf_next);
        }
        if (movedInOther == kOk) {
            seenInOther[two.KeyText()] = two.Data();
            movedInOther = two.Move(ixf_next);
        }
    }
    EXPECT_EQ(seen, records);
    EXPECT_EQ(seenInOther, other);
}

INSTANTIATE_TEST_SUITE_P(Reading, SmallPool,
                         testing::Combine(testing::Values(0, 2), testing::Values(size_t{40}, size_t{200})));

// A write of another index that fails at any write or flush of the disk, in every commit mode, on a file
// held alone or shared, leaves the index that stands on a record stepping to the record that follows it in
// the file as it now is: the step that takes no bracket of its own sees no more of the failed change than
// a find does.
class AfterAFailedWrite : public testing::TestWithParam<std::tuple<int, char>> {};

TEST_P(AfterAFailedWrite, AStepGoesToTheRecordThatFollows)
{
    const auto [mode, share] = GetParam();
    ASSERT_EQ(ixf_set_num_buffers(3), kOk);
    MakeFile(60, 40);
    {
        RecordFile file;
        ASSERT_EQ(file.Open(), kOk);
        ASSERT_EQ(ixf_add_index(&file, 2, 2), kOk);
        ASSERT_EQ(ixf_close(&file), kOk);
    }
    const std::string image = test::Contents(kPath);
    for (const auto& [operation, effect] : {std::pair{DiskOperation::Write, FaultEffect::FailOnce},
                                            {DiskOperation::Write, FaultEffect::FailFromOn},
                                            {DiskOperation::Flush, FaultEffect::FailOnce}}) {
        for (int n = 1, struck = true; struck; ++n) {
            test::PutFile(kPath, image);
            RecordFile file;
            ASSERT_EQ(file.Open(share), kOk);
            ASSERT_EQ(ixf_set_commit_mode(&file, mode), kOk);
            // Changed leaves of the index stepped on wait in the pool, where the mode lets them.
            for (int key = 0; key < 120; key += 8)
                ASSERT_EQ(file.Write(KeyOf(key), std::string(30, '*')), kOk);
            ASSERT_EQ(file.Find(KeyOf(40)), kOk);
            {
                const ScopedFault fault(operation, n, effect);
                for (int key = 0; key < 4; ++key)
                    ixf_write(&file, 2, KeyOf(key).c_str(), 0, std::string(600, '#').data(), 600);
                struck = fault.Struck();
            }
            const bool bracketed = share == kShared;
            ASSERT_TRUE(!bracketed || ixf_begin_read(&file) == kOk);
            const int stepped = file.Move(ixf_next);
            const std::string key = stepped == kOk ? file.KeyText() : "", data = file.Data();
            ASSERT_TRUE(!bracketed || ixf_end_read(&file) == kOk);
            const int found = ixf_find(&file, 1, KeyOf(41).c_str(), 0, file.buffer, sizeof file.buffer);
            ASSERT_EQ(stepped, found == kGreaterKey ? kOk : found) << n;
            if (stepped == kOk) {
                EXPECT_EQ(key, file.KeyText()) << n;
                EXPECT_EQ(data, file.Data()) << n;
            }
            if (ixf_close(&file) != kOk)
                ixf_close_shared_handle(&file);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, AfterAFailedWrite,
                         testing::Combine(testing::Range(0, 5), testing::Values(kExclusive, kShared)));

TEST(Trees, ADroppedTreeGivesAllItsBlocksBack)
{
    const Records records = MakeFile(200, 100);
    RecordFile file;
    file.Open();
    ixf_set_commit_mode(&file, kCommitDeferred);
    const int32_t used = file.blocks_used;
    EXPECT_EQ(ixf_drop_tree(&file, 2), kBadRoot);
    ASSERT_EQ(ixf_drop_tree(&file, 1), kOk);
    EXPECT_EQ(file.All(), Records{});
    ASSERT_EQ(ixf_add_index(&file, 1, 1), kOk);
    for (const auto& [key, data] : records)
        file.Add(key, data);
    EXPECT_EQ(file.blocks_used, used);
    EXPECT_EQ(ixf_check_file_quiet(&file), kOk);
}

TEST(Committing, ClosingInsideABracketMarksTheFileButSwitchingModeDoesNot)
{
    MakeFile(50, 100);
    ixf_set_num_buffers(3);
    RecordFile file;
    file.Open();
    ixf_set_commit_mode(&file, kCommitDeferred);
    file.Add(KeyOf(1), "dirty");
    ixf_set_commit_mode(&file, kCommitGuarded);
    file.All();
    ASSERT_EQ(ixf_begin_update(&file), kOk);
    ASSERT_EQ(ixf_close(&file), kOk);

    EXPECT_EQ(file.Open(), kUpdateInterrupted);
    ASSERT_EQ(ixf_open_unchecked(&file, kPath, kExclusive, kUpdateAccess), kOk);
    EXPECT_EQ(ixf_clear_update_marker(&file), kOk);
    ixf_close(&file);
    EXPECT_EQ(file.Open(), kOk);
}

} // namespace
