#include "datafile/access.h"

#include "base/errors.h"
#include "base/values/internal/xval.h"
#include "datafile/xio.h"
#include "resources/messages/datafile.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace kn;

namespace kn::datafile {

namespace {

// The decimals of the numeric field that a decimal value is bound to, when they are not the value's own: the
// field keeps an amount in units of its own last decimal, which every screen, report and formula reads.
std::optional<int> OtherDecimals(short file, short field, const knDouble* amount)
{
    if (!amount)
        return std::nullopt;
    xio_fld_def definition;
    xio_get_fld_def(file, field, &definition, kBrief);
    if (definition.type != FieldType::Numeric || definition.decimals == amount->Decimal())
        return std::nullopt;
    return definition.decimals;
}

double PowerOfTen(int exponent)
{
    return std::pow(10, exponent);
}

} // namespace

void LoadValue(short file, short field, knData& value)
{
    x_value_def record{};
    xio_get_field(file, 0, field, &record);
    auto* amount = dynamic_cast<knDouble*>(&value);
    if (const auto decimals = OtherDecimals(file, field, amount))
        amount->SetVal(record.num / PowerOfTen(*decimals));
    else
        value.SetVal(knioXval(record));
}

void StoreValue(short file, short field, const knData& value)
{
    knioXval record(value);
    const auto* amount = dynamic_cast<const knDouble*>(&value);
    if (const auto decimals = OtherDecimals(file, field, amount)) {
        // Rounded at the value's own decimals, as it is always stored, and then half away from zero at the
        // field's.
        const double units = record.GetXval().num;
        const int shift = *decimals - amount->Decimal();
        record.SetNum(std::round(shift > 0 ? units * PowerOfTen(shift) : units / PowerOfTen(-shift)));
    }
    xio_put_field(file, 0, field, &record.GetXval());
}

void Columns::Attach(short file, const CString& name, knData& value)
{
    const short field = xio_num(file, OwnerKind::Any, 0, name);
    if (field == 0)
        Fatal(Fault::BadColumnAttachment, knioFileInfo(file).FileName().str(), name.str());
    columns_.push_back({field, name, &value});
}

void Columns::Load(short file) const
{
    for (const Column& column : columns_)
        LoadValue(file, column.field, *column.value);
}

void Columns::Store(short file) const
{
    for (const Column& column : columns_)
        StoreValue(file, column.field, *column.value);
}

knData* Columns::ValueOf(short field) const
{
    const auto found = std::ranges::find(columns_, field, &Column::field);
    return found != columns_.end() ? found->value : nullptr;
}

} // namespace kn::datafile

void knioTable::AttachCursor(knioCursor& cursor) const
{
    for (const auto& column : columns_.All())
        cursor.AttachColumn(column.name, *column.value);
}

knioHeader::~knioHeader()
{
    if (held_ && file_.FileNum() != 0)
        xio_free_header(file_.FileNum(), table_);
}

knioStatus::Status knioHeader::Get(bool lock)
{
    const short status = xio_rd_header(file_.FileNum(), table_, lock);
    held_ = lock && status == Status::Ok;
    if (status == Status::Ok) {
        columns_.Load(file_.FileNum());
        if (!lock)
            xio_free_header(file_.FileNum(), table_);
    }
    return knioStatus::ConvertToKnio(status);
}

knioStatus::Status knioHeader::Update()
{
    if (const short status = held_ ? 0 : xio_rd_header(file_.FileNum(), table_, kLock))
        return knioStatus::ConvertToKnio(status);
    columns_.Store(file_.FileNum());
    held_ = false;
    return knioStatus::ConvertToKnio(xio_wr_header(file_.FileNum(), table_));
}
