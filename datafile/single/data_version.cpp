// Whether the running application accepts a file's data version. Versions are compared part by part, each
// part as a number, so that 5.10.0 comes after 5.9.0.
#include "base/internal/hooks.h"
#include "base/internal/library_function.h"
#include "base/version.h"
#include "datafile/detail/file_table.h"
#include "datafile/internal/hooks.h"

using namespace kn;
using namespace kn::datafile;

namespace {

constexpr size_t kFullVersionLength = 6;
// Minimum versions that are not versions.
constexpr std::string_view kAnyForeignVersion = "0.0.1";
constexpr std::string_view kAnyNewerVersion = "0";

// "5.2.1" becomes "5.2.01": a full version text has six characters.
std::string Full(std::string version)
{
    if (version.size() == kFullVersionLength - 1)
        version.insert(version.size() - 1, "0");
    return version;
}

// Another application's library knows the oldest of its files that may be read. Without it, a file of that
// application's full version must not be of an earlier major version than this application.
knVersion ForeignMinimum(const std::string& application, const std::string& ours, const std::string& data)
{
    // The code comes from the file, and must not lead to a library elsewhere.
    if (std::ranges::all_of(application, IsAlnum)) {
        if (const kndllFunction1<char*> minimum(application + "common", "x_min_data_version"); minimum) {
            char text[12] = {};
            minimum(text);
            return knVersion(CString(TextOf(text)));
        }
    }
    const bool full = Full(ours).size() == kFullVersionLength && Full(data).size() == kFullVersionLength;
    const bool earlier = full && knVersion(CString(data)).Major() < knVersion(CString(ours)).Major();
    return earlier && !EqualNoCase(application, "uyi") ? knVersion(CString(ours)) : knVersion();
}

bool IsAccepted(const ControlRecord& control)
{
    const std::string ours = ApplicationVersion();
    const std::string data(TextOf(control.version));
    const std::string minimum = MinDataVersion();
    const knVersion dataVersion{CString(data)};
    if (control.application != base::ApplicationAbbreviation())
        return minimum == kAnyForeignVersion ||
               !dataVersion.Lt(ForeignMinimum(control.application, ours, data));
    const knVersion ourVersion{CString(ours)};
    const knVersion oldest = minimum.empty() ? knVersion(ourVersion.Major()) : knVersion(CString(minimum));
    return !dataVersion.Lt(oldest) && (!dataVersion.Gt(ourVersion) || minimum == kAnyNewerVersion);
}

} // namespace

short knio_check_data_version(short file)
{
    return WithFile(file, [](const knio_file_block& block) -> short {
        return IsAccepted(block.control) ? Status::Ok : Status::Incompatible;
    });
}
