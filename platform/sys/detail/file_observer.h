// The observer that ObserveFiles set on this thread, told by the calls that make and delete files.
#pragma once

#include "platform/sys/files.h"

namespace kn::sys {

void TellFileObserver(FileEvent event, std::string_view path, HANDLE file);

} // namespace kn::sys
