// Starting programs, and what a process knows of itself.
#pragma once

#include "platform/sys/errors.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

struct ProcessStart {
    // "NAME.exe", alone or with a DOS folder; libraries.h says where it is looked for. A desktop program that
    // is not there, such as "calc.exe", is its counterpart on the host's PATH (docs/windows.md).
    std::string program;
    // Without argument 0. Each arrives as it is: there is no shell.
    std::vector<std::string> arguments;
    // Handed over through a pipe that only the child has; at most 4096 bytes.
    std::string standardInput;
    // In a session of its own, so that it outlives the terminal, and with no console: its standard output
    // and error go nowhere.
    bool detached = false;
};

// The arguments of this process, argument 0 as "NAME.exe".
const std::vector<std::string>& ProcessArguments();

// One line of standard input without its end. Empty at the end of input, and when it is a terminal.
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
