// The Ashwave object's start-up and its end: the five rings and the core at the object with the screen's
// distortion centred on it, then the main behaviour of its mode; at the end the rings and the core leave
// the update and the object destroys itself.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/ashwave_vars.h"

namespace scripts::Ashwave
{
namespace
{
// The same effect that the collapse drives through its parameter 5, which starts at 0 here.
constexpr std::int32_t kStartDistortion = 17;
constexpr std::int32_t kStartHitZone = 3;
// Equal to the level from which the collapse fades its shells, so their fade begins without a
// jump.
constexpr std::int32_t kRingHighBits = 220;

// These are positions in the cache below, so both lists must keep the same order; kKeyCount gives
// the cache its size.
enum Key
{
    kRingTemplate,
    kCore,
    kMainAlt,
    kMain,
    kKeyCount
};

// One cache serves the start and the vanishing, and it is refreshed at each call before a key is
// read.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> cache({{type::Object, kRingTemplateKey},
                                      {type::Object, kCoreKey},
                                      {type::Function, kStartCollapseKey},
                                      {type::Function, kExpandKey}});
    cache.Refresh();
    return cache;
}

void Scale(OBJ_GameObject* object, float scale)
{
    if (object)
    {
        const MATH_Vector s{scale, scale, scale};
        OBJ_SetScale(object, &s);
    }
}

// Parameters 3 and 4 take the offset from the middle of the screen: a point at x 0.75 gives 0.25,
// one at 0.5 gives 0.
void Distortion(const MATH_Vector& screen)
{
    const struct
    {
        std::int32_t parameter;
        float value;
    } parameters[] = {{0, 10.0f}, {1, 0.0f}, {2, 0.0f}, {3, screen.x - 0.5f}, {4, screen.y - 0.5f},
                      {5, 0.0f},  {6, 0.3f}, {7, 1.0f}, {9, 255.0f}};
    for (const auto& p : parameters)
    {
        GFX_SetPostEffect(kStartDistortion, 1, p.parameter, p.value);
    }
}
} // namespace

// Builds everything before it switches the track, because the main behaviour reads the rings from
// the instance. The mode and the scales are only read here, so they must be in the instance before
// this runs.
int bhv_Start()
{
    Procedure procedure(RefOf(AI_CurObject), kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* wave = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    // Only a wave the player made runs: one loaded with a level keeps still.
    if ((wave->identityFlags & OBJ_ID_GENERATED) == 0)
    {
        AI_Flow_StopCurrentTrack();
        return kGoOn;
    }
    const KeyCache<kKeyCount>& keys = Keys();
    OBJ_GameObject* ring0 = keys.Object(kRingTemplate);
    OBJ_GameObject* core = keys.Object(kCore);
    // Ring 0 is the template itself, not a copy, which is why the loops treat it apart.
    Set(instance, kRings[0], RefOf(ring0));
    MATH_Vector at{};
    AI_Obj_GetPosition(wave, &at);
    // Raised a little once, so that the copies, the template, the core and the distortion's centre
    // all share one point.
    at.z += 0.05f;
    for (std::size_t i = 1; i < std::size(kRings); ++i)
    {
        // Without a template the other four rings are written as no object, so no old reference
        // stays in the instance.
        Set(instance, kRings[i], ring0 ? RefOf(AI_Obj_Duplicate(ring0, at, wave)) : kNoObject);
    }
    AI_Obj_SetPosition(core, at);
    AI_Obj_SetPosition(ring0, at);
    for (std::size_t i = 0; i < std::size(kRings); ++i)
    {
        OBJ_GameObject* ring = ObjectOf(Get(instance, kRings[i]));
        // Only the duplicates are made unique, and before their level is changed.
        if (i > 0)
        {
            AI_Vis_MakeUnique(ring);
        }
        AI_Vis_SetLevelHighBits(ring, 0, 0, kRingHighBits);
        Scale(ring, Get(instance, kRingScales[i]));
        AI_Obj_SetUpdateDisabled(ring, 0);
    }
    const float coreScale = Get(instance, mf_CoreScale);
    AI_Vis_SetLevelHighBits(core, 0, 0, kRingHighBits);
    Scale(core, coreScale);
    AI_Obj_SetUpdateDisabled(core, 0);
    const MATH_Vector screen = AI_View_ProjectPoint(0, at);
    Set(instance, mv_ScreenPos, screen);
    Distortion(screen);
    // A first size only; fn_CollectHits sets it anew from ramp 1.
    AI_Col_SetZoneSize(wave, kStartHitZone, {coreScale, coreScale, coreScale});
    // Mode 0 leads to the collapse, every other value to the expansion.
    if (AI_Function* main = keys.Function(Get(instance, mi_Mode) == 0 ? kMainAlt : kMain))
    {
        AI_Flow_SwitchCurrentTrack(main);
    }
    return kGoOn;
}

// The object goes last, because the references to its rings are read from its own instance. The
// rings and the core only leave the update here, and the result of the destruction is handed on to
// the caller.
int bhv_Vanish()
{
    Procedure procedure(RefOf(AI_CurObject), kModel);
    AI_Instance* instance = procedure.instance();
    if (!instance)
    {
        return kGoOn;
    }
    for (const Var<std::uint32_t> ring : kRings)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, ring)), 1);
    }
    AI_Obj_SetUpdateDisabled(Keys().Object(kCore), 1);
    return AI_Obj_Destroy(procedure.object());
}

} // namespace scripts::Ashwave
