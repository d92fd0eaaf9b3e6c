// Looking for a panel in a screen file that the caller has opened.
#pragma once

#include "platform/sys/types.h"

// Whether the file, read from its start, has that panel. Names are compared without regard to case.
bool KNDoesPanelExist(HANDLE file, const char* screen, const char* panel);
