#include "pc/app/log.h"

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

CRT_FILE* g_log = nullptr;

void WriteToLog(const char* text)
{
    if (!g_log)
    {
        return;
    }
    crt_fwrite(text, 1, std::strlen(text), g_log);
    crt_fflush(g_log);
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
    g_log = crt_fopen("TVM.LOG", "w");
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
