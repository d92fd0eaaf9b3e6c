#include "datafile/access/detail/bookmark.h"

#include "base/errors.h"
#include "base/values.h"
#include "datafile/xio.h"
#include "resources/messages/datafile.h"

#include <algorithm>
#include <utility>

using namespace kn;

namespace {

std::unique_ptr<knData> ValueFor(const xio_fld_def& field)
{
    switch (field.type) {
    case FieldType::Alpha:
        if (field.long_text)
            return std::make_unique<knText>();
        return std::make_unique<knAlpha>();
    case FieldType::Numeric: return std::make_unique<knDouble>(0.0, field.decimals);
    case FieldType::YesNo: return std::make_unique<knBool>();
    case FieldType::Date: return std::make_unique<knDate>();
    case FieldType::Time: return std::make_unique<knTime>();
    case FieldType::Phone: return std::make_unique<knPhone>();
    case FieldType::SocialSecurity: return std::make_unique<knSSNum>();
    default: return std::make_unique<knChoice>();
    }
}

} // namespace

knioBookmark::knioBookmark(knioCursor& cursor, bool)
    : cursor_(cursor), file_(cursor.File().FileNum()), table_(cursor.TableID())
{
    xio_rec_def type{};
    xio_get_rec_def(file_, table_, &type, kBrief);
    firstField_ = type.first_field;
    for (short number = firstField_; number < firstField_ + type.field_count; ++number) {
        xio_fld_def field{};
        xio_get_fld_def(file_, number, &field, kBrief);
        values_.push_back(ValueFor(field));
    }
    Set();
}

// A file that was closed has taken its snapshots with it.
void knioBookmark::Discard()
{
    if (snapshot_ != 0 && xio_file_open(file_))
        xio_unsave_record(file_, std::exchange(snapshot_, 0));
}

void knioBookmark::SaveContents()
{
    Discard();
    snapshot_ = xio_save_record(file_, table_);
}

void knioBookmark::Set()
{
    SaveContents();
    short field = firstField_;
    for (const auto& value : values_)
        datafile::LoadValue(file_, field++, *value);
}

knioStatus::Status knioBookmark::RestoreContents(bool reposition)
{
    if (snapshot_ == 0 && reposition)
        return knioStatus::NotFound;
    if (snapshot_ == 0)
        Fatal(datafile::Fault::BookmarkNotSaved);
    const short status = xio_restore_record(file_, snapshot_, reposition, true);
    if (status == Status::Ok)
        cursor_.Refresh();
    return knioStatus::ConvertToKnio(status);
}

bool knioBookmark::operator==(const knioBookmark& other) const
{
    return file_ == other.file_ && table_ == other.table_ &&
           std::ranges::equal(values_, other.values_, [](const auto& a, const auto& b) { return a->Eq(*b); });
}
