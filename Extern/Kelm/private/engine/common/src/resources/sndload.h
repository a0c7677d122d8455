// Loading and unloading a resource: a sample's data goes to the renderer through a transfer that runs a
// step per poll; the other types are fixed up at once.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"

#include <cstdint>

struct SndResource;
struct SndLoadHandle;

inline SndLoadHandle* const SND_C_INVALID_LOAD_HANDLE = reinterpret_cast<SndLoadHandle*>(~std::uintptr_t{0});

extern "C"
{
// data: the block that holds a sample's data at its descriptor's offset, dataBytes long; blockBase: the
// extra data block of the other types' arrays, blockBytes long (both come from files: every range is
// checked against them). SND_C_INVALID_LOAD_HANDLE on failure.
SndLoadHandle* SND_fn_hStartLoadResSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                                       std::uint64_t dataBytes, const std::uint8_t* blockBase,
                                       std::uint64_t blockBytes);
// 0 nothing to do; 2 still loading; 3 done; any other value failed. The handle is freed unless 2.
std::int32_t SND_fn_lPollLoadResSnd(SndLoadHandle* handle);
// Starts and polls until done: 1 loaded, 0 failed.
std::int32_t SND_fn_bLoadResSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                                std::uint64_t dataBytes, const std::uint8_t* blockBase, std::uint64_t blockBytes);
void SND_fn_vUnLoadResBinarySnd(SndResource* resource);
}
