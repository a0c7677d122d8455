// stand-in: the minimap's drawing and the text snapshot are not built yet. Their rows create the zeroed
// record with the owner copies the kinds keep, draw nothing (render answers 1), free nothing of their own,
// and their setters change nothing.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct OBJ_GameObject;

// The kind's zeroed record; kind 19 keeps the owner.
void* GFX_CreatePendingKind(int kind, OBJ_GameObject* owner);
int GFX_RenderPendingKind(GFX_Effect* effect, void* data);
void GFX_SetPendingFloat(void* data, std::int32_t number, std::uint16_t low, float value);
void GFX_SetPendingInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
void GFX_SetPendingVector(void* data, std::int32_t number, std::uint16_t low, const float* value);
// Clears the owner copies equal to the object.
void GFX_ForgetPendingKind(int kind, void* data, const OBJ_GameObject* object);
