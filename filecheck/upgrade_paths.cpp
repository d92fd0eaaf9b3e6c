#include "filecheck/detail/upgrade_paths.h"

#include "base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <string>

using namespace kn;

namespace {

constexpr size_t kLongestPath = 255;
constexpr std::string_view kOldFiles = "oldfiles";
constexpr size_t kLongestNumberedTarget = 253;
constexpr int kFirstNumber = 2;
constexpr int kLastNumber = 98;
constexpr long kLastWorkNumber = 99999999;

size_t NameStart(std::string_view path)
{
    const size_t separator = path.find_last_of(":\\");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

} // namespace

bool knUpgradeBackupFile(std::string_view path)
{
    const std::string source(path.substr(0, kLongestPath));
    if (source.size() + kOldFiles.size() + 1 > kLongestPath) {
        std::string renamed = source;
        renamed.replace(renamed.size() - std::min<size_t>(3, renamed.size()), 3, "bac");
        return MoveFile(source, renamed);
    }
    const size_t nameStart = NameStart(source);
    const std::string name = source.substr(nameStart);
    std::string folder = source.substr(0, nameStart);
    if (!folder.empty() && folder.back() == ':')
        folder += '\\';
    folder += kOldFiles;
    if (GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES)
        CreateDirectory(folder);
    const std::string target = folder + '\\' + name;
    if (MoveFile(source, target))
        return true;
    if (target.size() >= kLongestNumberedTarget)
        return false;
    for (int number = kFirstNumber; number <= kLastNumber; ++number)
        if (MoveFile(source, target + std::to_string(number)))
            return true;
    return false;
}

void knUpgradeTempName(std::span<char> buffer)
{
    const std::string folder(TextOf(buffer));
    std::string name;
    for (long number = 1; number <= kLastWorkNumber; ++number) {
        name = folder + Format("%08ld", number);
        if (!knFileExists(name))
            break;
    }
    CopyText(buffer, name);
}

short knFileExists(std::string_view path)
{
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

std::string knPathFileName(std::string_view path)
{
    return std::string(path.substr(NameStart(path)));
}

namespace kn::check {

std::string CapitalFirst(std::string_view text)
{
    std::string shown = ToLower(text);
    if (!shown.empty())
        shown[0] = ToUpper(shown[0]);
    return shown;
}

std::vector<std::string> Listed(const std::string& pattern)
{
    std::vector<std::string> names;
    if (!x_dir_open(pattern.c_str()))
        return names;
    char name[kPathSize] = {};
    while (x_dir_next(name) && name[0] != '\0')
        names.emplace_back(name);
    x_dir_close();
    return names;
}

} // namespace kn::check
