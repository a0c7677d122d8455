// The usual script sequence on an effect by id, with 900 other effects in the automatic list: create a
// kind-25 effect for an object, three float writes and one integer write by number, flag bit 0 on, a
// lifetime, and the delete by id, all through the direct functions. Baseline: the same round as plain
// work: a node-sized and a kind-25-sized block from the engine allocator, the six writes as plain stores,
// and both blocks freed. Report the ratio baseline / effects time per round (target at least 0.5).
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/fasttables.h"
#include "engine/display/display.h"
#include "engine/display/gobjtypes.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/effectscript.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/world.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kOthers = 900;

void BM_EffectScriptSequence(benchmark::State& state)
{
    MATH_Init();
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, 16, false);
    WOR_CurrentWorld = world;
    for (int i = 0; i < kOthers; ++i)
    {
        GFX_CreateEffectForObject(nullptr, 11);
    }
    for (auto _ : state)
    {
        const std::int32_t id = GFX_CreateEffectForObject(nullptr, 25);
        GFX_SetEffectFloat(nullptr, id, 25000, 0.5f);
        GFX_SetEffectFloat(nullptr, id, 25001, 1.0f);
        GFX_SetEffectFloat(nullptr, id, 25002, 0.5f);
        GFX_SetEffectInt(nullptr, id, 25100, 0x00FF00FF);
        GFX_SetEffectFlagById(nullptr, id, 0, 1);
        GFX_SetEffectLifetime(nullptr, id, 3.0f);
        GFX_DeleteEffectById(nullptr, id);
        benchmark::DoNotOptimize(id);
    }
    WOR_World_Destroy(world);
    WOR_CurrentWorld = nullptr;
    GFX_FreeSharedGeometry();
}
BENCHMARK(BM_EffectScriptSequence);

void BM_PlainStoresBaseline(benchmark::State& state)
{
    Allocator* engine = MEM_GetDefaultAllocator();
    for (auto _ : state)
    {
        auto* node = static_cast<GFX_Effect*>(engine->MallocOrThrow(sizeof(GFX_Effect)));
        auto* fade = static_cast<GFX_ScreenFade*>(engine->MallocOrThrow(sizeof(GFX_ScreenFade)));
        benchmark::DoNotOptimize(node);
        benchmark::DoNotOptimize(fade);
        fade->fadeIn = 0.5f;
        fade->hold = 1.0f;
        fade->fadeOut = 0.5f;
        fade->colour = 0x00FF00FF;
        node->flags = 1;
        node->lifetime = 3.0f;
        benchmark::ClobberMemory();
        engine->Free(fade);
        engine->Free(node);
    }
}
BENCHMARK(BM_PlainStoresBaseline);
} // namespace
