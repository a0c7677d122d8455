// stand-in: sprite fields are not built yet; their display step does nothing.
#pragma once

void MDF_SpriteField_DrawAll();
