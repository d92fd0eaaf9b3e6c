// Libraries by name, and where programs and libraries are looked for.
//
// "NAME.exe" is the host file "name" (or "name.exe") and "NAME.DLL" is "name.so" or "libname.so", in any
// case. A name with a DOS folder is looked for there only. A bare name is looked for beside the running
// program, beside the platform layer, and in the module folder; never in the current folder or by PATH.
#pragma once

#include "platform/sys/errors.h"

#include <string>
#include <string_view>
#include <vector>

using HMODULE = struct ModuleTag*;

HMODULE LoadLibrary(std::string_view name);
bool FreeLibrary(HMODULE module);
// A library that is loaded already, or the program itself for an empty name. Null when there is none.
HMODULE GetModuleHandle(std::string_view name = {});
// One of the module's own exports, never one of a library that it depends on.
void* GetProcAddress(HMODULE module, const char* name);

// "NAME.exe" or "NAME.DLL", after its DOS folder when it lies on a drive. Null means the program.
std::string GetModuleFileName(HMODULE module = nullptr);

namespace kn {

// The DOS folder in which the installation keeps its programs and libraries.
void SetModuleFolder(std::string_view folder);

// The libraries beside the running program and in the module folder, without ".DLL".
std::vector<std::string> InstalledLibraries();

// The module whose code or data holds that address.
HMODULE ModuleOf(const void* address);

} // namespace kn
