// What every refused login does, whichever way the operator came.
#pragma once

#include <string_view>

namespace kn::security {

// Guessing must cost time and leave a trace: the log names the operator, the program and the station, and
// never what was typed. Answers after a pause.
void RefuseLogin(std::string_view id);

} // namespace kn::security
