/*
 * Fills the memory record from sysinfo, the address-space limit and the process's own mappings.
 * GlobalMemoryStatus works in 64-bit byte counts throughout and passes each amount through Clamp
 * only when storing it, so sums and differences are exact before they are cut to 32 bits.
 */
#include "platform/memory_status.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace
{
// The user half of the 48-bit address space.
constexpr std::uint64_t kUserSpace = std::uint64_t{1} << 47;

DWORD Clamp(std::uint64_t value)
{
    return static_cast<DWORD>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
}

// The size of the process's mappings: the first field of /proc/self/statm, in pages. 0 when unreadable.
std::uint64_t MappedBytes()
{
    const int file = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
    {
        return 0;
    }
    char text[64];
    const ssize_t length = read(file, text, sizeof text);
    close(file);
    std::uint64_t pages = 0;
    // The text has no terminator, so length bounds the scan; a failed read gives -1 and so 0
    // pages.
    for (ssize_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        pages = pages * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
} // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
    {
        return;
    }
    // Zeroed first, so that a failed sysinfo call leaves amounts of 0 and a load of 0.
    struct sysinfo info = {};
    sysinfo(&info);
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    const std::uint64_t totalPhysical = info.totalram * unit;
    // Capped at the total, or the subtraction for the load could wrap below zero.
    const std::uint64_t availablePhysical = std::min(totalPhysical, (info.freeram + info.bufferram) * unit);
    rlimit limit{};
    const std::uint64_t space =
        getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : kUserSpace;
    const std::uint64_t mapped = MappedBytes();

    *status = MEMORYSTATUS{};
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwMemoryLoad =
        totalPhysical ? static_cast<DWORD>((totalPhysical - availablePhysical) * 100 / totalPhysical) : 0;
    status->dwTotalPhys = Clamp(totalPhysical);
    status->dwAvailPhys = Clamp(availablePhysical);
    status->dwTotalPageFile = Clamp(totalPhysical + info.totalswap * unit);
    status->dwAvailPageFile = Clamp(availablePhysical + info.freeswap * unit);
    status->dwTotalVirtual = Clamp(space);
    // Mappings at or above the limit read as 0 left instead of wrapping.
    status->dwAvailVirtual = Clamp(space > mapped ? space - mapped : 0);
}
