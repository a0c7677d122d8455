// A point or direction in the left-handed space of the display device and of 3-D sound.
#pragma once

struct D3DVECTOR
{
    float x;
    float y;
    float z;
};
static_assert(sizeof(D3DVECTOR) == 12);
