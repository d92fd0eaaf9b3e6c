// Whether the running application accepts a file's data version. Versions are compared as texts.
#include "base/internal/hooks.h"
#include "base/internal/library_function.h"
#include "datafile/detail/file_table.h"
#include "datafile/internal/hooks.h"

using namespace kn;
using namespace kn::datafile;

namespace {

constexpr size_t kFullVersionLength = 6;
// Minimum versions that are not versions.
constexpr std::string_view kAnyForeignVersion = "0.0.1";
constexpr std::string_view kAnyNewerVersion = "0";

// "5.2.1" becomes "5.2.01", and so comes before "5.2.10".
std::string Comparable(std::string version)
{
    if (version.size() == kFullVersionLength - 1)
        version.insert(version.size() - 1, "0");
    return version;
}

// Another application's library knows the oldest of its files that may be read. Without it, a file must not
// be of an earlier major version than this application.
std::string ForeignMinimum(const std::string& application, const std::string& ours, const std::string& data)
{
    // The code comes from the file, and must not lead to a library elsewhere.
    if (std::ranges::all_of(application, IsAlnum)) {
        if (const kndllFunction1<char*> minimum(application + "common", "x_min_data_version"); minimum) {
            char text[12] = {};
            minimum(text);
            return std::string(TextOf(text));
        }
    }
    const bool earlier =
        ours.size() == kFullVersionLength && data.size() == kFullVersionLength && data[0] < ours[0];
    return earlier && !EqualNoCase(application, "uyi") ? ours : "";
}

bool IsAccepted(const ControlRecord& control)
{
    const std::string ours = Comparable(ApplicationVersion());
    const std::string data = Comparable(control.version);
    const std::string minimum = MinDataVersion();
    if (control.application != base::ApplicationAbbreviation())
        return minimum == kAnyForeignVersion ||
               data >= Comparable(ForeignMinimum(control.application, ours, data));
    return data >= Comparable(minimum.empty() ? ours.substr(0, ours.find('.')) : minimum) &&
           (data <= ours || minimum == kAnyNewerVersion);
}

} // namespace

short knio_check_data_version(short file)
{
    return WithFile(file, [](const knio_file_block& block) -> short {
        return IsAccepted(block.control) ? Status::Ok : Status::Incompatible;
    });
}
