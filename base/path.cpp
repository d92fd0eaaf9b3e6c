#include "base/path.h"

#include "base/preferences.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"

namespace {

std::string FindSystemFolder()
{
    const std::string setting =
        kn::PreferenceText(kn::PrefStore::Machine, "General", "System Directory").value_or("");
    std::string folder(kn::Trim(setting));
    if (folder.ends_with(';'))
        folder.pop_back();
    if (!folder.ends_with('\\'))
        folder += '\\';

    if (folder.find(':') == folder.npos && !folder.starts_with(R"(\\)")) {
        const char drive = kn::CurrentDrive();
        folder.insert(0, std::string{drive ? drive : 'C', ':'} + (folder.starts_with('\\') ? "" : "\\"));
    }
    if (folder.ends_with(":\\"))
        folder += R"(Program Files\Wendmarrow\)";
    return folder;
}

} // namespace

CString knPath::System(std::string_view name)
{
    // Never destroyed: a static object of the program may still log when it dies.
    static const CString* const folder = [] {
        const auto* found = new CString(FindSystemFolder());
        kn::SetModuleFolder(*found);
        return found;
    }();
    return CString(*folder) += name;
}
