#include "formula/functions/detail/evaluator.h"

#include "base/errors.h"
#include "formula/detail/data_access.h"
#include "formula/internal/compiled_formula.h"
#include "platform/sys/text.h"
#include "resources/messages/formula.h"

void knfFunctionEvaluator::AddParm(std::unique_ptr<knData> value, const knfDataFieldParm& field)
{
    arguments_.push_back({std::move(value), field});
}

const knfFunctionEvaluator::Argument& knfFunctionEvaluator::At(unsigned short number) const
{
    if (number == 0 || number > NumParmValues())
        kn::Fatal(kn::formula::Fault::BadEvaluatorParameter);
    return arguments_[number - 1];
}

knioDataFileReference knfFunctionEvaluator::GetFile(const char* fileCode) const
{
    const std::string_view code = kn::TextOrEmpty(fileCode).substr(0, 3);
    if (formula_ != 0)
        for (const xf_group_def& reference : kn::formula::FormulaOf(formula_).References())
            if (reference.file > 0 && kn::EqualNoCase(kn::formula::FileCode(reference.file), code))
                return knioDataFileReference(reference.file);
    return knioDataFileReference(0);
}
