#include "base/library_table.h"

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "base/path.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "resources/messages/base.h"

namespace {

constexpr short kCapacity = 50;
constexpr size_t kLongestName = 12;

struct Library {
    std::string name;
    HMODULE module;
};

kn::HandleTable<Library> libraries(kCapacity);

// Part of a name may come from a data file, which must not get to choose where code is loaded from.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name.size() <= kLongestName && name.find_first_of("\\/:") == name.npos;
}

// Not the table's Checked, which ends the program: inside a running abort this answers null, and the
// closing work goes on.
const Library* Checked(short number)
{
    const Library* library = libraries.Find(number);
    if (!library)
        x_abort_message(0, kn::base::Fault::BadLibrary);
    return library;
}

} // namespace

short xdll_dll_loaded(const char* name)
{
    for (const short number : libraries.Numbers())
        if (kn::EqualNoCase(libraries.Find(number)->name, kn::TextOrEmpty(name)))
            return number;
    // Not kn::Fatal: inside a running abort this answers 0, and the closing work goes on.
    if (libraries.NextFree() == 0)
        x_abort_message(0, kn::base::Fault::TooManyLibraries);
    return 0;
}

short xdll_load_dll(const char* name)
{
    if (const short number = xdll_dll_loaded(name))
        return number;
    if (!IsPlainName(kn::TextOrEmpty(name)))
        return 0;
    // Finding the system folder is what tells the platform to look there too.
    knPath::System();
    const HMODULE module = LoadLibrary(kn::ToUpper(name) + ".DLL");
    return module ? libraries.Add(std::make_unique<Library>(name, module)) : short{0};
}

void* xdll_get_function(short library, const char* name)
{
    const Library* entry = Checked(library);
    return entry ? GetProcAddress(entry->module, kn::ToLower(kn::TextOrEmpty(name)).c_str()) : nullptr;
}

void xdll_unload_dll(short library)
{
    if (Checked(library))
        libraries.Remove(library);
}

void xdll_unload_all()
{
    for (const short number : libraries.Numbers())
        xdll_unload_dll(number);
}
