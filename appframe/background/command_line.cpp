#include "appframe/background/command_line.h"

namespace kn::background {

namespace {

constexpr const char* kDeveloperStudio = "msdev.exe";
constexpr const char* kBackgroundMode = "background";

// With the blank that goes before it; an empty part stays out altogether.
std::string Quoted(const std::string& part)
{
    return part.empty() ? "" : " \"" + part + "\"";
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

std::string ServerCommand(const Handover& handover, const std::string& serverProgram,
                          const std::string& password)
{
    const std::string program = "\"" + serverProgram + "\"";
    return (handover.debug ? std::string(kDeveloperStudio) + " " : "") + program + " " + kBackgroundMode +
           Quoted(handover.stepFile) + Quoted(handover.operatorId) + Quoted(password);
}

} // namespace kn::background
