// Stands in for KNClient, the client of a process server, which is a product of its own: no server is
// ever enabled, so every background process runs on this machine.
#pragma once

#include "platform/sys/text.h"

#include <cstdint>

bool _KNServerEnabled();
bool _KNServerAvailable();
bool _KNClientServerMatch();
CString _KNGetServerKNPath();
// Above 0 when the server has started the process.
int32_t _KNSendProcessToServer(const char* commandLine, const char* currentFolder);
CString _KNConvertMappedPathToUNC(const char* path);
