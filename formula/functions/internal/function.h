// Functions that an application adds to the formula language. Its library "XXFORM.DLL", where XX is its
// code, includes formula/functions/{function,validator,evaluator}.h and exports
//
//     extern "C" knfFunctionDllObject* create_dll_object(int32_t wanted); // a kn::FormulaLibraryObject
//
// Whatever a library creates with `new`, the engine deletes.
#pragma once

#include "formula/functions/detail/descriptor.h"

#include <memory>

class knfFunctionEvaluator;
class knfFunctionValidator;

// One for each call in a formula. Its three helpers are made when they are first needed.
class knfFunction {
public:
    knfFunction();
    virtual ~knfFunction();

    virtual knfFunctionDescriptor* CreateDescriptor() = 0;
    virtual knfFunctionValidator* CreateValidator() = 0;
    virtual knfFunctionEvaluator* CreateEvaluator() = 0;

    knfFunctionDescriptor& Descriptor();
    knfFunctionValidator& Validator();
    knfFunctionEvaluator& Evaluator();
    // The formula that it serves.
    void SetFormula(short formula);

private:
    std::unique_ptr<knfFunctionDescriptor> descriptor_;
    std::unique_ptr<knfFunctionValidator> validator_;
    std::unique_ptr<knfFunctionEvaluator> evaluator_;
    short formula_ = 0;
};

class knfFunctionDllObject {
public:
    virtual ~knfFunctionDllObject();
};

class knfFunctionList : public knfFunctionDllObject {
public:
    ~knfFunctionList() override;

    void AddFunction(const knfFunctionDescriptor& descriptor) { descriptors_.push_back(descriptor); }
    unsigned short NumFunctions() const { return static_cast<unsigned short>(descriptors_.size()); }
    // From 0. A bad index is fatal.
    const knfFunctionDescriptor& Descriptor(unsigned short index) const;
    // In either case; 0 when there is none.
    unsigned short FunctionID(const CString& name) const;

private:
    std::vector<knfFunctionDescriptor> descriptors_;
};

class knfFunctionGenerator : public knfFunctionDllObject {
public:
    ~knfFunctionGenerator() override;

    // Null when the library has no such function.
    virtual knfFunction* CreateFunction(unsigned short id) = 0;
};

namespace kn {

struct FormulaLibraryObject {
    enum : int32_t { List = 1, Generator = 2 };
};

// Month, Day, Year and Index.
inline constexpr std::string_view kStandardLibrary = "KN";

// By the application's code. Null when the library or the function is missing.
std::unique_ptr<knfFunctionList> ListLibraryFunctions(std::string_view library);
std::unique_ptr<knfFunction> CreateLibraryFunction(std::string_view library, unsigned short id);

} // namespace kn
