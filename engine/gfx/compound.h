// Kind 24, the compound effect: an interface element of up to 64 components in slots, driven by index
// from scripts. The by-id functions take the calling object first (only the creators use it), find the
// effect in the list its id selects and do nothing, or answer 0, unless it is a compound effect and the
// index lies in 0..63.
#pragma once

#include "engine/gfx/gaugewidgets.h"

#include <cstdint>

class GFX_Component;
struct GFX_Effect;
struct OBJ_GameObject;

inline constexpr int GFX_KIND_COMPOUND = 24;
inline constexpr int GFX_COMPONENT_SLOTS = 64;
// Effect flag bit of kind 24: object components are placed on the screen.
inline constexpr std::uint16_t GFX_EF_COMPONENTS_ON_SCREEN = 0x0100;

void* GFX_CreateCompoundEffect(OBJ_GameObject* owner);
// Updates every component's flash, then draws the active ones in slot order; always 1.
int GFX_RenderCompoundEffect(GFX_Effect* effect, void* data);
void GFX_FreeCompoundEffect(GFX_Effect* effect, void* data);
void GFX_ForgetCompoundObject(void* data, const OBJ_GameObject* object);

std::uint32_t GFX_GetComponentFlags(OBJ_GameObject* me, std::int32_t id, std::int32_t index);
void GFX_SetComponentFlags(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t set,
                           std::uint32_t clear);
float GFX_GetComponentLevel(OBJ_GameObject* me, std::int32_t id, std::int32_t index);
void GFX_SetComponentLevel(OBJ_GameObject* me, std::int32_t id, std::int32_t index, float level);
float GFX_GetComponentValue2(OBJ_GameObject* me, std::int32_t id, std::int32_t index);
void GFX_SetComponentValue2(OBJ_GameObject* me, std::int32_t id, std::int32_t index, float value);
// Script numbers saturate into bytes (NaN gives 0).
void GFX_SetComponentBytes(OBJ_GameObject* me, std::int32_t id, std::int32_t index, float flashMaterial, float alpha,
                           float mainOverlayMaterial);
void GFX_RestartComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index);
float GFX_GetComponentParam(OBJ_GameObject* me, std::int32_t id, std::int32_t index);
void GFX_SetComponentParam(OBJ_GameObject* me, std::int32_t id, std::int32_t index, float value);
void GFX_SetComponentParams4(OBJ_GameObject* me, std::int32_t id, std::int32_t index, const float* values);
void GFX_SetComponentParams6(OBJ_GameObject* me, std::int32_t id, std::int32_t index, float x, float y, float width,
                             float height, float mainMaterial, float fillMaterial);
// Takes the component: it replaces (destroys) the slot's component, or is destroyed when the effect or
// the index is not there.
void GFX_SetComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, GFX_Component* component);

// The component in a slot, or null.
GFX_Component* GFX_GetComponent(std::int32_t id, std::int32_t index);

void GFX_AddObjectComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags);
void GFX_AddObjectLevelComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags);
void GFX_AddObjectBlendComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags,
                                 float start, float end);

// x, y, width and height in interface units; the material bytes saturate from the script numbers.
using GFX_QuadCreator = void (*)(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                                 float y, float width, float height, float mainMaterial, float fillMaterial);
void GFX_AddRadialGaugeComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                                 float y, float width, float height, float mainMaterial, float fillMaterial);
void GFX_AddSignedRadialGaugeComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags,
                                       float x, float y, float width, float height, float mainMaterial,
                                       float fillMaterial);
void GFX_AddBarGaugeComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                              float y, float width, float height, float mainMaterial, float fillMaterial);
void GFX_AddStateIconComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                               float y, float width, float height, float mainMaterial, float fillMaterial);
void GFX_AddImageComponent(OBJ_GameObject* me, std::int32_t id, std::int32_t index, std::uint32_t flags, float x,
                           float y, float width, float height, float mainMaterial, float fillMaterial);
// The creators above, by class.
void GFX_AddQuadComponent(GFX_QuadClass quadClass, OBJ_GameObject* me, std::int32_t id, std::int32_t index,
                          std::uint32_t flags, float x, float y, float width, float height, float mainMaterial,
                          float fillMaterial);
