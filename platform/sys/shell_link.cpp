/*
 * One table of prefixes and members drives both directions here, so what Save writes is, line for
 * line, what Load expects.
 */
#include "platform/sys/shell_link.h"

#include "platform/sys/files.h"

namespace kn {

namespace {

constexpr std::string_view kFirstLine = "[Shortcut]";

struct Line {
    std::string_view prefix;
    std::string ShellLink::*value;
};

// The order is that of the lines in the file: entry 0 belongs to lines[1], because lines[0] is the
// heading.
constexpr Line kLines[] = {{"Target=", &ShellLink::target},
                           {"Arguments=", &ShellLink::arguments},
                           {"Folder=", &ShellLink::folder},
                           {"Description=", &ShellLink::description}};

} // namespace

std::optional<ShellLink> ShellLink::Load(std::string_view path)
{
    const auto contents = ReadWholeFile(path);
    if (!contents)
        return std::nullopt;
    const auto lines = SplitLines(*contents);
    // The count is checked first, so that lines[0] and lines[index + 1] exist when they are read.
    bool wellFormed = lines.size() == 1 + std::size(kLines) && lines[0] == kFirstLine;
    ShellLink link;
    for (size_t index = 0; wellFormed && index < std::size(kLines); ++index) {
        const auto& [prefix, value] = kLines[index];
        if ((wellFormed = lines[index + 1].starts_with(prefix)))
            link.*value = lines[index + 1].substr(prefix.size());
    }
    if (wellFormed)
        return link;
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
}

bool ShellLink::Save(std::string_view path) const
{
    std::string contents = std::string(kFirstLine) + "\r\n";
    for (const auto& [prefix, value] : kLines) {
        // A line break inside a value would add a sixth line, which Load refuses. The check comes
        // before the write, so a refused link leaves the file at that path as it was.
        if ((this->*value).find_first_of("\r\n") != std::string::npos) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        contents.append(prefix).append(this->*value).append("\r\n");
    }
    return WriteWholeFile(path, contents);
}

} // namespace kn
