// The loader's position and address maps: which address was loaded from each file position, by which
// loader callback (the kind of the item), and from which position each loaded address came. Positions,
// not keys, identify loaded data: two keys with one position share it. Addresses are engine memory and
// are kept in 32-bit words (platform/addr32.h).
#pragma once

#include "engine/loading/loadrequest.h"

#include <cstdint>

// Re-creates the 256 position buckets (capacity 40) and the address map (capacity 10000), under the loader
// lock. The request ring's LOA_ResetMaps calls it.
void LOA_ResetAddressMaps();
// Frees the buckets and the address map, under the loader lock (LOA_FreeMaps).
void LOA_FreeAddressMaps();

// The bucket of a position: the low byte of the sum of its two low bytes.
inline std::uint32_t LOA_PositionBucket(std::uint32_t position)
{
    return ((position >> 8) + position) & 0xFF;
}

// The address word loaded from the position, whatever its kind, or LOA_kNone.
std::uint32_t LOA_GetLoadedAddress(std::uint32_t position);
// The address word loaded from the position by that callback; LOA_kNone when nothing, or an item of
// another kind, was loaded there (a key naming another item never hands that item out as this kind).
std::uint32_t LOA_GetLoadedAddressOfKind(std::uint32_t position, LOA_LoaderCallback kind);
// Records {position, address}, {address, position} and the kind of the position, replacing earlier
// values. The address must be engine memory: any other address ends the process.
void LOA_AddLoadedAddress(std::uint32_t position, const void* address, LOA_LoaderCallback kind);
// The position the address was loaded from, or LOA_kNone.
std::uint32_t LOA_GetPositionOfAddress(const void* address);
// Removes the address, and the position it came from when that is not 0, so that the next request of
// that position loads it again.
void LOA_ForgetAddress(const void* address);
