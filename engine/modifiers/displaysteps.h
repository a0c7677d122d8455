// stand-in: the glow pass and sprite fields are not built yet; their display steps do nothing.
#pragma once

void MDF_GlowPass_Render();
void MDF_GlowPass_Composite();
void MDF_SpriteField_DrawAll();
