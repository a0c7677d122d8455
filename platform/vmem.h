// Virtual memory. Every region comes from one low arena reserved below 4 GB at first use, so that engine
// addresses fit the 32-bit fields of the engine's records. The arena lies inside [0x10000000, 0x7FFF0000):
// AddressSanitizer's shadow memory begins just above.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

// Where the arena lies whenever that range is free: engine addresses are then the same in every run and
// every build, and so is what the scripts derive from them (each object's phase in the every-second, -fifth
// and -eleventh-frame tests is its address / 4 plus the frame counter). The C library's heap starts at a
// random place up to 1 GB past the program's end and grows from there; this lies above its reach. The page
// manager's tables, sized by the arena, come first in it: base and size are such that the blocks after them
// fall on the phases that the search below gives with its first choice (1.5 GB at the window's start), the
// base 0x10000000 plus a multiple of 4 x 2 x 5 x 11 bytes and 64 KB, the tables 110 granules shorter.
inline constexpr std::uintptr_t PLAT_kArenaBase = 0x50060000;
inline constexpr std::uintptr_t PLAT_kArenaSize = 0x23DC0000;

inline constexpr DWORD MEM_COMMIT = 0x00001000;
inline constexpr DWORD MEM_RESERVE = 0x00002000;
inline constexpr DWORD MEM_DECOMMIT = 0x00004000;
inline constexpr DWORD MEM_RELEASE = 0x00008000;
inline constexpr DWORD PAGE_NOACCESS = 0x01;
inline constexpr DWORD PAGE_READWRITE = 0x04;

inline constexpr SIZE_T PLAT_PAGE_SIZE = 4096;
inline constexpr SIZE_T PLAT_ALLOCATION_GRANULARITY = 65536;

struct SYSTEM_INFO
{
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD dwNumberOfProcessors;
    DWORD dwAllocationGranularity;
};

// With a NULL address: reserves a new region of whole 64-KB granules (committed too with MEM_COMMIT).
// With an address inside a region: commits the pages it covers (MEM_COMMIT). NULL with
// ERROR_NOT_ENOUGH_MEMORY when the arena has no room left.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
// MEM_RELEASE (size 0, address = region start) frees a whole region; MEM_DECOMMIT returns a page run's
// memory to the system and makes it inaccessible.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
// The application address space reported is the arena.
void GetSystemInfo(SYSTEM_INFO* info);

// The arena's bounds [base, end).
std::uintptr_t PLAT_ArenaBase();
std::uintptr_t PLAT_ArenaEnd();

// Test control: regions stop being granted once this many bytes are reserved (0 = the whole arena).
void PLAT_SetArenaLimit(SIZE_T bytes);
