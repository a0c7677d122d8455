/*
 * Maps each effect kind number to the functions and settings that the effect manager uses for it.
 * The manager looks up a row to create a kind's data, copies the row's creation flags into the new
 * node, and comes back to the table to release the data or to make it forget an object. The small
 * builders fill in rows of common shape, and the remaining rows are written out in full.
 * GFX_SetKindRow can exchange a row at run time, so lookups see whatever row is there at that
 * moment.
 */
#include "engine/gfx/axisglow.h"
#include "engine/gfx/beam.h"
#include "engine/gfx/cellgrid.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/glow.h"
#include "engine/gfx/lightburst.h"
#include "engine/gfx/lightning.h"
#include "engine/gfx/minimap.h"
#include "engine/gfx/motiontracer.h"
#include "engine/gfx/objectredraw.h"
#include "engine/gfx/particleemitter.h"
#include "engine/gfx/puffs.h"
#include "engine/gfx/screeneffect.h"
#include "engine/gfx/screenfades.h"
#include "engine/gfx/screengauge.h"
#include "engine/gfx/sparks.h"
#include "engine/gfx/streaks.h"
#include "engine/gfx/textsnapshot.h"
#include "engine/gfx/trails.h"

#include <cstddef>

namespace
{
constexpr std::uint16_t kActive = GFX_EF_ACTIVE;
constexpr std::uint16_t kRemove = GFX_EF_REMOVE_WHEN_FINISHED;
// Creation flag 0x4 of kinds 20 and 21: drawn with render flag 0x200 in the automatic pass.
constexpr std::uint16_t kBlended = GFX_EF_BLEND;

// Rows are filled by position. The five nulls after release are the forget step, the float,
// integer and vector setters, and the end-of-frame step, so a kind that needs one of them can't
// use this builder.
GFX_KindRow Built(void* (*create)(OBJ_GameObject*), int (*render)(GFX_Effect*, void*),
                  void (*release)(GFX_Effect*, void*), std::uint16_t flags, std::uint32_t size)
{
    return {create, render, release, nullptr, nullptr, nullptr, nullptr, nullptr, flags, GFX_Creators::All, true, size};
}

// Kinds 4 and 5 share one record, render and end-of-frame step; created inactive, render result unused.
GFX_KindRow Glow(void* (*create)(OBJ_GameObject*))
{
    // No release step is needed for the manager to free the record: it frees the data block itself
    // after any release.
    return {create,  GFX_RenderGlow,    nullptr, nullptr,           nullptr, nullptr,
            nullptr, GFX_Glow_EndFrame, 0,       GFX_Creators::All, false,   sizeof(GFX_Glow)};
}

// A built kind with its own parameter setters.
GFX_KindRow WithSetters(void* (*create)(OBJ_GameObject*), int (*render)(GFX_Effect*, void*),
                        void (*release)(GFX_Effect*, void*),
                        void (*setFloat)(void*, std::int32_t, std::uint16_t, float),
                        void (*setInt)(void*, std::int32_t, std::uint16_t, std::int32_t),
                        void (*setVector)(void*, std::int32_t, std::uint16_t, const float*), std::uint16_t flags,
                        bool resultUsed, std::uint32_t size)
{
    // The null after release is the forget step: a kind that has setters and also keeps object
    // pointers must be written out in full, as kind 16 is.
    return {create,    render,  release, nullptr,           setFloat,   setInt,
            setVector, nullptr, flags,   GFX_Creators::All, resultUsed, size};
}

} // namespace

// The position of a row is its kind number, so rows can't be reordered or dropped; an unused
// number keeps an empty row, whose null create makes creation fail. Kinds 16, 17, 19, 23 and 24
// have a forget step, called when a game object goes away. Kinds 23 and 24 are FixedOnly: the
// manager creates them only under a caller-chosen id, not under an automatic or high one. A row's
// size must be that of the record its create step returns.
GFX_KindRow GFX_KindTable[GFX_KIND_COUNT] = {
    {},
    {GFX_CreateBeam, GFX_RenderBeam, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, GFX_Creators::All, false,
     sizeof(GFX_Beam)},
    Built(GFX_CreateLightning, GFX_RenderLightning, GFX_FreeLightning, 0, sizeof(GFX_Lightning)),
    // Kind 3 exists in no form: every create of it fails.
    {},
    Glow(GFX_CreateGlowSprite),
    Glow(GFX_CreateLayeredGlow),
    WithSetters(GFX_CreatePuffEmitter, GFX_RenderPuffEmitter, GFX_FreePuffEmitter, nullptr, GFX_PuffEmitter_SetInt,
                nullptr, kRemove, true, sizeof(GFX_PuffEmitter)),
    WithSetters(GFX_CreateCellGrid, GFX_RenderCellGrid, nullptr, nullptr, nullptr, GFX_CellGrid_SetVector, kRemove,
                true, sizeof(GFX_CellGrid)),
    Built(GFX_CreateMotionTracer, GFX_RenderMotionTracer, nullptr, kRemove, sizeof(GFX_MotionTracer)),
    Built(GFX_CreateSparkFountain, GFX_RenderSparkFountain, GFX_FreeSparkFountain, kRemove, sizeof(GFX_SparkFountain)),
    WithSetters(GFX_CreateStreakList, GFX_RenderStreakList, GFX_FreeStreakList, GFX_StreakList_SetFloat,
                GFX_StreakList_SetInt, GFX_StreakList_SetVector, kRemove, true, sizeof(GFX_StreakList)),
    Built(GFX_CreateScreenBlend, GFX_RenderScreenBlend, nullptr, kRemove, sizeof(GFX_ScreenBlend)),
    WithSetters(GFX_CreateRibbonTrail, GFX_RenderRibbonTrail, GFX_FreeRibbonTrail, GFX_RibbonTrail_SetFloat,
                GFX_RibbonTrail_SetInt, GFX_RibbonTrail_SetVector, 0, true, sizeof(GFX_RibbonTrail)),
    WithSetters(GFX_CreateParticleEmitter, GFX_RenderParticleEmitter, GFX_FreeParticleEmitter,
                GFX_ParticleEmitter_SetFloat, GFX_ParticleEmitter_SetInt, GFX_ParticleEmitter_SetVector, kRemove, true,
                sizeof(GFX_ParticleEmitter)),
    Built(GFX_CreateWindowMask, GFX_RenderWindowMask, nullptr, kRemove, sizeof(GFX_WindowMask)),
    Built(GFX_CreateIris, GFX_RenderIris, nullptr, kRemove, sizeof(GFX_Iris)),
    {GFX_CreateMinimapPanel, GFX_RenderMinimapPanel, GFX_FreeMinimapPanel, GFX_ForgetMinimapObject, nullptr,
     GFX_MinimapPanel_SetInt, nullptr, nullptr, 0, GFX_Creators::All, true, sizeof(GFX_MinimapPanel)},
    {GFX_CreateObjectRedraw, GFX_RenderObjectRedraw, nullptr, GFX_ForgetObjectRedraw, nullptr, nullptr, nullptr,
     nullptr, kActive, GFX_Creators::All, false, sizeof(GFX_ObjectRedraw)},
    WithSetters(GFX_CreateLightBurst, GFX_RenderLightBurst, nullptr, nullptr, GFX_LightBurst_SetInt, nullptr, kActive,
                false, sizeof(GFX_LightBurst)),
    {GFX_CreateTextSnapshot, GFX_RenderTextSnapshot, GFX_FreeTextSnapshot, GFX_ForgetTextSnapshot, nullptr,
     GFX_TextSnapshot_SetInt, nullptr, nullptr, kActive | kRemove, GFX_Creators::All, true, sizeof(GFX_TextSnapshot)},
    WithSetters(GFX_CreateExhaustStream, GFX_RenderExhaustStream, GFX_FreeExhaustStream, nullptr,
                GFX_ExhaustStream_SetInt, nullptr, kActive | kBlended | kRemove, true, sizeof(GFX_ExhaustStream)),
    Built(GFX_CreateAxisGlow, GFX_RenderAxisGlow, nullptr, kActive | kBlended | kRemove, sizeof(GFX_AxisGlow)),
    WithSetters(GFX_CreateParticleSpray, GFX_RenderParticleSpray, GFX_FreeParticleSpray, GFX_ParticleSpray_SetFloat,
                GFX_ParticleSpray_SetInt, GFX_ParticleSpray_SetVector, kRemove, true, sizeof(GFX_ParticleSpray)),
    {GFX_CreateScreenGauge, GFX_RenderScreenGauge, nullptr, GFX_ForgetScreenGaugeOwner, nullptr, nullptr, nullptr,
     nullptr, 0, GFX_Creators::FixedOnly, true, sizeof(GFX_ScreenGauge)},
    {GFX_CreateCompoundEffect, GFX_RenderCompoundEffect, GFX_FreeCompoundEffect, GFX_ForgetCompoundObject, nullptr,
     nullptr, nullptr, nullptr, 0, GFX_Creators::FixedOnly, true, sizeof(GFX_CompoundEffect)},
    Built(GFX_CreateScreenFade, GFX_RenderScreenFade, nullptr, kActive | kRemove, sizeof(GFX_ScreenFade)),
    Built(GFX_CreateScreenEffect, GFX_RenderScreenEffect, GFX_FreeScreenEffect, kActive | kRemove,
          sizeof(GFX_ScreenEffect)),
    {},
};

// Replaces a kind's row and returns the former one, which the caller can pass back to restore it.
// Effects that already exist are not converted: their data will be released through the new row,
// so the two rows must agree on the record while any effect of the kind lives. An out-of-range
// kind changes nothing and gives an empty row, the same answer as for a kind whose row was empty.
GFX_KindRow GFX_SetKindRow(int kind, const GFX_KindRow& row)
{
    if (kind < 0 || kind >= GFX_KIND_COUNT)
    {
        return {};
    }
    const GFX_KindRow previous = GFX_KindTable[kind];
    GFX_KindTable[kind] = row;
    return previous;
}
