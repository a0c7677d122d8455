// Kind 21: a camera-facing quad across a direction, stretched along it as the camera looks along it.
#pragma once

struct GFX_Effect;
struct OBJ_GameObject;

// Null without an owner; the position and axis are the owner's place and sight axis.
void* GFX_CreateAxisGlow(OBJ_GameObject* owner);
int GFX_RenderAxisGlow(GFX_Effect* effect, void* data);
