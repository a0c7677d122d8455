// stand-in: the minimap's drawing is not built yet. Its row creates the zeroed record, draws nothing
// (render answers 1), frees nothing of its own, and its setters change nothing.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct OBJ_GameObject;

// The kind's zeroed record.
void* GFX_CreatePendingKind(int kind, OBJ_GameObject* owner);
int GFX_RenderPendingKind(GFX_Effect* effect, void* data);
void GFX_SetPendingFloat(void* data, std::int32_t number, std::uint16_t low, float value);
void GFX_SetPendingInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
void GFX_SetPendingVector(void* data, std::int32_t number, std::uint16_t low, const float* value);
