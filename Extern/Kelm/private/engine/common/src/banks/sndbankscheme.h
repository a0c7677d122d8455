// The bank scheme of load mode 0: initialised by the project load, it owns the bank file loader and the
// bank unloader and, at the project unload, unloads every bank and frees the records.
#pragma once

#include <cstdint>

class BankFileLoader;
class BankUnloader;
struct SndBank;

extern "C"
{
std::int32_t SND_fn_bInitBankSchemeSnd();
// Not initialised: reported, false. True when every bank that had to be unloaded ended unloaded.
std::int32_t SND_fn_bUnLoadBankSchemeSnd();
// The language reload of scheme 1: every bank unloaded and loaded again, synchronously.
std::int32_t SND_fn_bReloadAllBanks();
}

// Null while the scheme is not initialised.
BankFileLoader* SND_GetBankLoader();
BankUnloader* SND_GetBankUnloader();
// The bank the loader is loading (the binary ids of its records index its arrays), or null; the loader
// names it at its start and clears it when it ends.
SndBank* SND_GetBankBeingLoaded();
void SND_SetBankBeingLoaded(SndBank* bank);
// One pass of a synchronous wait: runs the processing once and sleeps a millisecond when the pass
// changed nothing, so that a wait on the disk does not spin.
void SND_ProcessPatiently(void (*process)());
