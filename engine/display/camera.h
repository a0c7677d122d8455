// stand-in: the display layer's camera is not built yet: the fields of DISP_Camera that the culling
// frustum reads.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr std::uint32_t DISP_CAMERA_PERSPECTIVE = 0x1;

struct DISP_Camera
{
    // The camera's placement: rows 0-2 its axes (row 2 the viewing axis), row 3 its position.
    MATH_Matrix view;
    // The four side-plane normals in camera space, pointing into the view.
    MATH_Vector sidePlanes[4];
    std::uint32_t flags;
    // Their product is the half-extent of an orthographic view.
    float orthoSize;
    float orthoScale;
    MATH_Matrix worldToCamera;
};
