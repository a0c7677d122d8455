// stand-in: the project binary is not built yet: resources are found in the resource array of the bank
// being loaded (load mode 0), which the bank loader (and tests) name through the setter.
#pragma once

#include <cstdint>

struct SndResource;

void SND_SetBankBeingLoaded(SndResource* resources, std::uint32_t count);

extern "C"
{
// The resource of the binary id (its number indexes the bank's array); null for -1 or past the array.
SndResource* SND_fn_pGetBinRes(std::uint32_t id);
// Nothing to reload without the data directories.
void SND_fn_vReloadLocalisedDataSnd();
}
