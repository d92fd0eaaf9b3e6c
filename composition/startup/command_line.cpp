#include "composition/startup/detail/command_line.h"

std::vector<std::string> kn::SplitCommandLine(std::string_view line)
{
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
        } else if (const char quote = line[at]; quote == '"' || quote == '\'') {
            const size_t end = std::min(line.find(quote, at + 1), line.size());
            arguments.emplace_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            const size_t end = std::min(line.find(' ', at), line.size());
            arguments.emplace_back(line.substr(at, end - at));
            at = end;
        }
    }
    return arguments;
}

std::optional<std::string> kn::QuotedArgument(std::string_view argument)
{
    for (const char quote : {'"', '\''}) {
        if (argument.find(quote) == std::string_view::npos)
            return quote + std::string(argument) + quote;
    }
    // Both kinds: only a part that no quote opens and no blank ends is taken as it stands.
    if (argument.find(' ') == std::string_view::npos && argument.front() != '"' && argument.front() != '\'')
        return std::string(argument);
    return std::nullopt;
}
