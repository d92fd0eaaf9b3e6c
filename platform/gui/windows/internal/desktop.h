// What the desktop does for a program: the clipboard, opening documents, and help.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "platform/sys/types.h"

#include <optional>
#include <string>
#include <string_view>

// Lines end with CR LF.
void SetClipboardText(std::string_view text);
// Nothing when it is empty, and when the code page lacks one of its characters: the paste is then refused
// whole with a beep.
std::optional<std::string> GetClipboardText();
// Cheap enough to poll.
bool ClipboardHasText();

// Hands a file (by DOS path) or a web or mail address to the desktop's opener, never through a shell.
bool ShellOpen(std::string_view fileOrAddress);

// The same for a file, answering above 32 when the opener took it, else why not. The opener finds out only
// later that no program opens the file, or that one failed: then the window is posted WM_SHELLOPENFAILED,
// with why in wParam as the answer would have said it (0 for any other failure).
inline constexpr UINT SE_ERR_FNF = 2;      // no such file
inline constexpr UINT SE_ERR_NOASSOC = 31; // no program opens it
inline constexpr UINT WM_SHELLOPENFAILED = 0x03F0;
UINT ShellOpenFile(std::string_view path, HWND told);

// What the desktop shows for a file: its icon (which lives as long as the process), its name and the name
// of its kind. False when there is no such file.
struct SHFILEINFO {
    HICON icon = nullptr;
    std::string displayName;
    std::string typeName;
};
bool SHGetFileInfo(std::string_view path, SHFILEINFO* info);

inline constexpr UINT HELP_CONTEXT = 1;
inline constexpr UINT HELP_QUIT = 2;
inline constexpr UINT HELP_CONTENTS = 3;
inline constexpr UINT HELP_CONTEXTPOPUP = 8;
inline constexpr UINT HELP_FINDER = 11;

// There is no help viewer: every command but HELP_QUIT says so in a message box, and answers false.
bool WinHelp(std::string_view helpFile, UINT command, DWORD data);
