// Temporary definitions, until the windows and the class library are built.

#include "platform/gui/beep.h"
#include "platform/gui/classes/win_app.h"

#include <cstdio>

void MessageBeep(UINT)
{
    std::fputc('\a', stderr);
}

void CWinApp::WinHelp(DWORD, UINT)
{
    std::fputs("Help is not available.\n", stderr);
}
