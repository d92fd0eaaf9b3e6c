// Programs: starting them and what a process knows of itself, the libraries they load by name, and the
// mailslots through which they send each other messages.
//
// In this order: processes; libraries; mailslots.
#pragma once

#include "platform/sys/errors.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Processes ---------------------------------------------------------------------------------------------
// Starting programs, and what a process knows of itself.

namespace kn {

struct ProcessStart {
    // "NAME.exe", alone or with a DOS folder; the libraries below say where it is looked for. A desktop
    // program that is not there, such as "calc.exe", is its counterpart on the host's PATH (docs/windows.md).
    std::string program;
    // Without argument 0. Each arrives as it is: there is no shell.
    std::vector<std::string> arguments;
    // Handed over through a pipe that only the child has, in UTF-8 as the arguments are; at most 4096 bytes
    // once in UTF-8.
    std::string standardInput;
    // In a session of its own, so that it outlives the terminal, and with no console: its standard output
    // and error go nowhere.
    bool detached = false;
};

// The arguments of this process, argument 0 as "NAME.exe".
const std::vector<std::string>& ProcessArguments();

// One line of standard input without its end, read as UTF-8 as a terminal types it. Empty at the end of
// input, and when it is a terminal.
std::string ReadStandardInputLine();

// Starts a program of the host, found by its PATH, such as the desktop's opener or the spooler.
// The arguments begin with the program's name, and are UTF-8.
HANDLE StartHostProgram(const std::vector<std::string>& arguments);

} // namespace kn

// The child inherits the root, the current drive and folders, and no lock or handle. Closing the
// handle lets it run on.
HANDLE CreateProcess(const kn::ProcessStart& start);
DWORD GetProcessId(HANDLE process);
// None while it runs; 128 plus the signal when it was killed.
std::optional<int> GetExitCodeProcess(HANDLE process);

DWORD GetCurrentProcessId();
// Flushes the standard streams and ends the process at once: no destructor runs under other threads' feet.
[[noreturn]] void ExitProcess(int code);

// "PATH" is answered as DOS folders: the entries of the host's that lie on a drive, joined by ";".
std::optional<std::string> GetEnvironmentVariable(std::string_view name);
// No value removes the variable.
void SetEnvironmentVariable(std::string_view name, std::optional<std::string_view> value);

// The name under which the user is logged in; empty when there is none.
std::string WNetGetUser();

// --- Libraries ---------------------------------------------------------------------------------------------
// Libraries by name, and where programs and libraries are looked for.
//
// "NAME.exe" is the host file "name" (or "name.exe") and "NAME.DLL" is "name.so" or "libname.so", in any
// case. A name with a DOS folder is looked for there only. A bare name is looked for beside the running
// program, beside the platform layer, and in the module folder; never in the current folder or by PATH.

using HMODULE = struct ModuleTag*;

HMODULE LoadLibrary(std::string_view name);
bool FreeLibrary(HMODULE module);
// A library that is loaded already, or the program itself for an empty name. Null when there is none.
HMODULE GetModuleHandle(std::string_view name = {});
// One of the module's own exports, never one of a library that it depends on.
void* GetProcAddress(HMODULE module, const char* name);

// "NAME.exe" or "NAME.DLL", after its DOS folder when it lies on a drive. Null means the program.
std::string GetModuleFileName(HMODULE module = nullptr);

namespace kn {

// The DOS folder in which the installation keeps its programs and libraries.
void SetModuleFolder(std::string_view folder);

// The libraries beside the running program and in the module folder, without ".DLL".
std::vector<std::string> InstalledLibraries();

// The module whose code or data holds that address.
HMODULE ModuleOf(const void* address);

} // namespace kn

// --- Mailslots ---------------------------------------------------------------------------------------------
// Mailslots: one process reads whole messages that any process of this root sends to a name of the
// form "\\.\mailslot\name". A mailslot ends with its reader's handle.

// Fails with ERROR_ALREADY_EXISTS while the name has a reader.
HANDLE CreateMailslot(std::string_view name);
// The next message; none with ERROR_SEM_TIMEOUT when the time passes first.
std::optional<std::string> ReadMailslot(HANDLE mailslot, DWORD milliseconds);
// Fails with ERROR_FILE_NOT_FOUND when there is no reader, and gives up on one that stopped reading.
bool WriteMailslot(std::string_view name, std::string_view message);
