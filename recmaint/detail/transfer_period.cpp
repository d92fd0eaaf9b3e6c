// The accounting period of a transfer's files. A source and a target that are not both updated must be in
// the same period; a target without one takes the source's.
#include "datafile/xio.h"
#include "recmaint/detail/transfer_run.h"

#include <cmath>

namespace kn::recmaint {

// Gives 0 both for an unknown name and for a field that belongs to something other than a header,
// so callers need only test for 0.
short HeaderField(short file, const char* name)
{
    const short field = xio_num(file, OwnerKind::Any, 0, name);
    if (field == 0)
        return 0;
    xio_fld_def definition;
    xio_get_fld_def(file, field, &definition, kBrief);
    return definition.owner_kind == OwnerKind::Header ? field : short{0};
}

PeriodFields FindPeriodFields(short file, const PeriodFields* like)
{
    PeriodFields fields{.update = HeaderField(file, "UPDATE")};
    // A second file follows the kind of the first, code or date, since TakePeriod can compare only
    // like with like.
    fields.byDate = like ? like->byDate : HeaderField(file, "PERCODE") == 0;
    fields.period = HeaderField(file, fields.byDate ? "PEDATE" : "PERCODE");
    return fields;
}

namespace {

short OwnerOf(short file, short field)
{
    xio_fld_def definition;
    xio_get_fld_def(file, field, &definition, kBrief);
    return definition.owner;
}

x_value_def Value(short file, short header, short field)
{
    x_value_def value{};
    xio_get_field(file, header, field, &value);
    return value;
}

int32_t WholeCode(double number)
{
    // The range is checked before the cast, which is undefined for a number that an int32_t cannot
    // hold. 12.9 gives 12; an infinite or oversized number gives 0.
    return std::isfinite(number) && std::abs(number) < INT32_MAX ? static_cast<int32_t>(number) : 0;
}

} // namespace

short ReadPeriod(short file, const PeriodFields& fields, Period& period)
{
    period = {};
    const short holder = fields.update ? fields.update : fields.period;
    if (holder == 0)
        return Status::Ok;
    const short header = OwnerOf(file, holder);
    if (const short status = xio_rd_header(file, header, kNoLock))
        return status;
    // The other field may lie in another header.
    short failed = Status::Ok;
    const auto read = [&](short field) {
        const short owner = OwnerOf(file, field);
        // A field in the header already read is taken straight from it; reading and freeing that
        // header here would release it before the end.
        if (owner == header)
            return Value(file, owner, field);
        if (const short status = xio_rd_header(file, owner, kNoLock)) {
            // The failure is remembered, not returned at once, so that the first header is still
            // freed below. The period may then be only partly filled.
            failed = status;
            return x_value_def{};
        }
        const x_value_def value = Value(file, owner, field);
        xio_free_header(file, owner);
        return value;
    };
    if (fields.update)
        period.updated = read(fields.update).yes_no != 0;
    if (fields.period) {
        const x_value_def value = read(fields.period);
        if (fields.byDate)
            period.date = value.date;
        else
            period.code = WholeCode(value.num);
    }
    xio_free_header(file, header);
    return failed;
}

bool TakePeriod(const Period& source, Period& target)
{
    if (!target.IsSet()) {
        target = source;
        return true;
    }
    const bool same = target.code == source.code && target.date == source.date;
    // Codes 5 and 6 pass only if both sides are updated; otherwise the target is left as it was.
    if (!same && !(source.updated && target.updated))
        return false;
    // One source that is not updated makes the target count as not updated from then on. After a
    // target at 5 takes such a source at 5, an updated source at 6 is refused.
    if (!source.updated)
        target.updated = false;
    return true;
}

} // namespace kn::recmaint
