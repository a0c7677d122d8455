// Kind 1, the straight beam: a camera-facing ribbon between two points, optionally with end caps that
// fade out and a texture repeating along its length.
#pragma once

struct GFX_Effect;
struct OBJ_GameObject;

void* GFX_CreateBeam(OBJ_GameObject* owner);
int GFX_RenderBeam(GFX_Effect* effect, void* data);
