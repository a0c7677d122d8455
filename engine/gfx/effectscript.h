// The effect entry points that compiled scripts call directly, the calling object first where it counts.
// All work on the current world and choose the list from the id (below 1024 fixed, below 2048 automatic,
// else high); with no current world they do nothing and read 0.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/world/world.h"

#include <cstdint>

struct OBJ_GameObject;

// The current world's list that the id selects; null without a current world. Every call by id starts
// here, and the calls that scripts make most are inline, so that writes to the effect just made cost no
// call.
inline GFX_EffectList* GFX_ScriptList(std::int32_t id)
{
    return WOR_CurrentWorld ? &WOR_CurrentWorld->effectLists[GFX_ListIndexForId(id)] : nullptr;
}

// The current effect when a script's create in the current world made it and it has the id; every
// other case goes the list's way. The script world is set only with a current effect.
inline GFX_Effect* GFX_ScriptCurrentEffect(std::int32_t id)
{
    const WOR_World* world = GFX_Current.scriptWorld;
    return world && world == WOR_CurrentWorld && GFX_Current.effect->id == static_cast<std::uint16_t>(id)
               ? GFX_Current.effect
               : nullptr;
}

inline std::int32_t GFX_CreateEffectForObject(OBJ_GameObject* me, std::int32_t kind)
{
    WOR_World* world = WOR_CurrentWorld;
    if (!world)
    {
        return -1;
    }
    const std::int32_t id = GFX_CreateEffect(&world->effectLists[GFX_LIST_AUTOMATIC], kind, me);
    if (id >= 0)
    {
        // The new node is current, in the automatic list that its id selects.
        GFX_Current.scriptWorld = world;
    }
    return id;
}
std::int32_t GFX_CreateEffectForObjectWithId(OBJ_GameObject* me, std::int32_t kind, std::int32_t id);
std::int32_t GFX_CreateEffectHighIdForObject(OBJ_GameObject* me, std::int32_t kind);
inline void GFX_DeleteEffectById(OBJ_GameObject*, std::int32_t id)
{
    GFX_DeleteEffectWithId(GFX_ScriptList(id), id);
}
inline void GFX_SetEffectLifetime(OBJ_GameObject*, std::int32_t id, float seconds)
{
    GFX_Effect* effect = GFX_ScriptCurrentEffect(id);
    if (effect || (effect = GFX_FindEffectInList(GFX_ScriptList(id), id)))
    {
        effect->lifetime = seconds;
    }
}
float GFX_GetEffectFloat(OBJ_GameObject* me, std::int32_t id, std::int32_t number);
inline void GFX_SetEffectFloat(OBJ_GameObject*, std::int32_t id, std::int32_t number, float value)
{
    if (GFX_Effect* effect = GFX_ScriptCurrentEffect(id))
    {
        GFX_WriteFloatParam(effect, number, value);
        return;
    }
    GFX_SetEffectFloatParam(GFX_ScriptList(id), id, number, value);
}
std::int32_t GFX_GetEffectInt(OBJ_GameObject* me, std::int32_t id, std::int32_t number);
inline void GFX_SetEffectInt(OBJ_GameObject*, std::int32_t id, std::int32_t number, std::int32_t value)
{
    if (GFX_Effect* effect = GFX_ScriptCurrentEffect(id))
    {
        GFX_WriteIntParam(effect, number, value);
        return;
    }
    GFX_SetEffectIntParam(GFX_ScriptList(id), id, number, value);
}
// A copy of the vector parameter; (0, 0, 0) for a missing effect or number.
MATH_Vector GFX_GetEffectVector(OBJ_GameObject* me, std::int32_t id, std::int32_t number);
void GFX_SetEffectVector(OBJ_GameObject* me, std::int32_t id, std::int32_t number, const MATH_Vector& value);
void GFX_SetEffectObject(OBJ_GameObject* me, std::int32_t id, std::int32_t number, OBJ_GameObject* object);
inline void GFX_SetEffectFlagById(OBJ_GameObject*, std::int32_t id, std::int32_t bit, std::int32_t on)
{
    if (GFX_Effect* effect = GFX_ScriptCurrentEffect(id))
    {
        GFX_ApplyEffectFlag(effect, bit, on);
        return;
    }
    GFX_SetEffectFlag(GFX_ScriptList(id), id, bit, on);
}
// The visual's material of the object, or sub-material n (modulo their count) of a multi-material.
void GFX_SetEffectMaterialFromObject(OBJ_GameObject* me, std::int32_t id, OBJ_GameObject* object, std::int32_t n);
// The explosion preset owned by me, with the material of the object's visual; nothing without one.
void GFX_CreateExplosionForObject(OBJ_GameObject* me, float size, float duration, MATH_Vector position,
                                  OBJ_GameObject* object);

// Restarts the screen fade: a kind-25 effect at fixed id 1023 drawn over everything by the fixed-list
// pass. Called on the main thread, and from VIDEO_Update when a loading-screen video with fade-after ends;
// that happens only inside LoadingVideoPlayer::Stop, while the main thread waits there.
void GFX_StartScreenFade(std::uint32_t colour, float fadeIn, float hold, float fadeOut);
// Switches renderer option on or off and sets one of its parameters.
void GFX_SetPostEffect(std::int32_t option, std::int32_t on, std::int32_t parameter, float value);
// Removes every kind-26 effect of the automatic and high lists, then switches options 17 and 4 off.
void GFX_RemoveScreenEffects();
// Removes the world's effects of id 1024 and above from its three lists, then switches options 17 and 4 off.
void GFX_ClearTransientEffects();
// The lock byte of renderer option 0-30, or of all with -1.
void GFX_SetGlobalSwitch(std::int32_t option, std::int32_t hold);
// Darkens the whole screen with black at the alpha (0-255); -1, and nothing without a main context.
std::int32_t GFX_DrawScreenShade(std::int32_t ignored, std::int32_t alpha);
