/*
 * Keeps the glare list by its counters alone: starting a frame resets them and leaves old points
 * in the array.
 */
#include "engine/display/glare.h"

DISP_GlareList DISP_Glare{};

void DISP_Glare_Add(const MATH_Vector* position, float sizeA, float sizeB, float value)
{
    if (!(DISP_Glare.option & 1))
    {
        return;
    }
    ++DISP_Glare.requested;
    // After 70 calls in one frame, count is 64 and requested is 70.
    if (DISP_Glare.count < DISP_GLARE_CAPACITY)
    {
        DISP_Glare.points[DISP_Glare.count++] = {*position, sizeA, sizeB, value};
    }
}

void DISP_Glare_BeginFrame()
{
    DISP_Glare.count = 0;
    DISP_Glare.requested = 0;
}
