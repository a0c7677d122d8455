// The record of the last ray hit that every world keeps: the casts write it, later queries read it.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct COL_SurfaceMaterial;

inline constexpr std::uint32_t COL_PASS_THROUGH_ROOM = 16;

struct COL_RayHit
{
    OBJ_GameObject* passThrough[COL_PASS_THROUGH_ROOM];
    std::int32_t passThroughCount;
    OBJ_GameObject* object;
    MATH_Vector point;
    MATH_Vector normal;
    std::int32_t group;      // -1 for primitives
    std::int32_t face;       // -1 for primitives
    std::int32_t faceNormal; // global face index, -1 for primitives
    COL_SurfaceMaterial* material;
};
