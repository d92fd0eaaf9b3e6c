// How a run is handed to a background process: the program and its arguments, on this machine or for
// the process server. Every part is an argument of its own, so that a blank in a folder or an operator id
// shifts nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kn::composition::background {

struct Handover {
    std::string stepFile; // unquoted
    std::string operatorId;
    bool debug = false;
};

struct LocalStart {
    std::string program;
    std::vector<std::string> arguments;
};

// The running program, or in debug mode the developer studio with the installed program.
LocalStart LocalCommand(const Handover& handover, const std::string& runningProgram,
                        const std::string& installedProgram);
// The process server is given a text, and the password as its last part, for it has no other channel.
// None when a part holds both kinds of quote, so that the text would not give it back whole.
std::optional<std::string> ServerCommand(const Handover& handover, const std::string& serverProgram,
                                         const std::string& password);

} // namespace kn::composition::background
