// Puffs: kind 6, puffs placed by a script that drift, grow and fade as camera-facing squares, and kind
// 20, the exhaust stream, puffs leaving the owner along its sight axis at an interval.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct OBJ_GameObject;

void* GFX_CreatePuffEmitter(OBJ_GameObject* owner);
void GFX_PuffEmitter_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
int GFX_RenderPuffEmitter(GFX_Effect* effect, void* data);
void GFX_FreePuffEmitter(GFX_Effect* effect, void* data);

void* GFX_CreateExhaustStream(OBJ_GameObject* owner);
void GFX_ExhaustStream_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
int GFX_RenderExhaustStream(GFX_Effect* effect, void* data);
void GFX_FreeExhaustStream(GFX_Effect* effect, void* data);
