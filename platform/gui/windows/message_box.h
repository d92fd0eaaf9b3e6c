// Message boxes and the beep.
#pragma once

#include "platform/sys/types.h"

#include <string_view>

inline constexpr UINT MB_OK = 0;
inline constexpr UINT MB_OKCANCEL = 1;
inline constexpr UINT MB_YESNOCANCEL = 3;
inline constexpr UINT MB_YESNO = 4;
inline constexpr UINT MB_RETRYCANCEL = 5;
inline constexpr UINT MB_TYPEMASK = 0x0F;

inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;

inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_TOPMOST = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDHELP = 9;

// Plain text, with lines broken at CR or LF. It lies over the active window, if there is one, and disables
// all others until it is answered; then activation and focus are as before. With no display and no test
// driver nobody could answer: the text goes to standard error, and the answer is the most cautious one.
int MessageBox(std::string_view text, std::string_view caption, UINT style = MB_OK);

void MessageBeep();
