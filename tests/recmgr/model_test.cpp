// Random work on a file, held against a std::map.
#include "tests/recmgr/record_file.h"
#include "tests/support/child.h"

#include <random>

namespace {

// Draws of n run from 0 to 299, and the formulas of MakeKey rely on that limit: the largest
// unsigned 16-bit key is 299 * 201 = 60099, and a signed one stays between -30150 and 29949.
constexpr int kKeys = 300;
const ixf_key_descriptor kSegments[] = {
    {.type = kInt16Key, .descending = 1}, {kTextKey}, {kEndOfDescriptors}};

// The bytes as they lie in memory, zeros included, since the length is given and not searched for.
template <class T>
std::string BytesOf(T value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

// Keys that rise with n.
std::string MakeKey(int type, int n)
{
    // Three padded digits make the order of the text that of n, and the run of x's only varies the
    // length: n = 27 gives 999 % 200 = 199 of them, the longest, so the text has 202 bytes and
    // every counted key fits its one count byte.
    const std::string digits = kn::Format("%03d", n) + std::string(n * 37 % 200, 'x');
    const auto counted = [](const std::string& bytes) { return static_cast<char>(bytes.size()) + bytes; };
    switch (type) {
    case kTextKey: return digits + '\0';
    // The case of the first letter alternates, so these keys rise only where K and k compare
    // equal; by bytes, every odd n would come before every even one.
    case kCaselessKey: return (n % 2 ? "K" : "k") + digits + '\0';
    case kInt32Key:
    case kLongKey: return BytesOf<int32_t>((n - 150) * 70001);
    case kInt16Key: return BytesOf(static_cast<int16_t>((n - 150) * 201));
    // From n = 164 on (32964) the value exceeds the signed range, so a signed comparison would put
    // it in the wrong place.
    case kUnsigned16Key: return BytesOf(static_cast<uint16_t>(n * 201));
    case kFloatKey: return BytesOf(static_cast<float>(n - 150) / 7);
    case kDoubleKey: return BytesOf((n - 150) / 7.0);
    // The explicit length keeps the zeros of the literal. The last two bytes hold n with the high
    // one first, so 255 is 00 FF and 256 is 01 00.
    case kSixByteKey: return std::string("\0\xF0\0\0", 4) + static_cast<char>(n / 256) + static_cast<char>(n);
    // The number falls as n rises, 3000 for 0 to 9 and 2801 for 10 to 19, which the descending
    // segment turns into rising keys. Ten neighbours share each number and are told apart by the
    // text.
    case kCompoundKey: return counted(BytesOf(static_cast<int16_t>(3000 - n / 10 * 199)) + digits + '\0');
    default: return counted(digits);
    }
}

struct Setting {
    int type;
    int byteOrder;
    int pool;
    bool ownTrees;
    bool shared; // steps forward as a scan of the data-file layer takes them: in the leaf, or read ahead
};

// Holds one file with two indexes against a map for each. A map is ordered by n and then by record
// number, and since MakeKey rises with n, its neighbours are the file's neighbours. A step is
// checked only where standing_ knows the index's position.
class Model : public testing::TestWithParam<Setting> {
protected:
    using Name = std::pair<int, int32_t>;
    using Index = std::map<Name, std::string>;

    int Random(int limit) { return static_cast<int>(random_() % limit); }

    // An expected end() means that the call must report kNotFound. The key is compared over its
    // full size, because binary keys contain zeros. A failed assertion leaves only this function,
    // so the test wraps its calls in ASSERT_NO_FATAL_FAILURE.
    void ExpectAt(int result, int index, Index::iterator expected)
    {
        ASSERT_EQ(result, expected == model_[index].end() ? kNotFound : kOk);
        if (result != kOk)
            return;
        const std::string key = MakeKey(GetParam().type, expected->first.first);
        ASSERT_EQ(std::string(file_.KeyText(), key.size()), key);
        ASSERT_EQ(file_.number, expected->first.second);
        ASSERT_EQ(file_.Data(), expected->second);
    }

    int Next(int index)
    {
        if (Random(4) == 0) {
            // Inside a bracket of the caller's, as the data-file layer wraps its calls.
            EXPECT_EQ(ixf_begin_read(&file_), kOk);
            const int result = file_.Move(ixf_next, index);
            EXPECT_EQ(ixf_end_read(&file_), kOk);
            return result;
        }
        if (!GetParam().shared)
            return file_.Move(ixf_next, index);
        // A nonzero return means that the step was taken within the leaf, with its outcome in
        // result; otherwise the ordinary step below has to be made.
        if (ixf_next_in_leaf(&file_, index, file_.buffer, sizeof file_.buffer)) {
            ++stepsInLeaf_;
            return file_.result;
        }
        ixf_read_ahead_on(&file_, 3);
        const int result = file_.Move(ixf_next, index);
        ixf_read_ahead_off(&file_);
        return result;
    }

    // The name itself may be gone, as after a delete: with 5 and 9 left and the index standing on
    // a deleted 7, next must give 9 and prev 5.
    void ExpectNeighbour(int index, Name name)
    {
        Index& records = model_[index];
        if (Random(2))
            return ExpectAt(Next(index), index, records.upper_bound(name));
        const auto place = records.lower_bound(name);
        ExpectAt(file_.Move(ixf_prev, index), index,
                 place == records.begin() ? records.end() : std::prev(place));
    }

    void Delete(int index, Name name)
    {
        const bool exists = model_[index].erase(name);
        ASSERT_EQ(ixf_delete(&file_, index, MakeKey(GetParam().type, name.first).data(), name.second),
                  exists ? kOk : kNotFound);
        // The index keeps its place where the deleted record was, so a following step can be
        // checked from there.
        standing_[index] = exists ? std::optional(name) : std::nullopt;
    }

    // Another process rewrites the record after the one the index stands on, which the next step then
    // reaches: it shows the new data, however the step is taken.
    void ChangeElsewhere(int index, Name stood, const std::string& data)
    {
        Index& records = model_[index];
        const auto next = records.upper_bound(stood);
        if (next == records.end())
            return;
        const std::string key = MakeKey(GetParam().type, next->first.first);
        ASSERT_EQ(kn::test::Child([&] {
                      RecordFile other;
                      if (ixf_open(&other, kPath, kShared, kUpdateAccess, table_) != kOk)
                          return 1;
                      const int written = ixf_write(&other, index, key.data(), next->first.second,
                                                    data.data(), static_cast<int>(data.size()));
                      return written != kOk ? 2 : -ixf_close(&other);
                  }).Wait(),
                  0);
        // The model changes only after the other process has ended with success, and before the
        // step that must show the new data.
        next->second = data;
        ExpectAt(Next(index), index, next);
        standing_[index] = next->first;
    }

    void Step()
    {
        const int index = 1 + Random(2);
        Index& records = model_[index];
        // The record numbers are few, so that keys often repeat with another number, and they
        // include a negative one and the largest possible.
        const Name name{Random(kKeys), std::array{-1, 0, INT32_MAX}[Random(3)]};
        const std::string key = MakeKey(GetParam().type, name.first);
        std::string data(Random(20) == 0 ? Random(4000) : Random(150), ' ');
        std::generate(data.begin(), data.end(),
                      [n = Random(256)]() mutable { return static_cast<char>(n += 7); });
        const bool exists = records.contains(name);
        // Add, replace and write share one signature, so one helper serves all three. A refused
        // call must leave the records as they were, and the position then counts as unknown.
        const auto write = [&](decltype(ixf_add) call, bool allowed) {
            ASSERT_EQ(
                call(&file_, index, key.data(), name.second, data.data(), static_cast<int>(data.size())),
                allowed ? kOk : kNotFound);
            if (allowed)
                records[name] = data;
            standing_[index] = allowed ? std::optional(name) : std::nullopt;
        };
        file_.reclaim_on_delete = Random(8) != 0;
        // The position is taken out and cleared here; a branch below sets it again only if its
        // call leaves the index at a known place.
        const std::optional<Name> stood = std::exchange(standing_[index], std::nullopt);
        if (GetParam().shared && stood && Random(30) == 0)
            return ChangeElsewhere(index, *stood, data);
        // A draw of 6 matches no case and goes on to the find below.
        switch (Random(7)) {
        case 0:
        case 1: return write(ixf_add, !exists);
        case 2: return write(ixf_replace, exists);
        case 3: return write(ixf_write, true);
        case 4: return Delete(index, name);
        case 5: return stood ? ExpectNeighbour(index, *stood) : void();
        }
        const auto place = records.lower_bound(name);
        const int found = ixf_find(&file_, index, key.data(), name.second, file_.buffer, sizeof file_.buffer);
        // A find that lands on a later record answers with a positive code, which counts as
        // success here; failures are negative and pass through unchanged.
        ExpectAt(std::min(found, 0), index, place);
        if (place == records.end())
            return;
        // Looking for (5, 0) must give kGreaterNumber if it lands on (5, INT32_MAX), and
        // kGreaterKey if it lands on (6, -1).
        ASSERT_EQ(found, exists ? kOk : place->first.first == name.first ? kGreaterNumber : kGreaterKey);
        standing_[index] = place->first;
    }

    // The structure is checked first, then each index is walked from its first record until a step
    // past the last one finds nothing, which shows surplus records as well as lost ones.
    void ExpectAll()
    {
        ASSERT_EQ(ixf_check_file_quiet(&file_), kOk) << file_.check_code << " at " << file_.check_block;
        for (const int index : {1, 2}) {
            int result = file_.Move(ixf_first, index);
            for (auto place = model_[index].begin(); place != model_[index].end(); ++place) {
                ASSERT_NO_FATAL_FAILURE(ExpectAt(result, index, place));
                result = Next(index);
            }
            ASSERT_EQ(result, kNotFound);
            standing_[index].reset();
        }
    }

    // Seeded by the key type, so that a failing case repeats the same draws.
    std::mt19937 random_{static_cast<unsigned>(GetParam().type)};
    RecordFile file_;
    // Points at an array local to the test body, for the process that ChangeElsewhere starts.
    const ixf_key_spec* table_ = nullptr;
    // Subscripted by index number, 1 or 2; element 0 stays unused.
    Index model_[3];
    std::optional<Name> standing_[3];
    int stepsInLeaf_ = 0;
};

TEST_P(Model, AgreesWhileTheTreesGrowAndShrink)
{
    const auto [type, byteOrder, pool, ownTrees, shared] = GetParam();
    const char share = shared ? kShared : kExclusive;
    const auto* descriptors = type == kCompoundKey ? kSegments : nullptr;
    const ixf_key_spec table[] = {{1, uint8_t(type), descriptors}, {2, uint8_t(type), descriptors}, {}};
    table_ = table;
    ASSERT_EQ(ixf_set_num_buffers(pool), kOk);
    ASSERT_EQ(ixf_create(&file_, kPath, kExclusive, byteOrder, table), kOk);
    ixf_set_commit_mode(&file_, kCommitDeferred);
    // Index 1 stays in tree 0, whose block 0 so comes onto the free chain for the other tree to meet.
    ASSERT_EQ(ownTrees ? ixf_add_index(&file_, 2, 2) : kOk, kOk);
    if (shared) {
        ASSERT_EQ(ixf_close(&file_), kOk);
        ASSERT_EQ(ixf_open(&file_, kPath, share, kUpdateAccess, table), kOk);
    }

    // The second round grows the trees again in a file whose blocks the first one has emptied and
    // put on the free chain.
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 4000; ++step)
            ASSERT_NO_FATAL_FAILURE(Step()) << step;
        EXPECT_GE(file_.height0, 3);
        ASSERT_EQ(ixf_close(&file_), kOk);
        ASSERT_EQ(ixf_open(&file_, kPath, share, kUpdateAccess, table), kOk);
        ixf_set_commit_mode(&file_, kCommitDeferred);
        ASSERT_NO_FATAL_FAILURE(ExpectAll());
        // Step leaves this at a random value, and the emptying below is to give its blocks back.
        file_.reclaim_on_delete = 1;
        for (const int index : {1, 2}) {
            while (!model_[index].empty()) {
                // Deletes the first record at or after a random key, wrapping to the beginning, so
                // that each pass removes one.
                const auto place = model_[index].lower_bound({Random(kKeys), 0});
                const Name name = (place == model_[index].end() ? model_[index].begin() : place)->first;
                ASSERT_NO_FATAL_FAILURE(Delete(index, name));
                // The full check runs whenever the remaining count is a multiple of 100, the empty
                // index included; other deletions check one neighbour.
                ASSERT_NO_FATAL_FAILURE(model_[index].size() % 100 ? ExpectNeighbour(index, name)
                                                                   : ExpectAll());
            }
        }
        EXPECT_NE(file_.free_head, kNoBlock);
    }
    // Holds both ways: a shared run must have stepped within a leaf at least once, an exclusive
    // one never.
    EXPECT_EQ(stepsInLeaf_ > 0, shared);
}

std::vector<Setting> Settings()
{
    std::vector<Setting> settings;
    for (const int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16}) {
        for (const int byteOrder : {kLeastSignificantFirst, kMostSignificantFirst}) {
            const size_t n = settings.size();
            // The different remainders mix the settings without a full product. For n = 11 that is
            // type 5, most significant byte first, a pool of 50, own trees and shared.
            settings.push_back(
                {type, byteOrder, std::array{0, 1, 50}[n % 3], n % 4 == 0 || n % 4 == 3, n % 5 == 1});
        }
    }
    // Texts in the order of their bytes are searched by what the pool keeps beside its branch nodes, which
    // must follow every change to them: here the pool holds the branches while the trees grow and shrink, and
    // while another process changes the file.
    for (const bool shared : {false, true})
        settings.push_back({kTextKey, kMostSignificantFirst, 50, shared, shared});
    return settings;
}

INSTANTIATE_TEST_SUITE_P(EveryKeyType, Model, testing::ValuesIn(Settings()));

} // namespace
