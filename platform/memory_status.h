// The memory status in the 32-bit record the game reads: every amount above 4 GB - 1 reads 0xFFFFFFFF.
#pragma once

#include "platform/wintypes.h"

struct MEMORYSTATUS
{
    DWORD dwLength;
    DWORD dwMemoryLoad; // percent of the physical memory in use
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};

// Physical memory from sysinfo (available = free + buffers); the page file is physical memory and swap
// together; virtual memory is the process's address-space limit (the whole user space when unlimited)
// and what its mappings leave of it. Async-signal-safe: a crash handler may call it.
void GlobalMemoryStatus(MEMORYSTATUS* status);
