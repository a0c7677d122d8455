// Transfers that move blocks of bank data into memory, and the sub-block services of the bank loader. A
// transfer completes in the call that runs it and is freed there: a handle is never passed again.
#pragma once

#include <cstddef>
#include <cstdint>

struct SndFileHandle;
struct SndMemTransfer;

extern "C"
{
// NULL, with a report, when memory runs out or the kind is above 3.
SndMemTransfer* SND_fn_hCreateMemTransferSnd(const void* source, void* destination, std::uint32_t count,
                                             std::int32_t kind);
// 3 done, 0 invalid or failed; the handle is freed either way unless it was invalid.
std::int32_t SND_fn_lDoMemTransferSnd(SndMemTransfer* transfer);
// Kinds 0 to 3: a block from the library's memory; else NULL.
void* SND_fn_pAllocSubBlockSnd(std::uint32_t count, void* ignored, std::int32_t kind);
void SND_fn_vFreeSubBlockSnd(void* block, std::int32_t kind);
std::uint32_t SND_fn_ulReadSubBlockSnd(SndFileHandle* file, std::uint32_t count, void* destination,
                                       std::int32_t kind);
// 0 for ids 0 and 1, 1 for id 2; any other id is reported and gives 0.
std::int32_t SND_fn_lSubBlockIdToIndexSnd(std::int32_t id);
}
