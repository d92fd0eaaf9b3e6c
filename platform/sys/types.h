// The scalar types and the handle of the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;

using BOOL = int;
inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// The size of a path buffer, its ending zero included.
inline constexpr int MAX_PATH = 260;

// An open file, mutex, mailslot or process. Handle values are never reused, so a stale one
// fails with ERROR_INVALID_HANDLE and cannot reach someone else's object.
enum class HANDLE : uint64_t {};
inline constexpr HANDLE INVALID_HANDLE_VALUE{};

// For a file, false means that data written earlier may be lost; the handle is gone either way.
bool CloseHandle(HANDLE handle);

inline constexpr DWORD INFINITE = 0xFFFFFFFF;

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Blocks until the calling thread owns a mutex, or a process has ended.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
