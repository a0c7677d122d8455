#include "engine/gfx/axisglow.h"
#include "engine/gfx/cellgrid.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectkindstandins.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/glow.h"
#include "engine/gfx/lightburst.h"
#include "engine/gfx/minimap.h"
#include "engine/gfx/motiontracer.h"
#include "engine/gfx/objectredraw.h"
#include "engine/gfx/screeneffect.h"
#include "engine/gfx/screengauge.h"
#include "engine/gfx/screenfades.h"

#include <cstddef>

namespace
{
constexpr std::uint16_t kActive = GFX_EF_ACTIVE;
constexpr std::uint16_t kRemove = GFX_EF_REMOVE_WHEN_FINISHED;
// Creation flag 0x4 of kinds 20 and 21: drawn with render flag 0x200 in the automatic pass.
constexpr std::uint16_t kBlended = GFX_EF_BLEND;

template <int Kind> void* CreatePending(OBJ_GameObject* owner)
{
    return GFX_CreatePendingKind(Kind, owner);
}

template <int Kind> void ForgetPending(void* data, const OBJ_GameObject* object)
{
    GFX_ForgetPendingKind(Kind, data, object);
}

// A kind of a later issue: its record, its creation flags, which creators take it and whether its render
// result counts.
template <int Kind, class Record>
constexpr GFX_KindRow Pending(std::uint16_t flags, bool resultUsed, GFX_Creators creators = GFX_Creators::All,
                              bool forgets = false)
{
    return {CreatePending<Kind>,
            GFX_RenderPendingKind,
            nullptr,
            forgets ? ForgetPending<Kind> : nullptr,
            GFX_SetPendingFloat,
            GFX_SetPendingInt,
            GFX_SetPendingVector,
            nullptr,
            flags,
            creators,
            resultUsed,
            sizeof(Record)};
}

// The minimap draws nothing yet; its defaults, its integer setter and its tracked objects are its own.
constexpr GFX_KindRow Minimap(GFX_KindRow row)
{
    row.create = GFX_CreateMinimapPanel;
    row.setInt = GFX_MinimapPanel_SetInt;
    row.forget = GFX_ForgetMinimapObject;
    return row;
}

GFX_KindRow Built(void* (*create)(OBJ_GameObject*), int (*render)(GFX_Effect*, void*),
                  void (*release)(GFX_Effect*, void*), std::uint16_t flags, std::uint32_t size,
                  void (*setInt)(void*, std::int32_t, std::uint16_t, std::int32_t) = nullptr,
                  void (*setVector)(void*, std::int32_t, std::uint16_t, const float*) = nullptr)
{
    return {create,  render,  release, nullptr,           nullptr, setInt,
            setVector, nullptr, flags,   GFX_Creators::All, true,    size};
}

// Kinds 4 and 5 share one record, render and end-of-frame step; created inactive, render result unused.
GFX_KindRow Glow(void* (*create)(OBJ_GameObject*))
{
    return {create,  GFX_RenderGlow, nullptr, nullptr,           nullptr, nullptr,
            nullptr, GFX_Glow_EndFrame, 0, GFX_Creators::All, false, sizeof(GFX_Glow)};
}

GFX_KindRow g_kinds[GFX_KIND_COUNT] = {
    {},
    Pending<1, GFX_Beam>(0, false),
    Pending<2, GFX_Lightning>(0, true),
    // Kind 3 exists in no form: every create of it fails.
    {},
    Glow(GFX_CreateGlowSprite),
    Glow(GFX_CreateLayeredGlow),
    Pending<6, GFX_PuffEmitter>(kRemove, true),
    Built(GFX_CreateCellGrid, GFX_RenderCellGrid, nullptr, kRemove, sizeof(GFX_CellGrid), nullptr,
          GFX_CellGrid_SetVector),
    Built(GFX_CreateMotionTracer, GFX_RenderMotionTracer, nullptr, kRemove, sizeof(GFX_MotionTracer)),
    Pending<9, GFX_SparkFountain>(kRemove, true),
    Pending<10, GFX_StreakList>(kRemove, true),
    Built(GFX_CreateScreenBlend, GFX_RenderScreenBlend, nullptr, kRemove, sizeof(GFX_ScreenBlend)),
    Pending<12, GFX_RibbonTrail>(0, true),
    Pending<13, GFX_ParticleEmitter>(kRemove, true),
    Built(GFX_CreateWindowMask, GFX_RenderWindowMask, nullptr, kRemove, sizeof(GFX_WindowMask)),
    Built(GFX_CreateIris, GFX_RenderIris, nullptr, kRemove, sizeof(GFX_Iris)),
    Minimap(Pending<16, GFX_MinimapPanel>(0, true)),
    {GFX_CreateObjectRedraw, GFX_RenderObjectRedraw, nullptr, GFX_ForgetObjectRedraw, nullptr, nullptr, nullptr,
     nullptr, kActive, GFX_Creators::All, false, sizeof(GFX_ObjectRedraw)},
    {GFX_CreateLightBurst, GFX_RenderLightBurst, nullptr, nullptr, nullptr, GFX_LightBurst_SetInt, nullptr,
     nullptr, kActive, GFX_Creators::All, false, sizeof(GFX_LightBurst)},
    Pending<19, GFX_TextSnapshot>(kActive | kRemove, true, GFX_Creators::All, true),
    Pending<20, GFX_ExhaustStream>(kActive | kBlended | kRemove, true),
    Built(GFX_CreateAxisGlow, GFX_RenderAxisGlow, nullptr, kActive | kBlended | kRemove, sizeof(GFX_AxisGlow)),
    Pending<22, GFX_ParticleSpray>(kRemove, true),
    {GFX_CreateScreenGauge, GFX_RenderScreenGauge, nullptr, GFX_ForgetScreenGaugeOwner, nullptr, nullptr, nullptr,
     nullptr, 0, GFX_Creators::FixedOnly, true, sizeof(GFX_ScreenGauge)},
    {GFX_CreateCompoundEffect, GFX_RenderCompoundEffect, GFX_FreeCompoundEffect, GFX_ForgetCompoundObject, nullptr,
     nullptr, nullptr, nullptr, 0, GFX_Creators::FixedOnly, true, sizeof(GFX_CompoundEffect)},
    Built(GFX_CreateScreenFade, GFX_RenderScreenFade, nullptr, kActive | kRemove, sizeof(GFX_ScreenFade)),
    Built(GFX_CreateScreenEffect, GFX_RenderScreenEffect, GFX_FreeScreenEffect, kActive | kRemove,
          sizeof(GFX_ScreenEffect)),
    {},
};
} // namespace

const GFX_KindRow* GFX_GetKindRow(int kind)
{
    return kind >= 0 && kind < GFX_KIND_COUNT ? &g_kinds[kind] : nullptr;
}

GFX_KindRow GFX_SetKindRow(int kind, const GFX_KindRow& row)
{
    if (kind < 0 || kind >= GFX_KIND_COUNT)
    {
        return {};
    }
    const GFX_KindRow previous = g_kinds[kind];
    g_kinds[kind] = row;
    return previous;
}
