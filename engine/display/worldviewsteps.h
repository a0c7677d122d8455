// stand-in: the display context's fade factors and the display settings' mask mode are not built yet
// (kept here at 1, 1 and 0); nor are the particle-grid step, the text layer's flush, the later-draw list
// and the materials' sprite drawing. The steps do nothing; sprite lists go to the driver as they are.
#pragma once

struct DISP_DisplayContext;

// The fade measurement's factors of the display context: object size and fade level.
inline float DISP_FadeSizeFactor = 1.0f;
inline float DISP_FadeLevelFactor = 1.0f;
// The display settings' mask mode (0 or 1 lets masks be listed).
inline int DISP_MaskMode = 0;

void DISP_ParticleGridStep(DISP_DisplayContext* context);
void DISP_DrawLateList(DISP_DisplayContext* context);
void DISP_FlushTextLayer();

struct DISP_GraphicObject;
struct DISP_SpriteList;
// Draws a sprite list of the graphic object with the material.
void MAT_DrawSprites(DISP_GraphicObject* object, DISP_GraphicObject* material, DISP_SpriteList* sprites);
