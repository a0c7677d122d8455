#include "pc/app/log.h"

#include "pc/app/shell.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/handle.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr std::size_t kLineBuffer = 2048;
constexpr const char* kLogFile = "TVM.LOG";

HANDLE g_log = INVALID_HANDLE_VALUE;
bool g_failureSaid = false;

// A log that cannot be opened or written is said once, on stderr; the game goes on without it.
void SayLogFailure(const char* what)
{
    if (!g_failureSaid)
    {
        g_failureSaid = true;
        std::fprintf(stderr, "%s: the log %s could not be %s (error %u); later lines are lost\n", APP_TITLE,
                     kLogFile, what, static_cast<unsigned>(GetLastError()));
    }
}

// Unbuffered: each line reaches the file as it is written, so the log is complete up to the last line
// even when the process dies.
void WriteToLog(const char* text)
{
    if (g_log == INVALID_HANDLE_VALUE)
    {
        return;
    }
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    DWORD written = 0;
    if (!WriteFile(g_log, text, length, &written, nullptr) || written != length)
    {
        SayLogFailure("written");
    }
}
} // namespace

std::string APP_AscTime(const SYSTEMTIME& time)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* day = time.wDayOfWeek < 7 ? kDays[time.wDayOfWeek] : "???";
    const char* month = time.wMonth >= 1 && time.wMonth <= 12 ? kMonths[time.wMonth - 1] : "???";
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, time.wDay, time.wHour,
                  time.wMinute, time.wSecond, time.wYear);
    return text;
}

void APP_LogOpen()
{
    DeleteFileA("ERRasser.log");
    APP_LogClose();
    g_failureSaid = false;
    g_log = CreateFileA(kLogFile, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (g_log == INVALID_HANDLE_VALUE)
    {
        SayLogFailure("opened");
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    APP_LogPrintf("*************************************************************************\n"
                  "Engine v%d-%d  Start - %s\n",
                  APP_ENGINE_VERSION_MAJOR, APP_ENGINE_VERSION_MINOR, APP_AscTime(now).c_str());
}

void APP_LogClose()
{
    if (g_log != INVALID_HANDLE_VALUE)
    {
        CloseHandle(g_log);
        g_log = INVALID_HANDLE_VALUE;
    }
}

void APP_LogPrintf(const char* format, ...)
{
    if (g_log == INVALID_HANDLE_VALUE)
    {
        return;
    }
    char line[kLineBuffer];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    WriteToLog(line);
}

void APP_DebugPrintf(const char* format, ...)
{
    char line[kLineBuffer];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    OutputDebugStringA(line);
}

void APP_FrameHook() {}
