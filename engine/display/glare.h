// Glare points: the renderer's per-frame list of points where a glare is to be drawn. Points are filed
// only while the glare option is on; the list holds 64 and further points are only counted.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr int DISP_GLARE_CAPACITY = 64;

struct DISP_GlarePoint
{
    MATH_Vector position;
    float sizeA;
    float sizeB;
    float value;
};

struct DISP_GlareList
{
    // Bit 0: glare points are filed.
    std::uint32_t option;
    std::int32_t count;     // points kept
    std::int32_t requested; // calls this frame, kept or not
    DISP_GlarePoint points[DISP_GLARE_CAPACITY];
};

extern DISP_GlareList DISP_Glare;

void DISP_Glare_Add(const MATH_Vector* position, float sizeA, float sizeB, float value);
// Empties the list for a new frame.
void DISP_Glare_BeginFrame();
