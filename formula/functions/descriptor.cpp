#include "formula/functions/detail/descriptor.h"

#include "base/errors.h"
#include "formula/detail/data_access.h"
#include "platform/sys/text.h"
#include "resources/messages/formula.h"

using kn::formula::InfoCategory;

using namespace kn;

xf_group_def InfoCategory::AsReference() const
{
    xf_group_def reference{.number = static_cast<short>(number)};
    if (kind == Custom) {
        reference.kind = GroupKind::Items;
        CopyText(reference.application, ToUpper(code.Left(2).str()));
    } else {
        reference.kind = kind == Header ? GroupKind::Header : GroupKind::Record;
        reference.record_id = static_cast<short>(recordId);
        reference.required = required;
        CopyText(reference.file_code, ToUpper(code.str()));
    }
    return reference;
}

bool InfoCategory::SatisfiedBy(const xf_group_def& group) const
{
    if (group.kind != AsReference().kind)
        return false;
    if (kind == Custom)
        return EqualNoCase(TextOf(group.application), code) && (number == 0 || number == group.number);
    return group.file > 0 && EqualNoCase(formula::FileCode(group.file), code) &&
           (number == group.number || (recordId != 0 && recordId == group.record_id));
}

void knfFunctionDescriptor::RequireHeader(const char* fileCode, unsigned short header)
{
    categories_.push_back({InfoCategory::Header, true, fileCode, header, 0});
}

void knfFunctionDescriptor::RequireRecord(const char* fileCode, unsigned short record, bool required,
                                          unsigned short recordId)
{
    categories_.push_back({InfoCategory::Record, required, fileCode, record, recordId});
}

void knfFunctionDescriptor::RequireCustom(const char* application, unsigned short itemGroup)
{
    categories_.push_back({InfoCategory::Custom, true, application, itemGroup, 0});
}

const InfoCategory& knfFunctionDescriptor::Category(unsigned short position) const
{
    if (position == 0 || position > categories_.size())
        Fatal(formula::Fault::BadCategoryIndex);
    return categories_[position - 1];
}
