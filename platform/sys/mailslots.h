// Mailslots: one process reads whole messages that any process of this root sends to a name of the
// form "\\.\mailslot\name". A mailslot ends with its reader's handle.
#pragma once

#include "platform/sys/errors.h"

#include <optional>
#include <string>
#include <string_view>

// Fails with ERROR_ALREADY_EXISTS while the name has a reader.
HANDLE CreateMailslot(std::string_view name);
// The next message; none with ERROR_SEM_TIMEOUT when the time passes first.
std::optional<std::string> ReadMailslot(HANDLE mailslot, DWORD milliseconds);
// Fails with ERROR_FILE_NOT_FOUND when there is no reader, and gives up on one that stopped reading.
bool WriteMailslot(std::string_view name, std::string_view message);
