// The map scheme of load mode 1: the current map and the fixed map by name, the submap changes of the
// engine, the language reload with the remembered blocks.
#pragma once

#include <cstdint>

extern "C"
{
std::int32_t SND_fn_bInitMapSchemeSnd();
// Not initialised: reported, false. True only when both maps unloaded.
std::int32_t SND_fn_bUnLoadMapSchemeSnd();
// The buffers (may be null: the blocks are then allocated) are used only when their size is the block's.
std::int32_t SND_fn_bLoadMapSnd(const char* name, std::uint8_t* common, std::uint32_t commonSize,
                                std::uint8_t* localised, std::uint32_t localisedSize);
// SND_fn_bLoadMapSnd under the sound mutex, with the blocks allocated: the entry for callers outside the
// library.
std::int32_t SND_fn_bLoadMapByNameSnd(const char* name);
std::int32_t SND_fn_bUnLoadMapByName(const char* name, std::int32_t keepBlocks);
std::int32_t SND_fn_bUnLoadCurrentMap();
std::int32_t SND_fn_bUnLoadFixedMap(std::int32_t keepBlocks);
// Under the sound mutex: 1 when the submap is (or already was) loaded.
std::int32_t SND_fn_lChangeSubMapSnd(std::int32_t id);
void SND_fn_vReloadLocalisedMaps();
}
