// stand-in: the display context's fade factors and the display settings' mask mode are not built yet
// (kept here at 1, 1 and 0); nor are the particle-grid step and the text layer's flush, which do nothing.
#pragma once

struct DISP_DisplayContext;

// The fade measurement's factors of the display context: object size and fade level.
inline float DISP_FadeSizeFactor = 1.0f;
inline float DISP_FadeLevelFactor = 1.0f;
// The display settings' mask mode (0 or 1 lets masks be listed).
inline int DISP_MaskMode = 0;

void DISP_ParticleGridStep(DISP_DisplayContext* context);
void DISP_FlushTextLayer();
