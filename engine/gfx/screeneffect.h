// Kind 26: the full-screen post-processing effect. It drives renderer options over time in one of three
// styles (0 warp on options 17, 21 and 24; 1 grey tint on 1 and 29; 2 red tint on 5 and 29 with two
// flashes) and holds the lock byte of every option it drives.
#pragma once

struct GFX_Effect;
struct OBJ_GameObject;

void* GFX_CreateScreenEffect(OBJ_GameObject* owner);
// 0 when the effect has finished.
int GFX_RenderScreenEffect(GFX_Effect* effect, void* data);
void GFX_FreeScreenEffect(GFX_Effect* effect, void* data);
