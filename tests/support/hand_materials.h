// Materials built by hand for tests that need a material's levels or a list's sub-materials without a
// block: the levels stay the test's own (an array linked in order), the records come from the material
// module so that they are freed the usual way.
#pragma once

#include "engine/display/material.h"

#include <initializer_list>

// Links the n levels of the array in order; returns the first (null for n = 0).
MAT_Level* TEST_LinkLevels(MAT_Level* levels, int n);
// A material (count 0) whose level list is the n levels of the array.
MAT_Material* TEST_NewMaterial(MAT_Level* levels, int n);
// A list (count 0) of the given sub-materials, which it does not retain.
MAT_MaterialList* TEST_NewMaterialList(std::initializer_list<DISP_GraphicObject*> subMaterials);
// Frees a record made above without touching its levels or sub-materials.
void TEST_FreeMaterial(DISP_GraphicObject* material);
