// Where programs and libraries named as modules are found on the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kn::sys {

enum class ModuleKind { Program, Library };

// The one place where "NAME.exe" and "NAME.DLL" become host files.
std::optional<std::string> FindModuleFile(std::string_view name, ModuleKind kind);

} // namespace kn::sys
