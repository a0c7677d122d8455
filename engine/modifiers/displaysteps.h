// stand-in: the glow pass and sprite fields are not built yet; their display steps do nothing. The glow
// pass keeps the objects handed to it (at most 32 a frame; the surplus is logged once) and its render step
// draws them plainly, without a glow mask or composite.
#pragma once

struct OBJ_GameObject;

void MDF_GlowPass_Render();
void MDF_GlowPass_Composite();
void MDF_SpriteField_DrawAll();
// Set by a shade-mode effect so that the frame's glow composite runs.
extern unsigned char MDF_GlowPass_CompositePending;
void MDF_GlowPass_AddObject(OBJ_GameObject* object);
// Objects handed to the glow pass this frame.
int MDF_GlowPass_ObjectCount();
