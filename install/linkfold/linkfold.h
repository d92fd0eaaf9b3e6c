// "LINKFOLD.DLL": the family's program folders and shortcuts in the Start menu and on the desktop.
// Install programs load it by name. Each function answers 1 or 0, shows nothing, and leaves done what it did.
#pragma once

#include <cstdint>

extern "C" {

// The program folder and its "Release Notes".
int32_t CreateWendmarrowFolder(const char* folder);
// The name may begin with a subfolder.
int32_t AddShortcut(const char* folder, const char* name, const char* target);

// These two go through all shortcuts and ignore case. An empty text is found in none.
// Takes the text out of targets and working folders, which are then in capitals.
int32_t FixShortcutPath(const char* text);
// Deletes those whose target or arguments hold the text.
int32_t RemoveShortcuts(const char* text);

// Deletes the shortcuts to readme files and release notes that lie directly in the family's program folder.
int32_t RemoveReadmeFiles();

// The entries of an in-process server. It has no classes.
int32_t DllGetClassObject(const void* classId, const void* interfaceId, void** object);
int32_t DllCanUnloadNow();
int32_t DllRegisterServer();
}
