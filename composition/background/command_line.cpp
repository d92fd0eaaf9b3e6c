#include "composition/background/detail/command_line.h"

#include "composition/startup/detail/command_line.h"

namespace kn::composition::background {

namespace {

constexpr const char* kDeveloperStudio = "msdev.exe";
constexpr const char* kBackgroundMode = "background";

// Adds the part with the blank that goes before it; an empty part stays out altogether. False when the part
// cannot be quoted.
bool AddQuoted(std::string& line, const std::string& part)
{
    if (part.empty())
        return true;
    const std::optional<std::string> quoted = QuotedArgument(part);
    if (quoted)
        line += ' ' + *quoted;
    return quoted.has_value();
}

} // namespace

LocalStart LocalCommand(const Handover& handover, const std::string& runningProgram,
                        const std::string& installedProgram)
{
    LocalStart start{.program = runningProgram};
    if (handover.debug) {
        start.program = kDeveloperStudio;
        start.arguments.push_back(installedProgram);
    }
    start.arguments.insert(start.arguments.end(), {kBackgroundMode, handover.stepFile});
    if (!handover.operatorId.empty())
        start.arguments.push_back(handover.operatorId);
    return start;
}

std::optional<std::string> ServerCommand(const Handover& handover, const std::string& serverProgram,
                                         const std::string& password)
{
    std::string line = handover.debug ? kDeveloperStudio : "";
    if (!AddQuoted(line, serverProgram))
        return std::nullopt;
    line += std::string(" ") + kBackgroundMode;
    if (!AddQuoted(line, handover.stepFile) || !AddQuoted(line, handover.operatorId) ||
        !AddQuoted(line, password))
        return std::nullopt;
    // Without the developer studio the line began with a blank.
    return handover.debug ? line : line.substr(1);
}

} // namespace kn::composition::background
