/*
 * Judges the records in one segment whose index the caller named in `untold_keys`, and later files
 * those that were held back. The constructor of UntoldKeys goes through the leaf and hands each
 * such index to JudgeIndex, which gathers a run from the leaf and its siblings, has JudgeRun rate
 * it and writes the verdicts back by slot. StandingOf and Held read those verdicts. SettleHeld
 * then asks the caller's has_owner about the keys of the held entries, and either inserts an entry
 * or leaves it out, telling set_aside where there is one.
 */
#include "recmgr/detail/untold_keys.h"

#include "recmgr/detail/long_pass.h"

#include <algorithm>

namespace kn::recmgr {

namespace {

bool IsWholeRecord(Entry entry)
{
    return entry.Segment() == 0 && entry.EndsRecord();
}

// Whether the second follows the first in one record.
bool Continues(ixf_control_block& cb, Entry first, Entry second)
{
    return !first.EndsRecord() && second.Segment() == first.Segment() + 1 && SameRecord(cb, first, second);
}

// An entry of the run of an index, and its slot in the leaf, or -1 in a sibling.
struct InRun {
    Entry entry;
    int slot;
};

// The entries of the index, in the left sibling, the leaf and the right sibling.
std::vector<InRun> EntriesOf(int index, const Node& leaf, const Node* left, const Node* right)
{
    std::vector<InRun> entries;
    const auto add = [&](const Node* node, bool own) {
        for (int slot = 0; node && slot < node->readable; ++slot)
            if ((*node)[slot].Index() == index)
                entries.push_back({(*node)[slot], own ? slot : -1});
    };
    // Left, leaf, right is the order of the tree, which the vouching by neighbours relies on. A
    // null sibling adds nothing.
    add(left, false);
    add(&leaf, true);
    add(right, false);
    return entries;
}

} // namespace

bool KeyUntoldByData(const ixf_control_block& cb, int index)
{
    // The range is checked before the shift, as a shift by a negative count is undefined. Index 5
    // asks for bit 5.
    return cb.untold_keys && index >= 1 && index < 64 && (cb.untold_keys->indexes >> index & 1) != 0;
}

// The leaf is held by reference and must outlive this object, since Held reads it again.
// `uncertainAt_` takes its size from `standing_`, which has to stay declared before it.
UntoldKeys::UntoldKeys(ixf_control_block& target, const Node& leaf, const Node* left, const Node* right)
    : target_(target), leaf_(leaf), standing_(size_t(std::max<int16_t>(leaf.readable, 0))),
      uncertainAt_(standing_.size(), -1)
{
    std::vector<int> judged;
    for (int slot = 0; slot < leaf.readable; ++slot) {
        const int index = leaf[slot].Index();
        // One call covers every slot of an index. A second would add its uncertain entries again,
        // and each would then find its own earlier copy among its rivals.
        if (KeyUntoldByData(target, index) && std::ranges::find(judged, index) == judged.end()) {
            judged.push_back(index);
            JudgeIndex(index, left, right);
        }
    }
}

void UntoldKeys::JudgeIndex(int index, const Node* left, const Node* right)
{
    const std::vector<InRun> entries = EntriesOf(index, leaf_, left, right);
    const auto vouched = [&](size_t at) {
        return (at > 0 && Continues(target_, entries[at - 1].entry, entries[at].entry)) ||
               (at + 1 < entries.size() && Continues(target_, entries[at].entry, entries[at + 1].entry));
    };
    // The run, with each entry that repeats one before it byte for byte, as an interrupted split leaves
    // them, counted once.
    std::vector<size_t> run;
    // An entry left out of the run keeps place 0, which means nothing. The last loop reads places
    // of whole records only, and those are all in the run.
    std::vector<size_t> placeInRun(entries.size());
    for (size_t at = 0; at < entries.size(); ++at) {
        const Entry entry = entries[at].entry;
        if (!IsWholeRecord(entry) && !vouched(at))
            continue;
        const auto repeated = std::ranges::find_if(run, [&](size_t earlier) {
            return std::ranges::equal(entries[earlier].entry.Bytes(), entry.Bytes());
        });
        // Without an earlier twin this is the end of the run, the place that the entry is about to
        // take. Entries A, B, A give the run {0, 1} and the places 0, 1, 0.
        placeInRun[at] = size_t(repeated - run.begin());
        if (repeated == run.end())
            run.push_back(at);
    }
    const std::vector<Standing> standing = JudgeRun(int(run.size()), [&](int before, int after) {
        return Order(target_, entries[run[size_t(before)]].entry, entries[run[size_t(after)]].entry) < 0;
    });
    std::vector<int> uncertainAt(run.size(), -1);
    for (size_t place = 0; place < run.size(); ++place) {
        // Uncertain entries of the siblings and vouched segments are kept too: they get no
        // standing by slot, but may be rivals of the leaf's records.
        if (standing[place] == Standing::Either) {
            uncertainAt[place] = int(uncertain_.size());
            uncertain_.push_back({index, OwnedEntry(entries[run[place]].entry)});
        }
    }
    for (size_t at = 0; at < entries.size(); ++at) {
        const int slot = entries[at].slot;
        if (slot < 0 || !IsWholeRecord(entries[at].entry))
            continue;
        // Twins share a place, so they get the same standing and the same uncertain entry, and
        // neither counts as the other's rival.
        standing_[size_t(slot)] = standing[placeInRun[at]];
        uncertainAt_[size_t(slot)] = uncertainAt[placeInRun[at]];
    }
}

// Only for a slot where StandingOf gives a value, since the optional is read unchecked. An entry
// that is not Either has -1 as its own place, so all uncertain entries of its index become its
// rivals.
HeldEntry UntoldKeys::Held(int slot) const
{
    HeldEntry held{OwnedEntry(leaf_[slot]), *standing_[size_t(slot)], {}};
    const int self = uncertainAt_[size_t(slot)];
    for (size_t at = 0; at < uncertain_.size(); ++at)
        if (int(at) != self && uncertain_[at].index == leaf_[slot].Index())
            held.rivals.push_back(uncertain_[at].entry);
    return held;
}

int SettleHeld(ixf_control_block& target, const std::vector<HeldEntry>& held)
{
    const ixf_untold_keys* rule = target.untold_keys;
    const auto described = [&](Entry entry) -> std::optional<ixf_untold_entry> {
        const std::optional<size_t> keyLength = KeyLengthOf(target, entry);
        if (!keyLength || *keyLength > entry.Body().size())
            return std::nullopt;
        const ByteView data = entry.Body().subspan(*keyLength);
        return ixf_untold_entry{entry.Index(),       entry.Number(), entry.Body().data(),
                                int32_t(*keyLength), data.data(),    int32_t(data.size())};
    };
    // A rule that cannot tell whether a key has an owner ends the recovery: a guess could give a record to
    // another.
    int failure = kOk;
    // A negative answer counts as no owner here, so `failure` must be looked at before anything is
    // done on the strength of an answer. The first failure is the one returned.
    const auto owned = [&](const ixf_untold_entry& told) {
        const int answer = rule->has_owner(&target, &told, rule->data);
        if (answer < 0 && failure == kOk)
            failure = answer;
        return answer > 0;
    };
    // Without a rule, or for a key that cannot be read, the answer is no owner, which lets the
    // entry in below.
    const auto hasOwner = [&](Entry entry) {
        const std::optional<ixf_untold_entry> told = described(entry);
        return rule && rule->has_owner && told && owned(*told);
    };
    // A key that lost its end mark runs on into its data, and would hide the owner's: the entry is set aside
    // under the longest key it begins with that an owner has, the rest being its data, or under none.
    const auto runOn = [&](Entry entry) {
        const ByteView body = entry.Body();
        // For a body of 5 bytes the lengths 5, 4, 3 and so on are tried. If the first owned key
        // has 3 bytes, the other 2 are told as data.
        for (size_t length = std::min(body.size(), size_t(kMaxKeyLength - 1));
             length > 0 && rule->has_owner && failure == kOk; --length) {
            const ixf_untold_entry told{entry.Index(),   entry.Number(),       body.data(),
                                        int32_t(length), body.data() + length, int32_t(body.size() - length)};
            if (owned(told))
                return told;
        }
        return ixf_untold_entry{entry.Index(), entry.Number(),      body.data(), 0,
                                body.data(),   int32_t(body.size())};
    };
    int damage = kOk;
    for (const HeldEntry& one : held) {
        const Entry entry = one.entry.View();
        // With no set_aside to tell, the entry goes on to InsertCopy, which may keep it with an
        // end mark added and still reports damage.
        if (!KeyLengthOf(target, entry) && rule && rule->set_aside) {
            damage = kDamagedTree;
            const ixf_untold_entry told = runOn(entry);
            if (failure != kOk)
                return failure;
            rule->set_aside(&told, rule->data);
            continue;
        }
        const auto rivalOwned = [&](const OwnedEntry& rival) { return hasOwner(rival.View()); };
        if (one.otherwise) {
            // Such an entry must come with its one rival, as front() needs it. When both keys have
            // owners, or neither has, the entry stays under its own.
            const bool theirs = rivalOwned(one.rivals.front()) && !hasOwner(entry);
            if (failure != kOk)
                return failure;
            const int result = InsertCopy(target, theirs ? one.otherwise->View() : entry);
            // Damage to one entry is remembered and the rest still go in; any other failure ends
            // the loop.
            if (result == kDamagedTree)
                damage = kDamagedTree;
            else if (result != kOk)
                return result;
            continue;
        }
        const bool keep = !hasOwner(entry) ||
                          (one.standing == Standing::Either && std::ranges::none_of(one.rivals, rivalOwned));
        // This has to come before the insertion: a failed question reads as no owner and would
        // make `keep` true.
        if (failure != kOk)
            return failure;
        if (keep) {
            const int result = InsertCopy(target, entry);
            if (result == kDamagedTree)
                damage = kDamagedTree;
            else if (result != kOk)
                return result;
            continue;
        }
        damage = kDamagedTree;
        // Only an entry whose key has an owner gets here, and hasOwner finds none without a rule,
        // so `rule` is not null.
        if (const std::optional<ixf_untold_entry> told = described(entry); told && rule->set_aside)
            rule->set_aside(&*told, rule->data);
    }
    return damage;
}

} // namespace kn::recmgr
