// A function of a library that is loaded by name. Make the binding, test it, and call it:
//
//     if (kndllFunction1<char*> minimum("EXcommon", "x_min_data_version"); minimum)
//         minimum(buffer);
#pragma once

#include "platform/sys/text.h"

class kndllFunctionBase {
public:
    enum kndllStatus { NotBound = 0, Bound = 1, NoLibrary = 2, NoFunction = 3 };

    operator int() const { return Valid(); }
    int Valid() const { return status_ == Bound; }
    kndllStatus Status() const { return status_; }

protected:
    kndllFunctionBase() = default;
    kndllFunctionBase(const CString& library, const CString& function);

    void SetStatus(kndllStatus status) { status_ = status; }
    void* Function() const { return function_; }

private:
    void* function_ = nullptr;
    kndllStatus status_ = NotBound;
};

namespace kn {

template <class Result, class... Arguments>
class LibraryFunction : public kndllFunctionBase {
public:
    LibraryFunction() = default;
    LibraryFunction(const CString& library, const CString& function) : kndllFunctionBase(library, function) {}

    // Does nothing, and gives zero, unless the binding is valid.
    Result operator()(Arguments... arguments) const
    {
        return Valid() ? reinterpret_cast<Result (*)(Arguments...)>(Function())(arguments...) : Result();
    }
};

} // namespace kn

using kndllFunction0 = kn::LibraryFunction<void>;
template <class A>
using kndllFunction1 = kn::LibraryFunction<void, A>;
template <class A, class B>
using kndllFunction2 = kn::LibraryFunction<void, A, B>;
template <class A, class Result>
using kndllFunction1wRet = kn::LibraryFunction<Result, A>;
template <class A, class B, class Result>
using kndllFunction2wRet = kn::LibraryFunction<Result, A, B>;
