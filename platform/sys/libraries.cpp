#include "platform/sys/processes.h"

#include "platform/sys/detail/host.h"
#include "platform/sys/detail/modules.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <unistd.h>

using namespace kn;
using namespace kn::sys;

namespace {

struct ModuleFolder {
    std::mutex mutex;
    std::string folder;
};

std::string_view WithoutSuffix(std::string_view name, std::string_view suffix)
{
    const bool has =
        name.size() > suffix.size() && EqualNoCase(name.substr(name.size() - suffix.size()), suffix);
    return has ? name.substr(0, name.size() - suffix.size()) : name;
}

std::string HostNameOf(std::string_view hostPath)
{
    return FromUtf8(hostPath.substr(hostPath.rfind('/') + 1));
}

bool IsFileOf(std::string_view hostPath, std::string_view dosName, ModuleKind kind)
{
    const std::string hostName = HostNameOf(hostPath);
    if (kind == ModuleKind::Program)
        return EqualNoCase(WithoutSuffix(hostName, ".exe"), WithoutSuffix(dosName, ".exe"));
    const std::string file = std::string(WithoutSuffix(dosName, ".dll")) + ".so";
    return EqualNoCase(hostName, file) || EqualNoCase(hostName, "lib" + file);
}

link_map* MapOf(HMODULE module)
{
    link_map* map = nullptr;
    dlinfo(module, RTLD_DI_LINKMAP, &map);
    return map;
}

link_map* MapHolding(const void* address)
{
    Dl_info info;
    link_map* map = nullptr;
    return dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ? map : nullptr;
}

bool IsProgram(const link_map* map)
{
    return !map || *map->l_name == '\0';
}

std::string HostFileOf(const link_map* map)
{
    return RealPath(IsProgram(map) ? "/proc/self/exe" : map->l_name);
}

HMODULE HandleOf(const link_map* map)
{
    return static_cast<HMODULE>(IsProgram(map) ? dlopen(nullptr, RTLD_NOW)
                                               : dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD));
}

std::vector<std::string> FoldersToSearch(std::string_view name)
{
    if (!FolderOf(name).empty())
        return {HostPathOf(FolderOf(name))};
    static const char inThisLibrary = 0;
    auto& installed = Immortal<ModuleFolder>();
    const std::lock_guard lock(installed.mutex);
    return {ParentOf(HostFileOf(nullptr)), ParentOf(HostFileOf(MapHolding(&inThisLibrary))),
            HostPathOf(installed.folder)};
}

} // namespace

std::optional<std::string> kn::sys::FindModuleFile(std::string_view name, ModuleKind kind)
{
    const KeepLastError keep;
    for (const std::string& folder : FoldersToSearch(name)) {
        for (const std::string& entry : NamesIn(folder).value_or(std::vector<std::string>{})) {
            std::string path = folder + "/" + entry;
            if (IsFileOf(path, FileNameOf(name), kind) && !IsFolder(path))
                return path;
        }
    }
    return std::nullopt;
}

std::vector<std::string> kn::InstalledLibraries()
{
    // Not those beside the platform layer, where all the libraries of the host may lie.
    const std::vector<std::string> searched = FoldersToSearch({});
    std::vector<std::string> names;
    for (const std::string& folder : {searched.front(), searched.back()})
        for (const std::string& entry : NamesIn(folder).value_or(std::vector<std::string>{}))
            if (const std::string_view name = WithoutSuffix(entry, ".so"); name != entry)
                names.push_back(FromUtf8(name.starts_with("lib") ? name.substr(3) : name));
    return names;
}

HMODULE LoadLibrary(std::string_view name)
{
    const auto file = FindModuleFile(name, ModuleKind::Library);
    if (!file)
        return Fail(ERROR_MOD_NOT_FOUND);
    void* const module = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
    return module ? static_cast<HMODULE>(module) : Fail(ERROR_BAD_EXE_FORMAT);
}

bool FreeLibrary(HMODULE module)
{
    return (module && dlclose(module) == 0) || bool(Fail(ERROR_INVALID_HANDLE));
}

HMODULE GetModuleHandle(std::string_view name)
{
    const HMODULE program = HandleOf(nullptr);
    if (name.empty() || IsFileOf(HostFileOf(nullptr), FileNameOf(name), ModuleKind::Program))
        return program;
    for (const link_map* map = MapOf(program); map; map = map->l_next)
        if (IsFileOf(map->l_name, FileNameOf(name), ModuleKind::Library))
            return HandleOf(map);
    return Fail(ERROR_MOD_NOT_FOUND);
}

void* GetProcAddress(HMODULE module, const char* name)
{
    void* const address = module && name ? dlsym(module, name) : nullptr;
    return address && MapHolding(address) == MapOf(module) ? address : Fail(ERROR_PROC_NOT_FOUND);
}

std::string GetModuleFileName(HMODULE module)
{
    const link_map* const map = module ? MapOf(module) : nullptr;
    const std::string file = HostFileOf(map);
    std::string name = HostNameOf(file);
    if (IsProgram(map))
        name = std::string(WithoutSuffix(name, ".exe")) + ".exe";
    else
        name = ToUpper(WithoutSuffix(name, ".so").substr(name.starts_with("lib") ? 3 : 0)) + ".DLL";
    return JoinPath(DosPathOf(ParentOf(file)), name);
}

void kn::SetModuleFolder(std::string_view folder)
{
    auto& installed = Immortal<ModuleFolder>();
    const std::lock_guard lock(installed.mutex);
    installed.folder = GetFullPathName(folder);
}

HMODULE kn::ModuleOf(const void* address)
{
    const link_map* const map = MapHolding(address);
    return map ? HandleOf(map) : nullptr;
}
