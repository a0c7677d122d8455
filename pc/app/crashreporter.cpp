/*
 * Splits crash reporting into preparation and writing. Install fills the static g_reporter with
 * the report path, executable facts, module list and clock offset, and sets the exception filter
 * as its last step. When a fault gets through, Filter adds what only the exception and the moment
 * can tell, points a CrashFacts record at the prepared data and has APP_WriteCrashReport send the
 * text through WriteToFile into a signal-safe file. A piece that Install could not gather keeps
 * its empty default, and the report is written without it.
 */
#include "pc/app/crashreporter.h"

#include "pc/app/crashreport.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/find.h"
#include "platform/library.h"
#include "platform/memory_status.h"
#include "platform/pathmodel.h"
#include "platform/process.h"
#include "platform/signal_safe_file.h"
#include "platform/sync.h"
#include "platform/toolhelp.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace
{
// Modules beyond this number are left out of the report; the storage is static, so its size is
// fixed here.
constexpr std::size_t kMaxModules = 256;
// File times count 100-nanosecond steps from 1601; this is the count at 1970-01-01, where time_t
// begins.
constexpr std::uint64_t kFileTimeTo1970 = 116444736000000000ull;

// Install writes this record and Filter only reads it. The path pointers in modules lead into
// modulePaths of the same object, so a copy of the record would still point into the original.
struct ReporterState
{
    char title[128] = "Crash Report";
    char fileName[64] = "Crash.log";
    char reportPath[4096] = "";
    bool executableKnown = false;
    DWORD executableSize = 0;
    char executableTime[32] = "";
    CrashModule modules[kMaxModules] = {};
    char modulePaths[kMaxModules][MAX_PATH] = {};
    std::size_t moduleCount = 0;
    bool stackWalk = false;
    // Local time minus UTC, in seconds, measured at Install: localtime may lock inside a fault handler.
    LONGLONG localOffset = 0;
};

// Constant-initialised: the reporter is installed by static initialisation in another translation unit,
// which may run before this one's dynamic initialisation.
constinit ReporterState g_reporter;

void CopyText(char* destination, std::size_t capacity, const char* text)
{
    // The copy is cut to fit and terminated in either case: a capacity of 64 keeps 63 characters.
    // A null text empties the destination rather than leaving the default in it.
    std::snprintf(destination, capacity, "%s", text ? text : "");
}

bool IsAbsolute(const char* path)
{
    // A leading slash of either kind or a colon in second place counts as absolute. The test of
    // path[0] before path[1] keeps an empty string from being read past its end.
    return path[0] == '\\' || path[0] == '/' || (path[0] != '\0' && path[1] == ':');
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
LONGLONG DaysFromCivil(LONGLONG year, unsigned month, unsigned day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    year -= month <= 2;
    // Division truncates toward zero; taking off 399 first makes negative years round down to
    // their 400-year era.
    const LONGLONG era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // The term with 153 gives the days before a month counted from March: for May, two months on,
    // (153 * 2 + 2) / 5 = 61, which is March's 31 and April's 30.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 itself the sum is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<LONGLONG>(dayOfEra) - 719468;
}

SYSTEMTIME CivilFromSeconds(LONGLONG seconds)
{
    LONGLONG days = seconds / 86400;
    LONGLONG rest = seconds % 86400;
    // Times before 1970 need a remainder from 0 up: -1 becomes day -1 with 86399 seconds, which is
    // 23:59:59 on 1969-12-31.
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    const LONGLONG z = days + 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365. Day 1460 of an era, a 29 February, gives
    // 1459 / 365 = 3; undivided by this correction it would slip into year 4.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 counted from March are March to December; 10 and 11 are January and February,
    // for which the next line adds the year back.
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const LONGLONG year = static_cast<LONGLONG>(yearOfEra) + era * 400 + (month <= 2);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(rest / 3600);
    time.wMinute = static_cast<WORD>(rest / 60 % 60);
    time.wSecond = static_cast<WORD>(rest % 60);
    return time;
}

void GatherExecutableFacts(const std::string& path)
{
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        // executableKnown stays false, and the report's header leaves out both executable lines.
        return;
    }
    FindClose(search);
    const std::uint64_t stamp =
        (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    const std::time_t seconds = static_cast<std::time_t>((stamp - kFileTimeTo1970) / 10000000);
    // ctime hands out a shared buffer, so its text is copied at once. Its 26 bytes, newline and
    // terminator included, fit the 32 of the field.
    CopyText(g_reporter.executableTime, sizeof g_reporter.executableTime, std::ctime(&seconds));
    // A file of 4 GiB or more is shown as the largest DWORD.
    g_reporter.executableSize = found.nFileSizeHigh != 0 ? 0xFFFFFFFFu : found.nFileSizeLow;
    g_reporter.executableKnown = true;
}

void GatherModules()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
    {
        return;
    }
    MODULEENTRY32 entry{};
    // Module32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more && g_reporter.moduleCount < kMaxModules;
         more = Module32Next(snapshot, &entry))
    {
        const std::size_t i = g_reporter.moduleCount++;
        // The entry is overwritten by the next module, so the path needs storage of its own.
        // Modules loaded after this pass do not appear in the report.
        CopyText(g_reporter.modulePaths[i], MAX_PATH, entry.szExePath);
        g_reporter.modules[i] = {g_reporter.modulePaths[i], entry.modBaseSize,
                                 reinterpret_cast<std::uintptr_t>(entry.modBaseAddr)};
    }
    CloseHandle(snapshot);
}

void MeasureLocalOffset()
{
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const LONGLONG localSeconds = DaysFromCivil(local.wYear, local.wMonth, local.wDay) * 86400 + local.wHour * 3600 +
                                  local.wMinute * 60 + local.wSecond;
    // Time zones move by whole minutes; rounding drops the seconds that passed between the two readings.
    const LONGLONG difference = localSeconds - PLAT_Time();
    // Half a minute is added away from zero because the division truncates: 7203 becomes 7200 and
    // -17999 becomes -18000. The offset stays as measured, even if daylight saving changes while
    // the program runs.
    g_reporter.localOffset = (difference >= 0 ? difference + 30 : difference - 30) / 60 * 60;
}

void WriteToFile(void* context, const char* bytes, std::size_t length)
{
    // The context is the address of the file descriptor that Filter keeps on its stack.
    PLAT_SignalSafeWrite(*static_cast<int*>(context), bytes, length);
}
} // namespace

void CrashReporter::Install(const char* title, const char* fileName)
{
    CopyText(g_reporter.title, sizeof g_reporter.title, title);
    CopyText(g_reporter.fileName, sizeof g_reporter.fileName, fileName);
    const std::string executable = PLAT_ModuleFileName();
    const std::size_t slash = executable.rfind('\\');
    // With the executable at C:\Game\App.exe, "Crash.log" becomes C:\Game\Crash.log. Without a
    // backslash in the executable's path the name is used as it stands.
    const std::string report = IsAbsolute(g_reporter.fileName) || slash == std::string::npos
                                   ? std::string(g_reporter.fileName)
                                   : executable.substr(0, slash + 1) + g_reporter.fileName;
    std::string nativeReport;
    // Filter opens the file by its native path, so the translation is done here. If it fails,
    // reportPath stays empty and a crash ends the process without a report.
    if (PLAT_ToNativePath(report.c_str(), nativeReport))
    {
        CopyText(g_reporter.reportPath, sizeof g_reporter.reportPath, nativeReport.c_str());
    }
    DeleteFileA(report.c_str());

    GatherExecutableFacts(executable);
    GatherModules();
    MeasureLocalOffset();
    HMODULE imageHelp = LoadLibraryA("IMAGEHLP.DLL");
    // The three functions are only looked up, not called; the flag says whether they all exist.
    g_reporter.stackWalk = imageHelp && GetProcAddress(imageHelp, "StackWalk64") &&
                           GetProcAddress(imageHelp, "SymFunctionTableAccess64") &&
                           GetProcAddress(imageHelp, "SymGetModuleBase64");
    // Setting the filter last means that it cannot meet a half-filled record.
    SetUnhandledExceptionFilter(&CrashReporter::Filter);
}

LONG CrashReporter::Filter(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const CONTEXT& context = *exception->ContextRecord;
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);

    CrashFacts facts{};
    facts.title = g_reporter.title;
    facts.date = CivilFromSeconds(PLAT_Time() + g_reporter.localOffset);
    facts.executableKnown = g_reporter.executableKnown;
    facts.executableSize = g_reporter.executableSize;
    facts.executableTime = g_reporter.executableTime;
    facts.code = record.ExceptionCode;
    // A parameter that the exception does not carry is reported as 0, since its array entry has no
    // meaning.
    facts.parameters[0] = record.NumberParameters > 0 ? record.ExceptionInformation[0] : 0;
    facts.parameters[1] = record.NumberParameters > 1 ? record.ExceptionInformation[1] : 0;
    facts.exceptionAddress = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    facts.threadId = GetCurrentThreadId();
    // The values are matched to CrashRegisters by position, so this order has to follow the
    // declaration of its fields.
    facts.registers = {context.Edi, context.Esi, context.Eax, context.Ebx,    context.Ecx,   context.Edx,
                       context.Ebp, context.Eip, context.Esp, context.EFlags, context.SegCs, context.SegSs};
    facts.memory = {memory.dwMemoryLoad, memory.dwTotalPhys, memory.dwAvailPhys, memory.dwTotalVirtual,
                    memory.dwAvailVirtual};
    facts.modules = g_reporter.modules;
    facts.moduleCount = g_reporter.moduleCount;
    facts.stackWalkAvailable = g_reporter.stackWalk;

    int file = g_reporter.reportPath[0] ? PLAT_SignalSafeCreate(g_reporter.reportPath) : -1;
    if (file >= 0)
    {
        APP_WriteCrashReport(facts, WriteToFile, &file);
        PLAT_SignalSafeClose(file);
    }
    // This happens whether or not the report could be written, and runs no destructors or exit
    // handlers in the faulted process.
    TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
