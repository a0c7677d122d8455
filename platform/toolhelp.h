// The module list of the process, as a tool-help snapshot: every loaded file in load order, the
// executable first, each with its full path in the layer's "C:\..." form, its base (its lowest mapped
// address) and the span of its mapped segments. The snapshot allocates: a crash handler that may not call
// malloc takes it ahead of time (the program loads no library later, platform/library.h).
#pragma once

#include "platform/wintypes.h"

inline constexpr DWORD TH32CS_SNAPMODULE = 0x00000008;
inline constexpr DWORD MAX_MODULE_NAME32 = 255;
inline constexpr DWORD ERROR_BAD_LENGTH = 24;

struct MODULEENTRY32
{
    DWORD dwSize; // set to sizeof(MODULEENTRY32) by the caller
    DWORD th32ModuleID;
    DWORD th32ProcessID;
    DWORD GlblcntUsage;
    DWORD ProccntUsage;
    BYTE* modBaseAddr;
    DWORD modBaseSize;
    HMODULE hModule;
    char szModule[MAX_MODULE_NAME32 + 1]; // the file name
    char szExePath[MAX_PATH];             // the full path, cut to fit
};

// Only modules of the calling process (id 0 or its own): INVALID_HANDLE_VALUE with ERROR_INVALID_PARAMETER
// for other flags or processes. Closed with CloseHandle.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// FALSE with ERROR_NO_MORE_FILES past the last module, ERROR_BAD_LENGTH for a wrong dwSize,
// ERROR_INVALID_HANDLE for a handle that is no snapshot.
BOOL Module32First(HANDLE snapshot, MODULEENTRY32* entry);
BOOL Module32Next(HANDLE snapshot, MODULEENTRY32* entry);
