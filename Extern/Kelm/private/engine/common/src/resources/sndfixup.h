// Turning a stored descriptor into its in-memory record: child ids resolved to records, arrays taken from
// the extra data block. Every offset and count comes from a file and is checked against the block first.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"

#include <cstdint>

struct SndResource;

extern "C"
{
// The loaded word (1), or 0 with a report when the type is not fixed up here or a word is out of range.
// blockBase and blockBytes: the extra data block that the descriptor's offsets point into.
std::uint32_t SND_fn_lFixUpResSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                                  const std::uint8_t* blockBase, std::uint64_t blockBytes);
}

// Frees the arrays a fix-up made (unload).
void SND_ReleaseFixUp(SndResource* resource);
