// Kind 8: a streak from a world point back to where that point lay relative to the camera a frame
// earlier, for a set time.
#pragma once

struct GFX_Effect;
struct OBJ_GameObject;

void* GFX_CreateMotionTracer(OBJ_GameObject* owner);
// 0 when the time is up or the point started behind the camera.
int GFX_RenderMotionTracer(GFX_Effect* effect, void* data);
