#pragma once

#include "platform/sys/processes.h"

#include <stdexcept>

namespace kn::test {

// As an install program finds it: by the library's name and its own.
template <class Function>
Function* Export(const char* library, const char* name)
{
    void* const address = GetProcAddress(LoadLibrary(library), name);
    return address ? reinterpret_cast<Function*>(address) : throw std::runtime_error(name);
}

} // namespace kn::test

#define KN_EXPORT(library, name) kn::test::Export<decltype(name)>(library, #name)
