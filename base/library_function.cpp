#include "base/internal/library_function.h"

#include "base/library_table.h"

kndllFunctionBase::kndllFunctionBase(const CString& library, const CString& function)
{
    if (library.IsEmpty() || function.IsEmpty())
        return;
    const short number = xdll_load_dll(library);
    function_ = number != 0 ? xdll_get_function(number, function) : nullptr;
    status_ = number == 0 ? NoLibrary : function_ ? Bound : NoFunction;
}
