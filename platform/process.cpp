/*
 * Answers Win32 process calls from what Linux keeps under /proc. The module path is the
 * /proc/self/exe link rewritten as a C: path; PLAT_ModuleFileName wraps GetModuleFileNameA to get
 * it whole. The command line is one shared text, filled from main's arguments or, when asked for
 * earlier, from the kernel's copy. Both ending calls finish in _exit, and DebugBreak raises a trap
 * only while a tracer is attached.
 */
#include "platform/process.h"

#include "platform/sync.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{
std::atomic<int> g_ignoredBreaks{0};

struct CommandLine
{
    std::once_flag readOnce;
    std::string text;
};

CommandLine& TheCommandLine()
{
    static CommandLine line;
    return line;
}

// Before main() hands over its arguments, the kernel's copy serves.
std::string ReadOwnCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The kernel ends each argument with a NUL; the last ones go first, or the loop below would
    // turn them into trailing spaces.
    while (!text.empty() && text.back() == '\0')
    {
        text.pop_back();
    }
    for (char& c : text)
    {
        if (c == '\0')
        {
            c = ' ';
        }
    }
    return text;
}

std::string ModulePath()
{
    const std::string native = PLAT_ModuleNativePath();
    if (native.empty())
    {
        return {};
    }
    std::string result = "C:";
    for (const char c : native)
    {
        result += c == '/' ? '\\' : c;
    }
    return result;
}
} // namespace

std::string PLAT_ModuleNativePath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminator, so the string is built from the returned length.
    return length <= 0 ? std::string() : std::string(path, static_cast<std::size_t>(length));
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    const std::string path = ModulePath();
    if (path.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Equality counts as too small, since the terminator needs a byte: a 10-character path in a
    // 10-byte buffer yields 9 characters and returns 10.
    if (path.size() >= size)
    {
        // Cut and terminated; the full size tells the caller it was cut.
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

LPCSTR GetCommandLineA()
{
    CommandLine& line = TheCommandLine();
    std::call_once(line.readOnce, [&line] { line.text = ReadOwnCommandLine(); });
    return line.text.c_str();
}

void PLAT_SetCommandLine(int argc, char** argv)
{
    CommandLine& line = TheCommandLine();
    // Spends the flag with an empty call, so a later GetCommandLineA keeps this text instead of
    // reading the kernel's copy over it.
    std::call_once(line.readOnce, [] {});
    line.text.clear();
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0)
        {
            line.text += ' ';
        }
        line.text += argv[i];
    }
}

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = '\0';
    return TRUE;
}

void ExitProcess(UINT exitCode)
{
    // _exit leaves stdio buffers unwritten, so all output streams are flushed first.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode & 0xFF));
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    if (process != GetCurrentProcess())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    _exit(static_cast<int>(exitCode & 0xFF));
}

void DebugBreak()
{
    if (PLAT_IsDebuggerPresent())
    {
        std::raise(SIGTRAP);
        return;
    }
    g_ignoredBreaks.fetch_add(1, std::memory_order_relaxed);
    std::fputs("debug break ignored: no debugger attached\n", stderr);
}

int PLAT_IgnoredDebugBreaks()
{
    return g_ignoredBreaks.load(std::memory_order_relaxed);
}

bool PLAT_IsDebuggerPresent()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("TracerPid:", 0) == 0)
        {
            // The number starts after the 10 characters of the label; strtol skips the blank
            // between. Zero means nobody is tracing.
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
        }
    }
    return false;
}

std::string PLAT_ModuleFileName()
{
    std::string path(MAX_PATH, '\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
        {
            return {};
        }
        // A result below the buffer size is a complete path; one equal to it was cut, so the
        // buffer doubles and the call repeats, 260 bytes becoming 520.
        if (length < path.size())
        {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
