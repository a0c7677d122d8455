// Kind 10, script-fed streaks: a script adds streaks one at a time and fills in the newest one's fields;
// each is drawn as a thin triangle stretched back along its velocity, fading to nothing over its life.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct OBJ_GameObject;

void* GFX_CreateStreakList(OBJ_GameObject* owner);
// 10102 adds a streak; the others write the newest streak's field at offset `low`.
void GFX_StreakList_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
void GFX_StreakList_SetFloat(void* data, std::int32_t number, std::uint16_t low, float value);
void GFX_StreakList_SetVector(void* data, std::int32_t number, std::uint16_t low, const float* value);
int GFX_RenderStreakList(GFX_Effect* effect, void* data);
void GFX_FreeStreakList(GFX_Effect* effect, void* data);
