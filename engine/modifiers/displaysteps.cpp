// stand-in: see displaysteps.h.
#include "engine/modifiers/displaysteps.h"

void MDF_GlowPass_Render() {}

void MDF_GlowPass_Composite() {}

void MDF_SpriteField_DrawAll() {}
