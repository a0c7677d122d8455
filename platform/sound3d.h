// DirectSound's 3-D model as the mixer applies it (the formulas are listed in platform/dsound.h).
#pragma once

#include "platform/d3dvector.h"
#include "platform/wintypes.h"

struct Listener3D
{
    D3DVECTOR position{0, 0, 0};
    D3DVECTOR velocity{0, 0, 0};
    D3DVECTOR front{0, 0, 1}; // unit length
    D3DVECTOR top{0, 1, 0};   // unit length, orthogonal to front
    float distanceFactor = 1.0f;
    float rolloffFactor = 1.0f;
    float dopplerFactor = 1.0f;
};

struct Source3D
{
    DWORD mode = 0; // DS3DMODE_NORMAL or DS3DMODE_DISABLE
    float minDistance = 1.0f;
    float maxDistance = 1000000000.0f;
    D3DVECTOR position{0, 0, 0};
    D3DVECTOR velocity{0, 0, 0};
};

struct Spatial3D
{
    float left = 1.0f;
    float right = 1.0f;
    float distanceGain = 1.0f;
    float doppler = 1.0f; // frequency ratio
};

Spatial3D SND3D_Place(const Listener3D& listener, const Source3D& source);

// Normalises front and makes top orthogonal to it; false when either is zero or they are parallel.
bool SND3D_Orthonormalise(D3DVECTOR* front, D3DVECTOR* top);
