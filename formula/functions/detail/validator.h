// The parameters and the result of a library function, against which the compiler checks each call.
#pragma once

#include "formula/functions/detail/attributes.h"

#include <vector>

class knfSyntaxError {
public:
    enum ErrorType : int32_t {
        kNoError,
        kInvalidFieldType,
        kInvalidDate,
        kDataFieldRequired,
        kTooManyParameters,
        kNumberRequired,
        kNumberTooSmall,
        kNumberTooLarge,
    };

    static CString ErrorMessage(ErrorType error);
};

class knfFunctionParameter {
public:
    // The types that it accepts, combined with |.
    using ParmType = uint32_t;
    static constexpr ParmType kAlpha = 1; // also a choice
    static constexpr ParmType kNumeric = 2;
    static constexpr ParmType kBoolean = 4;
    static constexpr ParmType kDate = 8;
    static constexpr ParmType kTime = 16;
    static constexpr ParmType kNumericConstant = 34;

    using ParmFlags = uint32_t;
    static constexpr ParmFlags kOptional = 1;
    static constexpr ParmFlags kRepeats = 2; // only the last one can
    static constexpr ParmFlags kDataFieldRequired = 4;
    static constexpr ParmFlags kByReference = 8; // the data field's record need not be current

    knfFunctionParameter(ParmType type, ParmFlags flags = 0) : type_(type), flags_(flags) {}
    virtual ~knfFunctionParameter() = default;

    virtual knfSyntaxError::ErrorType ValidAttributes(const knfAttributes& argument) const;
    // The caller deletes the copy.
    virtual knfFunctionParameter* Clone() const { return new knfFunctionParameter(*this); }

    ParmType Type() const { return type_; }
    ParmFlags Flags() const { return flags_; }
    bool Optional() const { return flags_ & kOptional; }
    bool Repeats() const { return flags_ & kRepeats; }
    bool DataFieldRequired() const { return flags_ & kDataFieldRequired; }

    void SetParmType(ParmType type) { type_ = type; }
    void SetParmType(knfldDataType::DataType type);
    void SetParmFlags(ParmFlags flags) { flags_ = flags; }

private:
    ParmType type_;
    ParmFlags flags_;
};

// A whole constant between two limits. 0 is never accepted.
class knfNumericRangeParameter : public knfFunctionParameter {
public:
    knfNumericRangeParameter(short minimum, short maximum, ParmFlags flags = 0)
        : knfFunctionParameter(kNumericConstant, flags), minimum_(minimum), maximum_(maximum)
    {}

    knfSyntaxError::ErrorType ValidAttributes(const knfAttributes& argument) const override;
    knfFunctionParameter* Clone() const override { return new knfNumericRangeParameter(*this); }

private:
    short minimum_;
    short maximum_;
};

// Parameters count from 1, and a bad number is fatal.
class knfFunctionValidator {
public:
    enum FuncReturn : int32_t {
        kFixedResult = 1,
        kResultByArguments = 2, // ValidParameter may set the result's attributes
    };

    // A signed number with two decimals.
    knfFunctionValidator();
    knfFunctionValidator(const knfldAttributes& result, FuncReturn rule) : result_(result), rule_(rule) {}
    virtual ~knfFunctionValidator() = default;

    virtual knfSyntaxError::ErrorType ValidParameter(unsigned short number, const knfAttributes& argument);
    virtual CString ErrorMessage(knfSyntaxError::ErrorType error) const;

    // Fatal after one that repeats.
    void AddParameter(const knfFunctionParameter& parameter);
    // For the compiler: the last parameter has been given, and an optional one like it follows.
    void RepeatLastParameter();
    unsigned short NumParameters() const { return static_cast<unsigned short>(parameters_.size()); }
    knfFunctionParameter& Parameter(unsigned short number) const;
    // True beyond the last one.
    bool OptionalParameter(unsigned short number) const;

    const knfldAttributes& FunctionAttributes() const { return result_; }
    void SetFunctionAttributes(const knfldAttributes& result, FuncReturn rule);
    bool HasFixedResult() const { return rule_ == kFixedResult; }

private:
    std::vector<std::unique_ptr<knfFunctionParameter>> parameters_;
    knfldAttributes result_;
    FuncReturn rule_;
};
