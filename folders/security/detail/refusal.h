// What every refused login does, whichever way the operator came.
#pragma once

#include <string_view>

namespace kn::security {

// Guessing must cost time and leave a trace: the log names the operator, the program and the station, and
// never the password. Answers after a pause. An id that names no operator is not written: it may well be a
// password typed into the wrong field.
void RefuseLogin(std::string_view knownId);
void RefuseUnknownLogin();

} // namespace kn::security
