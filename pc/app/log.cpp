/*
 * Keeps one log file for the whole program. Opening starts a fresh file with a banner; after that
 * each message is formatted on the stack, written and flushed. Messages are dropped without error
 * while no log is open, so callers need not check. The debugger output takes a separate path that
 * does not depend on the log.
 */
#include "pc/app/log.h"

#include "pc/app/shell.h"
#include "platform/clock.h"
#include "platform/crtfile.h"
#include "platform/dialog.h"
#include "platform/files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr std::size_t kLineBuffer = 2048;
constexpr const char* kLogFile = "TVM.LOG";

CRT_FILE* g_log = nullptr;
bool g_failureSaid = false;

// A log that cannot be opened or written is said once, on stderr; the game goes on without it.
void SayLogFailure(const char* what)
{
    if (!g_failureSaid)
    {
        g_failureSaid = true;
        std::fprintf(stderr, "%s: the log %s could not be %s (error %u); later lines are lost\n", APP_TITLE, kLogFile,
                     what, static_cast<unsigned>(GetLastError()));
    }
}

void WriteToLog(const char* text)
{
    if (!g_log)
    {
        return;
    }
    const std::size_t length = std::strlen(text);
    if (crt_fwrite(text, 1, length, g_log) != length || crt_fflush(g_log) != 0)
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
    // A second opening must first let go of the old file, or its handle would be lost and the
    // delete below would meet a file still in use.
    APP_LogClose();
    // Lets a failure of the new log be reported even if an earlier one already was.
    g_failureSaid = false;
    // A fresh file: a link planted under the log's name is removed, never written through.
    DeleteFileA(kLogFile);
    g_log = crt_fopen(kLogFile, "w");
    if (!g_log)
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
    if (g_log)
    {
        crt_fclose(g_log);
        g_log = nullptr;
    }
}

void APP_LogPrintf(const char* format, ...)
{
    // Tested before formatting, so a message without a log costs next to nothing.
    if (!g_log)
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
