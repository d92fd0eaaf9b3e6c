#include "formula/functions/internal/function.h"

#include "base/errors.h"
#include "base/internal/library_function.h"
#include "formula/detail/standard_library.h"
#include "formula/functions/detail/evaluator.h"
#include "formula/functions/detail/validator.h"
#include "platform/sys/text.h"
#include "resources/messages/formula.h"

knfFunction::knfFunction() = default;
knfFunction::~knfFunction() = default;

knfFunctionDescriptor& knfFunction::Descriptor()
{
    if (!descriptor_)
        descriptor_.reset(CreateDescriptor());
    return *descriptor_;
}

knfFunctionValidator& knfFunction::Validator()
{
    if (!validator_)
        validator_.reset(CreateValidator());
    return *validator_;
}

knfFunctionEvaluator& knfFunction::Evaluator()
{
    if (!evaluator_) {
        evaluator_.reset(CreateEvaluator());
        evaluator_->SetFormula(formula_);
    }
    return *evaluator_;
}

void knfFunction::SetFormula(short formula)
{
    formula_ = formula;
    if (evaluator_)
        evaluator_->SetFormula(formula);
}

knfFunctionDllObject::~knfFunctionDllObject() = default;
knfFunctionList::~knfFunctionList() = default;
knfFunctionGenerator::~knfFunctionGenerator() = default;

const knfFunctionDescriptor& knfFunctionList::Descriptor(unsigned short index) const
{
    if (index >= NumFunctions())
        kn::Fatal(kn::formula::Fault::BadFunctionIndex);
    return descriptors_[index];
}

unsigned short knfFunctionList::FunctionID(const CString& name) const
{
    for (const knfFunctionDescriptor& descriptor : descriptors_)
        if (kn::EqualNoCase(descriptor.Name(), name))
            return descriptor.ID();
    return 0;
}

namespace kn {
namespace {

template <class Wanted>
std::unique_ptr<Wanted> AskLibrary(std::string_view library, int32_t request)
{
    // The code may come from a formula file, and becomes part of a file name.
    if (library.size() != 2 || !std::ranges::all_of(library, IsAlpha))
        return nullptr;
    const kndllFunction1wRet<int32_t, knfFunctionDllObject*> create(CString(library) + "FORM",
                                                                    "create_dll_object");
    std::unique_ptr<knfFunctionDllObject> object(create(request));
    if (!dynamic_cast<Wanted*>(object.get()))
        return nullptr;
    return std::unique_ptr<Wanted>(static_cast<Wanted*>(object.release()));
}

} // namespace

std::unique_ptr<knfFunctionList> ListLibraryFunctions(std::string_view library)
{
    if (library == kStandardLibrary)
        return std::make_unique<stdFunctionList>();
    return AskLibrary<knfFunctionList>(library, FormulaLibraryObject::List);
}

std::unique_ptr<knfFunction> CreateLibraryFunction(std::string_view library, unsigned short id)
{
    const std::unique_ptr<knfFunctionGenerator> generator =
        library == kStandardLibrary
            ? std::make_unique<stdFunctionGenerator>()
            : AskLibrary<knfFunctionGenerator>(library, FormulaLibraryObject::Generator);
    return std::unique_ptr<knfFunction>(generator ? generator->CreateFunction(id) : nullptr);
}

} // namespace kn
