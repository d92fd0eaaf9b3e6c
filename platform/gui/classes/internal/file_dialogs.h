// The standard dialogs that choose a file to open or to save, or several to open.
//
// The user walks the drives and folders; the list shows the folders and the files that fit the chosen
// filter, matched without regard to case. A name typed or picked is taken as it stands, completed with the
// folder shown. The dialog neither tests whether a chosen file exists nor changes the current directory:
// the caller's hook decides, and may refuse the choice, which keeps the dialog open.
#pragma once

#include "platform/gui/windows.h"

#include <functional>
#include <string>
#include <vector>

// The controls and labels, by which a hook reaches them.
inline constexpr int kFileNameEdit = 1152;
inline constexpr int kFileTypeList = 1136;
inline constexpr int kFileList = 1120;
inline constexpr int kFolderList = 1137;
inline constexpr int kFileNameLabel = 1090;
inline constexpr int kFileTypeLabel = 1089;
inline constexpr int kFolderLabel = 1091;

inline constexpr unsigned OFN_ALLOWMULTISELECT = 0x200;

struct FileFilter {
    std::string description;
    std::string patterns; // such as "*.mac", or several joined by ";"
};

struct OPENFILENAME {
    std::vector<FileFilter> filters;
    int filterIndex = 1; // from 1; also the one chosen
    std::string initialName;
    std::string initialFolder; // the current directory when empty or missing
    std::string title;
    unsigned flags = 0;

    // Once, when the dialog is made and before it shows.
    std::function<void(HWND dialog)> onInit;
    // For each OK. The names are one full path, or a folder followed by the names chosen in it, each as
    // typed, blanks and all. The hook may change them. False keeps the dialog open.
    std::function<bool(HWND dialog, int filterIndex, std::vector<std::string>& names)> onFileOk;

    // Out, as onFileOk left them.
    std::vector<std::string> chosen;
};

// False when the dialog was cancelled.
bool GetOpenFileName(OPENFILENAME& request);
bool GetSaveFileName(OPENFILENAME& request);
