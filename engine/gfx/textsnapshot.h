// Kind 19: the letters of one string of the owner's text object copied into screen quads with their
// glyphs, shown with a vertical two-colour gradient for 5 seconds after a 0.2 s fade-in.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct OBJ_GameObject;

// Null unless the owner shows a text object.
void* GFX_CreateTextSnapshot(OBJ_GameObject* owner);
// 19100 with a string number takes the snapshot; other numbers do nothing.
void GFX_TextSnapshot_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
// 0 once the time is up.
int GFX_RenderTextSnapshot(GFX_Effect* effect, void* data);
void GFX_FreeTextSnapshot(GFX_Effect* effect, void* data);
void GFX_ForgetTextSnapshot(void* data, const OBJ_GameObject* object);
