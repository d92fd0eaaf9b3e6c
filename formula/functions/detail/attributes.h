// An argument as the compiler sees it: its shape, and whether it is a data field or a constant.
#pragma once

#include "base/values.h"
#include "base/values/internal/field_attributes.h"

namespace kn {

// A copy of the value when it is of that class, else the class's empty value.
template <class Class>
Class ValueOrEmpty(const knData* value)
{
    const auto* typed = dynamic_cast<const Class*>(value);
    return typed ? *typed : Class();
}

} // namespace kn

class knfAttributes : public knfldAttributes {
public:
    using AttribFlags = uint32_t;
    static constexpr AttribFlags kDataField = 1;
    static constexpr AttribFlags kConstantValue = 2;

    knfAttributes(const knfldBase& attribute) : knfldAttributes(attribute) {}
    // Without the field's name and file.
    knfAttributes(const knfAttributes& other);
    // Only the shape and the constant.
    knfAttributes& operator=(const knfAttributes& other);

    void SetAttributeFlags(AttribFlags flags) { flags_ = flags; }
    bool IsDataField() const { return flags_ & kDataField; }
    bool IsConstantValue() const { return flags_ & kConstantValue; }

    void SetFieldName(const CString& name) { fieldName_ = name; }
    const CString& FieldName() const { return fieldName_; }
    void SetFieldFile(short file) { fieldFile_ = file; }
    short FieldFile() const { return fieldFile_; }

    // Keeps a copy. Null is none.
    void SetConstantValue(const knData* value) { constant_.reset(value ? value->Clone() : nullptr); }
    knAlpha AlphaConstant() const { return kn::ValueOrEmpty<knAlpha>(constant_.get()); }
    knDouble NumericConstant() const { return kn::ValueOrEmpty<knDouble>(constant_.get()); }
    knBool BoolConstant() const { return kn::ValueOrEmpty<knBool>(constant_.get()); }
    knDate DateConstant() const { return kn::ValueOrEmpty<knDate>(constant_.get()); }
    knTime TimeConstant() const { return kn::ValueOrEmpty<knTime>(constant_.get()); }

    bool IsDate() const override { return knfldAttributes::IsDate() || IsDateConstant(); }
    // Whether it is a whole number whose digits are a date in the current style, or 0.
    bool IsDateConstant() const;

private:
    AttribFlags flags_ = 0;
    std::unique_ptr<knData> constant_;
    CString fieldName_;
    short fieldFile_ = 0;
};
