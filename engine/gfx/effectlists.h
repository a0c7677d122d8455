// stand-in: the special effects are not built yet: flushing a world's effect list draws nothing and only
// counts the flushes, which the display tests read.
#pragma once

#include <cstdint>

struct WOR_World;

void GFX_FlushEffectList(WOR_World* world);
std::uint32_t GFX_EffectListFlushCount();
