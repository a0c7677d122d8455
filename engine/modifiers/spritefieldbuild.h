// Building a sprite field: its elements (placed, swayed and sized with noise) and its cards and base quads,
// in arrays sized once at the first build.
#pragma once

struct DISP_GraphicObject;
struct MDF_SpriteFieldData;
struct OBJ_GameObject;

// Generates the elements over the graphic object (the owner's geometry); on the first build with elements
// it sizes every array. True when there are elements to build.
bool MDF_SpriteField_Generate(MDF_SpriteFieldData* data, DISP_GraphicObject* graphicObject, OBJ_GameObject* owner,
                              float clock);
// Writes the cards (and base quads) of the elements for the current eye.
void MDF_SpriteField_BuildGeometry(MDF_SpriteFieldData* data, OBJ_GameObject* owner, float clock);
