// Kind 17: the owner object drawn a second time within the effects pass, at an offset from its place, at
// a world point or at a screen point.
#pragma once

struct GFX_Effect;
struct OBJ_GameObject;

// Null when the owner has nothing to draw.
void* GFX_CreateObjectRedraw(OBJ_GameObject* owner);
// Leaves the owner's matrix, display byte and flags as they were; raises no AI event.
int GFX_RenderObjectRedraw(GFX_Effect* effect, void* data);
void GFX_ForgetObjectRedraw(void* data, const OBJ_GameObject* object);
