// The text of the crash report "Crash.log", made from the facts gathered when the process faulted. The
// writer allocates nothing and calls no library function that could take a lock, so that it can run
// inside a fault handler: every line is built in a fixed buffer and handed to the sink.
#pragma once

#include "platform/crash.h"

#include <cstddef>
#include <cstdint>

// The longest line before its "\r\n"; longer text is cut.
inline constexpr std::size_t APP_CRASH_LINE_LENGTH = 253;

struct CrashRegisters
{
    std::uint64_t edi, esi, eax, ebx, ecx, edx;
    std::uint64_t ebp, eip, esp, eflags, segCs, segSs;
};

struct CrashModule
{
    const char* path;
    std::uint64_t size;
    std::uint64_t base;
};

struct CrashFrame
{
    std::uint64_t address;
    std::uint64_t returnAddress;
    std::uint64_t frame;
    std::uint64_t stack;
};

struct CrashMemoryStatus
{
    DWORD load; // percent
    DWORD totalPhysical;
    DWORD availablePhysical;
    DWORD totalVirtual;
    DWORD availableVirtual;
};

struct CrashFacts
{
    const char* title;
    SYSTEMTIME date;
    // The executable's size and its modification time in the ctime form ("...\n"), when known.
    bool executableKnown;
    DWORD executableSize;
    const char* executableTime;

    DWORD code;
    // The first two exception parameters (for an access violation: non-zero for a write, and the address).
    std::uint64_t parameters[2];
    std::uint64_t exceptionAddress;
    DWORD threadId;
    CrashRegisters registers;
    CrashMemoryStatus memory;
    const CrashModule* modules;
    std::size_t moduleCount;
    // False when no stack walk is available: the section has its heading and no lines.
    bool stackWalkAvailable;
    const CrashFrame* frames;
    std::size_t frameCount;
};

using CrashSink = void (*)(void* context, const char* bytes, std::size_t length);

void APP_WriteCrashReport(const CrashFacts& facts, CrashSink sink, void* context);

// A 32-bit value in decimal with a comma between groups of three digits ("1,234,567"), into 64 bytes.
void APP_FormatCrashNumber(DWORD value, char (&text)[64]);
