// The computation of a library function: the engine hands it the arguments, and takes its result.
#pragma once

#include "datafile/access.h"
#include "formula/functions/detail/attributes.h"

#include <vector>

// The data field that an argument begins with. File 0 when there is none.
class knfDataFieldParm {
public:
    knfDataFieldParm(short file = 0, const CString& name = {}) : file_(file), name_(name) {}
    virtual ~knfDataFieldParm() = default;

    short FileNumber() const { return file_; }
    knioDataFileReference DataFile() const { return knioDataFileReference(file_); }
    CString FieldName() const { return name_; }

private:
    short file_;
    CString name_;
};

class knfFunctionEvaluator {
public:
    virtual ~knfFunctionEvaluator() = default;

    // Must call SetResult.
    virtual void Evaluate() = 0;
    void SetResult(const knData& result) { result_.reset(result.Clone()); }

    // Arguments count from 1, and a bad number is fatal. One of another type gives the empty value.
    unsigned short NumParmValues() const { return static_cast<unsigned short>(arguments_.size()); }
    knAlpha AlphaParm(unsigned short number) const { return Parm<knAlpha>(number); }
    knDouble NumericParm(unsigned short number) const { return Parm<knDouble>(number); }
    knBool BoolParm(unsigned short number) const { return Parm<knBool>(number); }
    knDate DateParm(unsigned short number) const { return Parm<knDate>(number); }
    knTime TimeParm(unsigned short number) const { return Parm<knTime>(number); }
    knfDataFieldParm DataFieldParm(unsigned short number) const { return At(number).field; }

    // The file with that code among those that the formula is bound to; file 0 when there is none.
    knioDataFileReference GetFile(const char* fileCode) const;

    // For the engine.
    void SetFormula(short formula) { formula_ = formula; }
    void ClearParms() { arguments_.clear(); }
    void AddParm(std::unique_ptr<knData> value, const knfDataFieldParm& field);
    const knData* Result() const { return result_.get(); }

private:
    struct Argument {
        std::unique_ptr<knData> value;
        knfDataFieldParm field;
    };

    const Argument& At(unsigned short number) const;
    template <class Class>
    Class Parm(unsigned short number) const
    {
        return kn::ValueOrEmpty<Class>(At(number).value.get());
    }

    std::vector<Argument> arguments_;
    std::unique_ptr<knData> result_;
    short formula_ = 0;
};
