// stand-in: the special effects are not built yet: a world's three effect lists stay empty. Flushing a
// world's effect list draws nothing and only counts the flushes, which the display tests read; rendering,
// destroying and clearing the kind-16 indexes of an empty list have nothing to do.
#pragma once

#include <cstdint>

struct WOR_World;

void GFX_FlushEffectList(WOR_World* world);
std::uint32_t GFX_EffectListFlushCount();

// Modes: 0 the first list, 1 the second in screen space, 2 the third.
void GFX_RenderEffects(void* list, int mode);
// With reason 20 the effects whose owner is not being removed are kept.
void GFX_DestroyAllEffects(void* list, std::uint32_t reason);
// The cached index of every kind-16 effect of the list becomes -1.
void GFX_ClearKind16Indexes(void* list);
