// A find through a branch node that the pool holds compares four bytes of each key in place of the keys: it
// must land where a search by the whole entries lands, whatever the keys share, hold or lack.
#include "recmgr/detail/key_prefixes.h"
#include "recmgr/detail/keys.h"
#include "tests/recmgr/record_file.h"

#include <random>
#include <set>

using namespace kn;

namespace {

// Beginnings that keys of one node share beyond four bytes, or not at all, with bytes above 0x7F.
const std::vector<std::string> kStems = {"",
                                         "a",
                                         "M\xC3\xBC",
                                         "M\xC3\xBCller, ",
                                         "M\xC3\xBCller, Hans ",
                                         "Zo\xC3\xAB ",
                                         "Zoe ",
                                         "\xFF\xFF\xFF\xFF\xFF",
                                         "Smith and Sons Ltd",
                                         "Smith and Sons Ltd "};
const std::string kTails("aZ\x7F\x80\xC3\xBC\xFE\xFF"
                         "0",
                         9);

class Keys {
public:
    explicit Keys(unsigned seed) : random_(seed) {}

    int Random(int limit) { return static_cast<int>(random_() % limit); }
    std::string Make()
    {
        std::string key = kStems[Random(kStems.size())];
        for (int extra = Random(7); extra > 0; --extra)
            key += kTails[Random(kTails.size())];
        if (Random(4) == 0)
            key += std::string(Random(40), 'q');
        return key;
    }

private:
    std::mt19937 random_;
};

ByteView BytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(KeyPrefixes, LandOnTheSlotOfTheSearchByEntries)
{
    Keys keys(7);
    int searched = 0;
    for (int round = 0; round < 20000; ++round) {
        const bool swapped = keys.Random(2);
        const int index = 1 + keys.Random(2);
        std::vector<std::string> texts(1 + keys.Random(keys.Random(2) ? 8 : 70));
        for (std::string& text : texts)
            text = keys.Make() + '\0';
        // Most nodes in order, some out of it as a damaged file holds them.
        if (keys.Random(5))
            std::ranges::sort(texts, [](const std::string& a, const std::string& b) {
                return CompareBytewise(BytesOf(a), BytesOf(b)) < 0;
            });
        Node node = Node::Empty(1 + keys.Random(3), swapped);
        for (std::string& text : texts) {
            if (keys.Random(30) == 0)
                text.pop_back(); // a key whose end mark is lost runs on into the child
            const uint8_t child[] = {uint8_t(keys.Random(256)), 0, uint8_t(keys.Random(256)), 1};
            const OwnedEntry entry(keys.Random(40) ? index : 3 - index, keys.Random(3) ? 0 : kLastSegment,
                                   keys.Random(3) - 1, BytesOf(text), child, swapped);
            if (node.Used() + entry.View().Size() > kEntryArea)
                break;
            node.Insert(node.count, entry.View());
        }
        KeyPrefixes prefixes;
        prefixes.Make(node);
        if (!prefixes.Usable())
            continue;
        for (int find = 0; find < 20; ++find) {
            std::string key = keys.Random(3) ? keys.Make() : texts[keys.Random(texts.size())];
            if (keys.Random(4) == 0 && !key.empty())
                key[keys.Random(key.size())] ^= static_cast<char>(1 + keys.Random(2));
            // What follows the end mark in the caller's buffer, or a view that ends before it.
            std::string view = key + '\0';
            for (int more = keys.Random(3) ? keys.Random(40) : 0; more > 0; --more)
                view += static_cast<char>(keys.Random(256));
            if (keys.Random(8) == 0)
                view.resize(keys.Random(view.size() + 1));
            const SortKey target{keys.Random(20) ? index : 3 - index, BytesOf(view), keys.Random(3) - 1,
                                 keys.Random(3)};
            const auto before = [&](Entry entry) { return BeforeBytewise(entry, target); };
            const int slot = prefixes.Search(node, target, before);
            if (slot < 0)
                continue;
            ++searched;
            ASSERT_EQ(slot, LowerBound(node, before)) << round << ", find " << find;
        }
    }
    EXPECT_GT(searched, 100000);
}

TEST(KeyPrefixes, FindsAgreeWithTheRecordsForNamesThatShareLongBeginnings)
{
    for (const int pool : {50, 1, 0}) {
        SCOPED_TRACE(pool);
        ASSERT_EQ(ixf_set_num_buffers(pool), kOk);
        Keys keys(pool + 1);
        RecordFile file;
        const ixf_key_spec table[] = {{1, kTextKey}, {2, kTextKey}, {}};
        const std::string path = "names" + std::to_string(pool) + ".dat";
        ASSERT_EQ(ixf_create(&file, path.c_str(), kExclusive, kMostSignificantFirst, table), kOk);
        std::set<std::pair<std::string, int32_t>> names;
        for (int step = 0; step < 6000; ++step) {
            const std::string key = keys.Make();
            const int32_t number = keys.Random(3);
            const int kind = keys.Random(10);
            if (kind < 5) {
                ASSERT_EQ(ixf_add(&file, 1, key.c_str(), number, "", 0),
                          names.insert({key, number}).second ? kOk : kDuplicate);
                // Index 2 shares the tree, so that some of its nodes hold entries of both.
                ixf_add(&file, 2, key.c_str(), number, "", 0);
            } else if (kind < 6) {
                ASSERT_EQ(ixf_delete(&file, 1, key.c_str(), number),
                          names.erase({key, number}) ? kOk : kNotFound);
            } else {
                const int found = ixf_find(&file, 1, key.c_str(), number, file.buffer, sizeof file.buffer);
                const auto place = names.lower_bound({key, number});
                ASSERT_EQ(found < 0, place == names.end()) << step;
                if (place == names.end())
                    continue;
                ASSERT_EQ(std::string(file.KeyText()), place->first) << step;
                ASSERT_EQ(file.number, place->second) << step;
            }
        }
        EXPECT_GE(file.height0, 3);
        ASSERT_EQ(ixf_close(&file), kOk);
    }
}

} // namespace
