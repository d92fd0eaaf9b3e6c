#include "base/values/internal/field_attributes.h"

#include "base/errors.h"
#include "resources/messages/base.h"

namespace {

template <class Attribute>
const Attribute& As(const knfldBase& held)
{
    const auto* attribute = dynamic_cast<const Attribute*>(&held);
    if (!attribute)
        kn::Fatal(kn::base::Fault::BadAttributeType);
    return *attribute;
}

} // namespace

knfldBase::operator knfldDataType::DataType() const
{
    if (dynamic_cast<const knfldAlpha*>(this))
        return knfldDataType::Alpha;
    if (dynamic_cast<const knfldNumeric*>(this))
        return knfldDataType::Numeric;
    if (dynamic_cast<const knfldBoolean*>(this))
        return knfldDataType::Boolean;
    if (dynamic_cast<const knfldDate*>(this))
        return knfldDataType::Date;
    if (dynamic_cast<const knfldTime*>(this))
        return knfldDataType::Time;
    if (dynamic_cast<const knfldChoice*>(this))
        return knfldDataType::Choice;
    kn::Fatal(kn::base::Fault::BadFieldObject);
}

knfldAttributes& knfldAttributes::operator=(const knfldAttributes& other)
{
    if (this != &other)
        held_.reset(other.held_->Clone());
    return *this;
}

const knfldAlpha& knfldAttributes::Alpha() const
{
    return As<knfldAlpha>(*held_);
}

const knfldNumeric& knfldAttributes::Numeric() const
{
    return As<knfldNumeric>(*held_);
}

const knfldBoolean& knfldAttributes::Boolean() const
{
    return As<knfldBoolean>(*held_);
}

const knfldDate& knfldAttributes::Date() const
{
    return As<knfldDate>(*held_);
}

const knfldTime& knfldAttributes::Time() const
{
    return As<knfldTime>(*held_);
}

const knfldChoice& knfldAttributes::Choice() const
{
    return As<knfldChoice>(*held_);
}
