// A writer that adds, replaces and deletes records of one to six segments, and commits now and then, is
// killed at random moments, in every commit mode, exclusive and shared. After every kill the file must open
// sound, holding exactly the records of a state that the writer went through, no older than its last
// promise: or open as interrupted, and its recovery give that. The office then goes on with the file.
//
// KN_KILL_ROUNDS sets the kills of each case (150 by default), KN_KILL_SEED the seed, which is printed.
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/recmgr/record_file.h"
#include "tests/support/child.h"

#include <chrono>
#include <random>
#include <thread>

using namespace kn;

namespace {

constexpr int kKeys = 40;
constexpr char kAcks[] = "acks";
// Keys of six bytes leave a record of six segments more than a leaf.
constexpr size_t kSegmentData = kSegmentRoom - 6;

std::string KeyName(int n)
{
    return Format("K%04d", n);
}

int FromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

struct Call {
    enum Kind { Add, Replace, Delete, Commit } kind;
    std::string key, data;
};

// The calls of one writer, drawn from its seed, each as the records before it allow.
class Script {
public:
    Script(uint32_t seed, Records start) : random_(seed), records_(std::move(start)) {}

    const Records& State() const { return records_; }

    Call Next()
    {
        if (++count_ % 5 == 0)
            return {Call::Commit};
        const std::string key = KeyName(static_cast<int>(random_() % kKeys));
        const auto found = records_.find(key);
        if (found != records_.end() && random_() % 4 == 0) {
            records_.erase(found);
            return {Call::Delete, key};
        }
        const size_t segments = 1 + random_() % 6;
        std::string data = Format("%s %d ", key.c_str(), count_);
        data.resize(segments * kSegmentData - random_() % kSegmentData, static_cast<char>('a' + count_ % 26));
        const Call::Kind kind = found == records_.end() ? Call::Add : Call::Replace;
        records_[key] = data;
        return {kind, key, data};
    }

private:
    std::mt19937 random_;
    Records records_;
    int count_ = 0;
};

int Make(RecordFile& file, const Call& call)
{
    const int length = static_cast<int>(call.data.size());
    switch (call.kind) {
    case Call::Add: return file.Add(call.key, call.data);
    case Call::Replace: return ixf_replace(&file, 1, call.key.c_str(), 0, call.data.data(), length);
    case Call::Delete: return ixf_delete(&file, 1, call.key.c_str(), 0);
    case Call::Commit: return ixf_commit(&file);
    }
    return kFailed;
}

Records FirstRecords(uint32_t seed)
{
    RecordFile file;
    EXPECT_EQ(ixf_create_default(&file, kPath), kOk);
    ixf_set_commit_mode(&file, kCommitDeferred);
    ixf_add_index(&file, 1, 1);
    Script script(seed, {});
    for (int n = 0; n < 60; ++n) {
        const Call call = script.Next();
        EXPECT_EQ(Make(file, call), kOk);
    }
    EXPECT_EQ(ixf_close(&file), kOk);
    return script.State();
}

bool IsMarked(const std::string& image)
{
    return image.size() >= kBlockSize && Load<uint16_t>(&image[kUpdateWordOffset]) == kUpdateInProgress;
}

struct Outcomes {
    int clean = 0, restored = 0, recovered = 0;
};

class Killed : public testing::TestWithParam<std::tuple<int, char>> {
protected:
    int Mode() const { return std::get<0>(GetParam()); }
    char Share() const { return std::get<1>(GetParam()); }
    // What survives a kill: every call that answered, except in the modes that keep changes in memory
    // until a commit.
    bool PromisesEachCall() const { return Share() != kExclusive || Mode() >= kCommitBlocks; }

    // Runs the writer until it is killed after `calls` answers, or a little later; the answers given.
    int RunWriter(uint32_t seed, const Records& start, int calls, int delay)
    {
        DeleteFile(kAcks);
        test::PutFile(kAcks, "");
        const test::Event answered;
        test::Child writer([&] {
            RecordFile file;
            if (file.Open(Share()) != kOk || ixf_set_commit_mode(&file, Mode()) != kOk)
                return 1;
            const HANDLE acks = CreateFile(kAcks, GENERIC_WRITE, kShareAll, OPEN_EXISTING);
            Script script(seed, start);
            for (;;) {
                if (const int result = Make(file, script.Next()))
                    return 100 - result;
                if (!AppendFile(acks, "+", 1))
                    return 2;
                answered.Set();
            }
        });
        for (int n = 0; n < calls; ++n)
            answered.Wait();
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        writer.Kill();
        EXPECT_EQ(writer.Wait(), test::Child::kKilled);
        return static_cast<int>(test::Contents(kAcks).size());
    }
};

TEST_P(Killed, LeavesOnlyWholeRecordsOfOneState)
{
    const uint32_t seed = FromEnvironment("KN_KILL_SEED", static_cast<int>(std::random_device{}() >> 1));
    const int rounds = FromEnvironment("KN_KILL_ROUNDS", 150);
    std::printf("mode %d, share %c: %d kills from seed %u\n", Mode(), Share(), rounds, seed);
    std::mt19937 random(seed);
    Records start = FirstRecords(seed);
    Outcomes outcomes;
    for (int round = 0; round < rounds; ++round) {
        const uint32_t writerSeed = static_cast<uint32_t>(random());
        const int answers =
            RunWriter(writerSeed, start, static_cast<int>(random() % 12), static_cast<int>(random() % 3000));
        SCOPED_TRACE(Format("seed %u, round %d, writer %u, %d answers", seed, round, writerSeed, answers));

        // The states that the writer went through, from its last promise to the call it was making.
        Script script(writerSeed, start);
        std::vector<Records> states{start};
        size_t promised = 0;
        for (int call = 0; call <= answers; ++call) {
            const bool commit = script.Next().kind == Call::Commit;
            states.push_back(script.State());
            if (call < answers && (commit || PromisesEachCall()))
                promised = states.size() - 1;
        }

        const bool marked = IsMarked(test::Contents(kPath));
        if (marked) {
            EXPECT_EQ(kn::FindFiles("books*").size(), 1u) << "the rollback file is listed";
        }
        RecordFile file;
        const int opened = file.Open(Share());
        Records found;
        if (opened == kUpdateInterrupted) {
            // A kill keeps what was written: the rollback file is whole, and the opener puts the file back.
            ADD_FAILURE() << "a file that a kill left could not be put back";
            found = Recover();
            ++outcomes.recovered;
        } else {
            ASSERT_EQ(opened, kOk);
            ASSERT_EQ(ixf_check_file_quiet(&file), kOk)
                << file.check_code << " at block " << file.check_block;
            found = file.All();
            ++(marked ? outcomes.restored : outcomes.clean);
        }
        ASSERT_EQ(ixf_close(&file), kOk);
        const auto match = std::find(states.begin() + static_cast<ptrdiff_t>(promised), states.end(), found);
        ASSERT_TRUE(match != states.end()) << found.size() << " records, none of the states from " << promised
                                           << " to " << states.size() - 1;
        if (opened == kUpdateInterrupted) {
            DeleteFile(kPath);
            start = FirstRecords(static_cast<uint32_t>(random()));
        } else {
            start = found;
        }
    }
    std::printf("mode %d, share %c: %d kills, %d clean, %d restored, %d recovered; seed %u\n", Mode(),
                Share(), rounds, outcomes.clean, outcomes.restored, outcomes.recovered, seed);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Killed,
                         testing::Combine(testing::Range(0, 5), testing::Values(kExclusive, kShared)));

} // namespace
