// Whether the record in the buffer lies within a set's ranges. The key's values are fetched once; each
// range is then tested as a stretch of whole keys: past a leading field whose start and end differ, a
// record on the start keeps only the lower bound of the next field, one on the end only the upper bound,
// and one between them is inside. An open bound has no value at all, so that no text or number lies beyond
// it. Nothing here allocates: it runs for every record a report reads.

#include "select/detail/range_set.h"

#include <bitset>

namespace kn::select {
namespace {

struct Outcome {
    bool matched;
    bool before; // the record lies before the range, and so before every later one
    // Where a language orders the key, values alike but for an accent have their records in turn: the
    // record lies in the range's stretch of the key, but not among the values that the range chooses.
    bool passing;
};

class RecordKey {
public:
    RecordKey(short file, const std::vector<KeyField>& fields) : file_(file), fields_(fields) {}

    const Comparable& operator[](int i)
    {
        if (!fetched_[i]) {
            FromRecord(file_, fields_[i], values_[i]);
            fetched_[i] = true;
        }
        return values_[i];
    }

private:
    short file_;
    const std::vector<KeyField>& fields_;
    Comparable values_[kMaxKeyFields];
    std::bitset<kMaxKeyFields> fetched_;
};

// Where a language orders the key, a range holds what lies between its ends by their letters; the accents
// decide only where the record's letters are those of an end in every field of the range, as in the key
// itself. So the first field on an end whose value differs from it by an accent alone counts, unless a
// later field lies inside that end by its letters.
struct AccentsAgainstEnds {
    int from = 0;
    int to = 0;

    bool Chosen() const { return from >= 0 && to <= 0; }
};

// `lettersFirst`: the key orders its texts by the letters of all of it before any accent.
Outcome Test(const RangeNode& range, const std::vector<KeyField>& fields, int span, int position,
             RecordKey& key, bool lettersFirst)
{
    const auto order = lettersFirst ? CompareLetters : Compare;
    bool previousOnFrom = false;
    bool previousOnTo = false;
    bool previousOpen = false;
    AccentsAgainstEnds accents;
    for (int i = 0; i < span; ++i) {
        const KeyField& field = fields[i];
        bool openLow = false;
        bool openHigh = false;
        if (i > position) {
            const bool differ = previousOpen || CompareBlocks(fields[i - 1], range.from, range.to) != 0;
            if (differ) {
                if (previousOnFrom)
                    openHigh = true;
                else if (previousOnTo)
                    openLow = true;
                else
                    break;
            }
        }
        Comparable from;
        Comparable to;
        const Comparable& value = key[i];
        const int low = openLow ? 1 : (FromBlock(field, range.from, from), order(field, value, from));
        const int high = openHigh ? -1 : (FromBlock(field, range.to, to), order(field, value, to));
        if (low < 0 || high > 0)
            return {false, low < 0, false};
        if (low > 0)
            accents.from = 0;
        else if (accents.from == 0)
            accents.from = CompareValues(field, value, from);
        if (high < 0)
            accents.to = 0;
        else if (accents.to == 0)
            accents.to = CompareValues(field, value, to);
        previousOnFrom = low == 0;
        previousOnTo = high == 0;
        previousOpen = openLow || openHigh;
    }
    const bool chosen = accents.Chosen();
    return {chosen, false, !chosen};
}

} // namespace

// The walk is left on the first range after the record: the one that xr_next_range gives next. A record
// that a range's stretch of the key holds without the range choosing it leaves the walk on that range, to be
// read on past.
short RangeSet::InRanges()
{
    const short in = Membership();
    if (Stretched())
        FindStretch();
    return in;
}

// Where a language orders the key, the records of values alike but for an accent lie in turn, so that the
// stretches of the key that ranges take may hold one another's records, and those of values alike that no
// range chooses. A record in the stretch of a range of level 1, whether chosen or not, is read on past one
// record at a time; out of every stretch, a forward read goes on at the stretch that begins next, and a
// backward read at the one that ends last before the record; so too where a read after a chosen record
// meets the end of the file.
void RangeSet::FindStretch()
{
    RecordKey key(file_, keyFields_);
    passing_ = false;
    placeInRecord_ = false;
    ahead_ = nullptr;
    behind_ = nullptr;
    for (const RangeNode* range = root_.get(); range; range = range->next.get()) {
        const Outcome outcome = Test(*range, keyFields_, Span(1), levels_[0].keyPosition, key, stretched_);
        if (outcome.matched || outcome.passing)
            passing_ = true;
        else if (outcome.before && (!ahead_ || CompareLevelOne(range->from, ahead_->from) < 0))
            ahead_ = range;
        else if (!outcome.before && (!behind_ || CompareLevelOne(range->to, behind_->to) > 0))
            behind_ = range;
    }
}

// Ends alike but for an accent in a field that more of the key follows share one stretch of it; ends of
// whole keys are places of their own, in the key's order: by the letters of all of it, then the accents.
int RangeSet::CompareLevelOne(const uint8_t* a, const uint8_t* b) const
{
    return CompareInKeyOrder(Span(1), a, b, !keyFields_[Span(1) - 1].followed);
}

short RangeSet::Membership()
{
    passing_ = false;
    if (!root_ && !windowActive_)
        return 1;
    RecordKey key(file_, keyFields_);
    // The first range whose stretch holds the record without choosing it, at any level: the ranges below
    // a later one that the record's letters match may choose it or leave it in that stretch.
    RangeNode* passed = nullptr;
    int passedLevel = 0;
    level_ = 1;
    for (RangeNode* range = root_.get(); range;) {
        const Outcome outcome =
            Test(*range, keyFields_, Span(level_), levels_[level_ - 1].keyPosition, key, stretched_);
        if (outcome.matched) {
            Cursor() = range;
            if (range->sub && level_ < LevelCount()) {
                ++level_;
                range = range->sub.get();
                continue;
            }
            NextLeaf(true);
            return 1;
        }
        if (outcome.passing && !passed) {
            passed = range;
            passedLevel = level_;
        }
        if (outcome.before || (!range->next && passed)) {
            if (passed)
                level_ = passedLevel;
            Cursor() = passed ? passed : range;
            DescendFirst();
            passing_ = passed && !windowActive_;
            return 0;
        }
        range = range->next.get();
    }
    Cursor() = nullptr;
    NextLeaf(true);
    return 0;
}

} // namespace kn::select
