// The process: its module path and command line, its version, its end and debugger breakpoints.
#pragma once

#include "platform/wintypes.h"

#include <string>

// "C:" + the executable's absolute path with backslashes (the Linux root plays drive C:), whatever the
// module (the program loads no library by name). A buffer too
// small gets the path cut and terminated, the result is the buffer size and the error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// The executable's whole path in that form, never cut; empty when it cannot be found.
std::string PLAT_ModuleFileName();
// The same as a Linux path (empty when unknown).
std::string PLAT_ModuleNativePath();
// The program path and its arguments joined by spaces.
LPCSTR GetCommandLineA();

struct OSVERSIONINFOA
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// NT 5.1; the size field must be sizeof(OSVERSIONINFOA).
BOOL GetVersionExA(OSVERSIONINFOA* info);

// Ends at once, no destructors; Linux keeps the low 8 bits of the code.
[[noreturn]] void ExitProcess(UINT exitCode);
// Given GetCurrentProcess(): ends the process at once, as ExitProcess but without flushing the C streams
// (async-signal-safe, for the crash report). The game ends no other process: any other handle gives
// FALSE with ERROR_INVALID_HANDLE.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Stops in the debugger when one is attached; otherwise only recorded.
void DebugBreak();
bool PLAT_IsDebuggerPresent();
// How many breakpoints were passed over because no debugger was attached.
int PLAT_IgnoredDebugBreaks();

// Called once by main() before the game's entry point.
void PLAT_SetCommandLine(int argc, char** argv);
