#include "formula/functions/detail/attributes.h"

#include "formula/detail/compiler/literals.h"

knfAttributes::knfAttributes(const knfAttributes& other) : knfldAttributes(other), flags_(other.flags_)
{
    SetConstantValue(other.constant_.get());
}

knfAttributes& knfAttributes::operator=(const knfAttributes& other)
{
    knfldAttributes::operator=(other);
    SetConstantValue(other.constant_.get());
    return *this;
}

bool knfAttributes::IsDateConstant() const
{
    constexpr int kFirstYear = 1950;
    const auto* whole = dynamic_cast<const knNum<long>*>(constant_.get());
    const auto* decimal = dynamic_cast<const knDouble*>(constant_.get());
    if (!IsNumeric() || !(whole || (decimal && decimal->Decimal() == 0)))
        return false;
    return kn::formula::DateOfDigits(whole ? whole->GetVal() : decimal->GetVal(true), kFirstYear).has_value();
}
