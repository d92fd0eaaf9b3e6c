/*
 * Sorts the accumulating calls of a formula into levels, each a break combined with the one record
 * reference that its records come from. For each such call an analysis reads the break from the
 * first argument, then walks the tokens inside the call and requires every field and used formula
 * that needs a record to agree on that reference. A call that passes shares an equal level of the
 * root formula or adds a new one, so calls in the root and in its parts draw on the same list.
 * Clearing a level later finds its calls by the index stored in them.
 */
#include "formula/detail/accumulation_levels.h"

#include "formula/detail/references.h"

#include <set>
#include <utility>
#include <vector>

namespace kn::formula {
namespace {

// Follows used formulas through their handles. A handle enters the visited set before its formula
// is searched, so formulas that use each other cannot recurse for ever, and one used twice is
// searched once. A handle of 0 is passed over.
bool HasAccumulation(const Formula& formula, std::set<short>& visited)
{
    return std::ranges::any_of(formula.tokens, [&](const Token& token) {
        if (const auto* call = token.As<Call>())
            return Accumulates(call->function);
        const auto* use = token.As<FormulaUse>();
        const short handle = use ? formula.root->parts[use->index].handle : short{0};
        return handle != 0 && visited.insert(handle).second && HasAccumulation(FormulaOf(handle), visited);
    });
}

class LevelAnalysis {
public:
    LevelAnalysis(Formula& formula, short call) : formula_(formula), root_(*formula.root), call_(call) {}

    LevelMistake Run()
    {
        // Comes first because a break by formula may already settle the reference, and because the
        // walk below must recognise the break field.
        if (LevelMistake fault = ReadBreak(); fault.mistake != Mistake::None)
            return fault;
        short endOfLookup = 0;
        std::vector<std::pair<const Field*, bool>> linked; // and whether it lies within a LOOKUP
        for (short index = call_ + 1, end = EndOfCall(formula_.tokens, call_); index < end; ++index) {
            const Token& token = formula_.tokens[index];
            if (const auto* call = token.As<Call>(); call && call->function == Function::Lookup) {
                // The larger end counts, so a LOOKUP ending at 12 inside one ending at 20 does not
                // cut the outer one short.
                endOfLookup = std::max(endOfLookup, EndOfCall(formula_.tokens, index));
            } else if (const auto* field = token.As<Field>();
                       field && NeedsItsRecord(formula_.tokens, index)) {
                // Linked fields wait until the walk is over, since their check depends on whether
                // anything else has settled the reference. The break field is checked at once even
                // when linked, so the level stays with its own record.
                if (!field->linkName.empty() && field != breakField_)
                    linked.emplace_back(field, index < endOfLookup);
                else if (!RunsOver(formula_.references[field->reference]))
                    return {index < endOfLookup ? MistakeInLookup() : Mistake::AccumulatesTwoRecords};
            } else if (const auto* use = token.As<FormulaUse>()) {
                if (const Mistake mistake = Check(*use); mistake != Mistake::None)
                    return {mistake, use->formula.name};
            }
        }
        for (const auto& [field, withinLookup] : linked)
            if (!RunsOverLinked(*field))
                return {withinLookup ? MistakeInLookup() : Mistake::AccumulatesTwoRecords};
        // No field or formula in the call named a record to run over, as when it holds nothing but
        // constants.
        if (level_.reference == kNone)
            return {Mistake::NothingToAccumulate};
        // Reached only without a mistake, so a faulty call neither gets a level nor adds one to
        // the root.
        Assign();
        return {};
    }

private:
    LevelMistake ReadBreak()
    {
        const short head = formula_.tokens[call_].As<Call>()->firstArgument;
        const short first = head == kNone ? kNone : FirstOfArgument(formula_.tokens, head);
        if (first == kNone)
            return {};
        if (Field* field = formula_.tokens[first].As<Field>(); field && !field->inHeader) {
            // Changes the token itself. Without sections the key part makes no difference, and
            // clearing it lets calls that break on the same field share a level.
            if (field->number != 0 && !field->layout.sectioned)
                field->keyPart = 0;
            level_ = {.kind = Level::Break::ByField, .name = field->name, .keyPart = field->keyPart};
            breakField_ = field;
        } else if (const auto* use = formula_.tokens[first].As<FormulaUse>()) {
            // Must be set before the records are checked, because that check may write the
            // reference into level_.
            level_ = {.kind = Level::Break::ByFormula, .name = use->formula.name, .partIndex = use->index};
            if (CheckRecordsOf(*use) != Mistake::None)
                return {Mistake::BadLevelFormula, use->formula.name};
        }
        return {};
    }

    // A value reached through a link is read anew for each record that leads to it, so it runs over those of
    // the primary reference. Where the break or another field runs over the linked record itself, the group
    // stays there.
    bool RunsOverLinked(const Field& field)
    {
        const xf_group_def& own = formula_.references[field.reference];
        const xf_group_def* primary = formula_.Primary();
        if (!primary)
            return RunsOver(own);
        // With nothing settled yet, the primary reference is taken. Once another field has settled
        // on the linked record, the first test accepts it.
        return level_.reference == kNone ? RunsOver(*primary) : RunsOver(own) || RunsOver(*primary);
    }

    // The first reference decides; false for any other.
    bool RunsOver(const xf_group_def& reference)
    {
        // The calling formula and the formulas it uses each have their own references, so they are
        // compared by their index in the root's. If the first one gets 2, a later one that gets 3
        // is refused.
        const short index = AddReference(root_, reference);
        if (level_.reference == kNone)
            level_.reference = index;
        return level_.reference == index;
    }

    Mistake MistakeInLookup() const
    {
        return level_.kind == Level::Break::Never ? Mistake::LookupKeysFromTwoRecords
                                                  : Mistake::LookupKeyOutsideLevel;
    }

    Mistake Check(const FormulaUse& use)
    {
        const short handle = root_.parts[use.index].handle;
        // Accumulation is reported ahead of a record mistake. A handle of 0 goes on to
        // CheckRecordsOf, which reports the formula as unavailable.
        return handle != 0 && formula::HasAccumulation(FormulaOf(handle)) ? Mistake::AccumulatesAccumulation
                                                                          : CheckRecordsOf(use);
    }

    Mistake CheckRecordsOf(const FormulaUse& use)
    {
        const short handle = root_.parts[use.index].handle;
        if (handle == 0)
            return Mistake::FormulaUnavailable;
        for (const xf_group_def& reference : FormulaOf(handle).References())
            if (reference.kind == GroupKind::Record && reference.required && !RunsOver(reference))
                return Mistake::FormulaOfOtherRecord;
        return Mistake::None;
    }

    void Assign()
    {
        const auto identity = [](const Level& level) {
            return std::tie(level.kind, level.reference, level.name, level.keyPart, level.partIndex);
        };
        Call& call = *formula_.tokens[call_].As<Call>();
        call.reference = level_.reference;
        // Counts from 0. With two levels, a match on the second gives 1; no match gives 2, which
        // is the index the new level then takes.
        call.level = static_cast<short>(std::ranges::find(root_.levels, identity(level_), identity) -
                                        root_.levels.begin());
        if (call.level == std::ssize(root_.levels))
            root_.levels.push_back(level_);
    }

    Formula& formula_;
    Formula& root_;
    short call_;
    // Its reference stays kNone until the first call of RunsOver settles it.
    Level level_;
    const Field* breakField_ = nullptr;
};

} // namespace

bool HasAccumulation(const Formula& formula)
{
    std::set<short> visited;
    return HasAccumulation(formula, visited);
}

// The index must be that of a Call token, because ReadBreak uses it as one without testing.
LevelMistake AssignLevel(Formula& formula, short call)
{
    return LevelAnalysis(formula, call).Run();
}

// Stops at the first mistake and keeps the levels assigned until then. Which mistake it was is not
// passed on; AssignLevel tells that for a single call.
bool AssignLevels(Formula& root)
{
    for (Formula* formula : WithParts(root))
        for (short index = 0; index < std::ssize(formula->tokens); ++index) {
            const Call* call = formula->tokens[index].As<Call>();
            if (call && Accumulates(call->function) && AssignLevel(*formula, index).mistake != Mistake::None)
                return false;
        }
    return true;
}

void ClearLevel(Formula& formula, short level)
{
    Level& cleared = LevelOf(formula, level);
    // Makes xf_accum_multiple read the group again even if the record has not left it.
    cleared.mustRestart = true;
    for (Level::Watched& watched : cleared.watched)
        watched.remembered = {};
    // The totals lie in the calls, which may be in any part of the formula. Levels are numbered
    // from 1 here but from 0 in the calls, so clearing level 2 empties those that hold 1.
    for (Formula* each : WithParts(formula))
        each->ForEach<Call>([&](Call& call) {
            if (call.level == level - 1)
                call.ClearTotal();
        });
}

} // namespace kn::formula
