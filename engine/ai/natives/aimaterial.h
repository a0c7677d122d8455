// The material natives: scripts recolour and animate the material of an object's visual (its colour and
// flags, its levels' enabling, value byte, script bits, flags and UV parameters), share a material between
// objects or give an object a private copy.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct DISP_GraphicObject;
struct OBJ_GameObject;

// n above 0xFFFFFF (negative included) is an archive key whose loaded item is taken; otherwise the
// visual's material, a list's sub-material n modulo its count (none for an empty list).
DISP_GraphicObject* AI_Vis_GetMaterial(OBJ_GameObject* object, std::int32_t n);
// The colour word of material n (the three colour pairs share it); 0 when there is none.
void AI_Vis_SetMaterialColor(OBJ_GameObject* object, std::int32_t colour, std::int32_t n);
std::int32_t AI_Vis_GetMaterialColor(OBJ_GameObject* object, std::int32_t n);
// The flags word of material n; 0 when there is none.
std::int32_t AI_Vis_GetMaterialFlags(OBJ_GameObject* object, std::int32_t n);
// An animated object acts through the first displayed channel object of its channel owner.
void AI_Vis_SetLevelEnabled(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t enabled);
void AI_Vis_SetLevelHighBits(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t value);
void AI_Vis_SetLevelByte(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t value);
void AI_Vis_SetLevelUVParam(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t parameter,
                            float value);
float AI_Vis_GetLevelUVParam(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t parameter);
// The object takes the other's material (retained before its own is released).
void AI_Vis_ShareFrom(OBJ_GameObject* object, OBJ_GameObject* other);
// The object's material becomes a private duplicate.
void AI_Vis_MakeUnique(OBJ_GameObject* object);

extern const AI_NativeRow AI_MaterialRows[];
extern const std::size_t AI_MaterialRowCount;
