// The formula library of application "ZZ". Its one function, Total(months, number, ...), gives the sum of
// the numbers times the months, and needs the customer record.

#include "formula/functions/detail/evaluator.h"
#include "formula/functions/detail/validator.h"
#include "formula/functions/internal/function.h"

namespace {

constexpr unsigned short kTotal = 1;

struct TotalEvaluator : knfFunctionEvaluator {
    // Parameter 1 is the months, so the sum runs from parameter 2 to the last value given:
    // Total(3, 10, 5) is (10 + 5) * 3 = 45.
    void Evaluate() override
    {
        knDouble sum(0, 2);
        for (unsigned short number = 2; number <= NumParmValues(); ++number)
            sum += NumericParm(number);
        // The sum counts only when the file is found under "tsm", the name the descriptor
        // requires, and is not found under "TS"; otherwise the result is a default knDouble.
        const bool findsItsFile = GetFile("tsm").FileNum() != 0 && GetFile("TS").FileNum() == 0;
        SetResult(findsItsFile ? sum * NumericParm(1) : knDouble());
    }
};

struct Total : knfFunction {
    knfFunctionDescriptor* CreateDescriptor() override
    {
        auto* descriptor = new knfFunctionDescriptor("Total", kTotal);
        descriptor->RequireRecord("tsm", 1, true, 0);
        return descriptor;
    }
    knfFunctionValidator* CreateValidator() override
    {
        auto* validator = new knfFunctionValidator;
        // The order must match what Evaluate reads: the months, from 1 to 12, come first, and the
        // repeating number takes the rest.
        validator->AddParameter(knfNumericRangeParameter(1, 12));
        validator->AddParameter({knfFunctionParameter::kNumeric, knfFunctionParameter::kRepeats});
        return validator;
    }
    knfFunctionEvaluator* CreateEvaluator() override { return new TotalEvaluator; }
};

struct Generator : knfFunctionGenerator {
    // The id is the one given to the descriptor; any other gets no function.
    knfFunction* CreateFunction(unsigned short id) override { return id == kTotal ? new Total : nullptr; }
};

} // namespace

extern "C" knfFunctionDllObject* create_dll_object(int32_t wanted)
{
    return wanted == kn::FormulaLibraryObject::Generator ? new Generator : nullptr;
}
