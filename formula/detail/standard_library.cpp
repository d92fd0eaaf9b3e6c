/*
 * Supplies four library functions in one pattern: the list offers the descriptors, and the
 * generator turns an id back into a function object that creates the descriptor, validator and
 * evaluator. The three date parts share one set of classes, which carry the id along, while Index
 * has a set of its own. Its validator and its evaluator find the field through the same lookup.
 */
#include "formula/detail/standard_library.h"

#include "formula/detail/data_access.h"
#include "formula/detail/value.h"
#include "formula/functions/detail/evaluator.h"
#include "formula/functions/detail/validator.h"

namespace {

using namespace kn;

// CreateFunction gets these numbers back as plain ids, and its range test needs kMonth to kYear to
// stay consecutive.
enum Id : unsigned short { kMonth = 1, kDay = 2, kYear = 3, kIndex = 4 };

class stdDatePartDescriptor : public knfFunctionDescriptor {
public:
    explicit stdDatePartDescriptor(Id part)
        : knfFunctionDescriptor(part == kMonth ? "Month"
                                : part == kDay ? "Day"
                                               : "Year",
                                part)
    {}
};

class stdDatePartValidator : public knfFunctionValidator {
public:
    // Four digits hold a year such as 2024; a month or a day needs two.
    explicit stdDatePartValidator(Id part)
        : knfFunctionValidator(knfldNumeric(part == kYear ? 4 : 2, 0), kFixedResult)
    {
        AddParameter({knfFunctionParameter::kDate});
    }
};

class stdDatePartEvaluator : public knfFunctionEvaluator {
public:
    explicit stdDatePartEvaluator(Id part) : part_(part) {}

    void Evaluate() override
    {
        const knDate date = DateParm(1);
        SetResult(knNum<short>(part_ == kMonth ? date.Month() : part_ == kDay ? date.Day() : date.Year()));
    }

private:
    Id part_;
};

class stdDatePartFunction : public knfFunction {
public:
    explicit stdDatePartFunction(Id part) : part_(part) {}

    knfFunctionDescriptor* CreateDescriptor() override { return new stdDatePartDescriptor(part_); }
    knfFunctionValidator* CreateValidator() override { return new stdDatePartValidator(part_); }
    knfFunctionEvaluator* CreateEvaluator() override { return new stdDatePartEvaluator(part_); }

private:
    Id part_;
};

// A file number of 0 or an empty name gives 0 without a call to xio_num, and both callers take 0
// to mean that there is no field.
short FieldNumber(short file, const CString& name)
{
    return file != 0 && !name.IsEmpty() ? xio_num(file, OwnerKind::Any, 0, name) : short{0};
}

class stdIndexDescriptor : public knfFunctionDescriptor {
public:
    stdIndexDescriptor() : knfFunctionDescriptor("Index", kIndex) {}
};

class stdIndexValidator : public knfFunctionValidator {
public:
    stdIndexValidator() : knfFunctionValidator(knfldNumeric(3, 0), kFixedResult)
    {
        AddParameter({knfFunctionParameter::kAlpha, knfFunctionParameter::kDataFieldRequired});
    }

    // The inherited check goes first, and its error is passed on unchanged. After that, a field
    // that is not found gets the same error as one that is no choice; the test for 0 keeps
    // FieldDef from being asked about it.
    knfSyntaxError::ErrorType ValidParameter(unsigned short number, const knfAttributes& argument) override
    {
        if (const auto error = knfFunctionValidator::ValidParameter(number, argument))
            return error;
        const short field = FieldNumber(argument.FieldFile(), argument.FieldName());
        const bool isChoice = field != 0 && IsChoice(formula::FieldDef(argument.FieldFile(), field).type);
        return isChoice ? knfSyntaxError::kNoError : knfSyntaxError::kInvalidFieldType;
    }

    CString ErrorMessage(knfSyntaxError::ErrorType error) const override
    {
        // A missing field and one of the wrong type call for the same remedy, so they share a
        // text.
        if (error == knfSyntaxError::kInvalidFieldType || error == knfSyntaxError::kDataFieldRequired)
            return "Invalid parameter.\r\rA data field with a type of radio or list is required.";
        return knfFunctionValidator::ErrorMessage(error);
    }
};

class stdIndexEvaluator : public knfFunctionEvaluator {
public:
    void Evaluate() override
    {
        const knfDataFieldParm argument = DataFieldParm(1);
        // Zeroed, because without a field number nothing is read, and the result is then made from
        // this 0.
        x_value_def value{};
        if (const short field = FieldNumber(argument.FileNumber(), argument.FieldName()))
            xio_get_field(argument.FileNumber(), 0, field, &value);
        SetResult(knNum<short>(static_cast<short>(formula::Whole(value.num))));
    }
};

class stdIndexFunction : public knfFunction {
public:
    knfFunctionDescriptor* CreateDescriptor() override { return new stdIndexDescriptor; }
    knfFunctionValidator* CreateValidator() override { return new stdIndexValidator; }
    knfFunctionEvaluator* CreateEvaluator() override { return new stdIndexEvaluator; }
};

} // namespace

stdFunctionList::stdFunctionList()
{
    for (const Id part : {kMonth, kDay, kYear})
        AddFunction(stdDatePartDescriptor(part));
    AddFunction(stdIndexDescriptor());
}

knfFunction* stdFunctionGenerator::CreateFunction(unsigned short id)
{
    // Ids 1 to 3 pass, which makes the cast to Id valid; 4 gives Index, and a number such as 0 or
    // 5 gives null.
    if (id >= kMonth && id <= kYear)
        return new stdDatePartFunction(static_cast<Id>(id));
    return id == kIndex ? new stdIndexFunction : nullptr;
}
