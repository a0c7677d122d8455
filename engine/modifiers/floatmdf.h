// The floating object modifier (type 24): samples the water surfaces under its object, stirs them with
// the object's motion (or at random, as a stationary source) and, when floating, carries the object on
// the surface: height, tilt, drift down the slopes and spin.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr std::uint32_t MDF_TYPE_FLOAT = 24;

struct MDF_FloatData
{
    std::int32_t initialised;
    float wakeScale;
    std::int32_t sampleCount;
    MATH_Vector* samplePoints;
    float* sampleStrengths;
    std::int32_t randomMode;
    float randomAmplitude;
    float randomPeriod;
    float randomClock;
    std::int32_t floating;
    MATH_Vector driftVelocity;
    float heightOffset;
    float spinSpeed;
    float normalSmoothing;
    float heightBlend;
    float slopePush;
    float velocityResponse;
    float driftPull;
    float velocityDamping;
    float sampleSpread;
    MATH_Vector velocity;
    MATH_Matrix restMatrix;
    MATH_Vector smoothedNormal;
    float spinAngle;
    std::int32_t clampToGrid;
    std::int32_t particlePush;
    float pushParameters[7];
    std::int32_t pushImpulse;
};

void MDF_Float_Register();
