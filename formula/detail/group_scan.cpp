#include "formula/detail/group_scan.h"

#include "appframe/macros.h"
#include "base/values.h"
#include "formula/detail/data_access.h"
#include "formula/detail/value.h"
#include "formula/formula.h"
#include "formula/internal/hooks.h"
#include "formula/sort.h"
#include "platform/sys/text.h"
#include "recmgr/internal/collation.h"

#include <utility>

namespace kn::formula {
namespace {

x_value_def CurrentValue(const Level& level, const Level::Watched& watched)
{
    x_value_def value{};
    if (watched.formula != 0)
        xf_eval_formula(watched.formula, nullptr, nullptr, nullptr, &value, 0);
    else
        xio_get_field(level.file, level.record, watched.field, &value);
    if (const char* longText = std::exchange(value.text, nullptr))
        CopyText({value.alpha, kAlphaLength + 1}, longText);
    return value;
}

bool Same(const Level::Watched& watched, x_value_def a, x_value_def b)
{
    if (watched.keyPart != 0)
        for (x_value_def* value : {&a, &b})
            xk_get_section(watched.keyFormat, watched.heldPart, watched.keyPart, value);
    switch (watched.type) {
    case FieldType::Alpha:
    case FieldType::Phone: return EqualNoCase(TextOf(a.alpha), TextOf(b.alpha));
    case FieldType::YesNo: return a.yes_no == b.yes_no;
    case FieldType::Date: return a.date == b.date;
    case FieldType::Time: return a.time == b.time;
    // A break formula's value is not rounded: 0.1 + 0.2 and 0.3 are one group, as they are equal to "=".
    default: return Compare(Number(a.num), Number(b.num)) == 0;
    }
}

// A watched text whose letters are the remembered one's.
bool AlikeButForAccents(const Level::Watched& watched, x_value_def a, x_value_def b)
{
    if (watched.field == 0 || watched.type != FieldType::Alpha)
        return false;
    if (watched.keyPart != 0)
        for (x_value_def* value : {&a, &b})
            xk_get_section(watched.keyFormat, watched.heldPart, watched.keyPart, value);
    return recmgr::SameLetters(TextOf(a.alpha), TextOf(b.alpha));
}

enum class Place { InGroup, Among, Past };

// The current record in the group, among its records (another value's, whose letters are the group's, in a
// book whose key a language orders), or past them.
Place PlaceOf(const Level& level, bool collated)
{
    Place place = Place::InGroup;
    for (const Level::Watched& watched : level.watched) {
        const x_value_def value = CurrentValue(level, watched);
        if (Same(watched, value, watched.remembered))
            continue;
        if (!collated || !AlikeButForAccents(watched, value, watched.remembered))
            return Place::Past;
        place = Place::Among;
    }
    return place;
}

// Keeps a range set's place. The set only moves forward, so its place is told by how many ranges are left.
class KeptRange {
public:
    explicit KeptRange(short ranges) : ranges_(ranges), left_(SkipToEnd()) { Return(); }
    KeptRange(const KeptRange&) = delete;
    KeptRange& operator=(const KeptRange&) = delete;
    ~KeptRange() { Return(); }

private:
    int SkipToEnd() const
    {
        int count = 0;
        for (xr_range_def range; selectionHooks.getRange(ranges_, &range);)
            ++count;
        return count;
    }

    void Return() const
    {
        selectionHooks.resetRanges(ranges_);
        int passed = SkipToEnd() - left_;
        selectionHooks.resetRanges(ranges_);
        for (xr_range_def range; passed > 0; --passed)
            selectionHooks.getRange(ranges_, &range);
    }

    short ranges_;
    int left_;
};

// The sort stands on the group's first record.
void ScanSort(const Level& level, short sort, const std::function<void()>& visit)
{
    xs_save_sort(sort);
    do
        visit();
    while (xs_rd_sort(sort, kNoLock) == Status::Ok && !HasLeftGroup(level));
    xs_restore_sort(sort);
}

// The conditions judge each record by the records linked to it, which they read into the buffers where the
// caller's line has its own: those come back after the scan.
class KeptLinkedRecords {
public:
    explicit KeptLinkedRecords(short conditions) : conditions_(conditions)
    {
        if (conditions_ != 0)
            selectionHooks.keepLinkedRecords(conditions_);
    }
    KeptLinkedRecords(const KeptLinkedRecords&) = delete;
    KeptLinkedRecords& operator=(const KeptLinkedRecords&) = delete;
    ~KeptLinkedRecords()
    {
        if (conditions_ != 0)
            selectionHooks.giveBackLinkedRecords(conditions_);
    }

private:
    short conditions_;
};

short ReadNextRange(const Level& level, short ranges)
{
    return selectionHooks.nextRange(ranges) ? xio_rd_ge(level.file, level.record, level.key, kNoLock)
                                            : short{Status::AtEnd};
}

// The group starts at its first record, whose fields after the watched ones may lie below zero.
void PutGroupStart(const Level& level)
{
    xio_clr_record(level.file, level.record);
    PutSmallestNumbers(level.file, level.record);
    for (const Level::Watched& watched : level.watched)
        if (watched.field != 0)
            xio_put_field(level.file, level.record, watched.field, &watched.remembered);
}

short ReadFirst(const Level& level, short ranges)
{
    if (!level.watched.empty()) {
        PutGroupStart(level);
        return xio_rd_ge(level.file, level.record, level.key, kNoLock);
    }
    if (ranges == 0)
        return xio_rd_first(level.file, level.record, level.key, kNoLock);
    selectionHooks.resetRanges(ranges);
    return ReadNextRange(level, ranges);
}

void ScanKey(const Level& level, short conditions, short ranges, const std::function<void()>& visit)
{
    std::optional<KeptRange> kept;
    if (ranges != 0 && selectionHooks.rangesSelected(ranges) &&
        selectionHooks.fileOfRanges(ranges) == level.file &&
        selectionHooks.recordOfRanges(ranges) == level.record)
        kept.emplace(ranges);
    else
        ranges = 0;

    const KeptLinkedRecords linked(conditions);
    const bool collated = !level.watched.empty() && OrderedByALanguage(level.file);
    for (short status = ReadFirst(level, ranges); status == Status::Ok;) {
        const Place place = PlaceOf(level, collated);
        if (place == Place::Past)
            break;
        const bool inRange = ranges == 0 || selectionHooks.inRanges(ranges);
        if (place == Place::InGroup && inRange &&
            (conditions == 0 ||
             selectionHooks.meetsConditions(conditions, level.file, level.record, level.key, 0, 1)))
            visit();
        // Within a group the set's place is the caller's, which says nothing about where the next range
        // begins.
        status = inRange || !level.watched.empty() ? xio_rd_next(level.file, level.record, level.key, kNoLock)
                                                   : ReadNextRange(level, ranges);
    }
}

} // namespace

bool HasLeftGroup(const Level& level)
{
    return std::ranges::any_of(level.watched, [&](const Level::Watched& watched) {
        return !Same(watched, CurrentValue(level, watched), watched.remembered);
    });
}

void ScanGroup(Level& level, const xf_accum_def& selection, const std::function<void()>& visit)
{
    for (Level::Watched& watched : level.watched)
        watched.remembered = CurrentValue(level, watched);
    level.mustRestart = false;

    const KeptRecord kept(level.file, level.record);
    if (level.bySort && selection.sort != 0)
        ScanSort(level, selection.sort, visit);
    else
        ScanKey(level, selection.conditions, selection.ranges, visit);
}

} // namespace kn::formula
