/*
 * Checks property records field by field against closed ranges, so both end values pass. The
 * integer and float overloads of In do the comparing, and one field out of range refuses the whole
 * record. Nothing is clamped or changed.
 */
#include "platform/eax.h"

namespace
{
// NaN fails every comparison, so it is refused by each range test.
bool In(float value, float low, float high)
{
    return value >= low && value <= high;
}

bool In(LONG value, LONG low, LONG high)
{
    return value >= low && value <= high;
}

bool Finite(const EAXVECTOR& v)
{
    // Just below the largest float (about 3.4e38), so an infinite component fails here as NaN
    // does. The pan vectors are tested only for this, not for their length.
    constexpr float kLarge = 3.0e38f;
    return In(v.x, -kLarge, kLarge) && In(v.y, -kLarge, kLarge) && In(v.z, -kLarge, kLarge);
}

constexpr ULONG kLastEnvironment = 26; // the count of presets stands for "undefined"
// Only the low eight bits may be set: 0xFF passes, 0x100 is refused.
constexpr ULONG kReservedListenerFlags = 0xFFFFFF00u;
} // namespace

bool EAX_IsValidListener(const EAXLISTENERPROPERTIES& p)
{
    // The upper limits differ between levels: a reverb of 2000 passes, while reflections stop at
    // 1000 and the room levels at 0.
    return p.ulEnvironment <= kLastEnvironment && In(p.flEnvironmentSize, 1.0f, 100.0f) &&
           In(p.flEnvironmentDiffusion, 0.0f, 1.0f) && In(p.lRoom, -10000, 0) && In(p.lRoomHF, -10000, 0) &&
           In(p.lRoomLF, -10000, 0) && In(p.flDecayTime, 0.1f, 20.0f) && In(p.flDecayHFRatio, 0.1f, 2.0f) &&
           In(p.flDecayLFRatio, 0.1f, 2.0f) && In(p.lReflections, -10000, 1000) &&
           In(p.flReflectionsDelay, 0.0f, 0.3f) && Finite(p.vReflectionsPan) && In(p.lReverb, -10000, 2000) &&
           In(p.flReverbDelay, 0.0f, 0.1f) && Finite(p.vReverbPan) && In(p.flEchoTime, 0.075f, 0.25f) &&
           In(p.flEchoDepth, 0.0f, 1.0f) && In(p.flModulationTime, 0.04f, 4.0f) &&
           In(p.flModulationDepth, 0.0f, 1.0f) && In(p.flAirAbsorptionHF, -100.0f, 0.0f) &&
           In(p.flHFReference, 1000.0f, 20000.0f) && In(p.flLFReference, 20.0f, 1000.0f) &&
           In(p.flRoomRolloffFactor, 0.0f, 10.0f) && (p.ulFlags & kReservedListenerFlags) == 0;
}

bool EAX_IsValidObstruction(const EAXOBSTRUCTIONPROPERTIES& p)
{
    return In(p.lObstruction, -10000, 0) && In(p.flObstructionLFRatio, 0.0f, 1.0f);
}

bool EAX_IsValidOcclusion(const EAXOCCLUSIONPROPERTIES& p)
{
    return In(p.lOcclusion, -10000, 0) && In(p.flOcclusionLFRatio, 0.0f, 1.0f) &&
           In(p.flOcclusionRoomRatio, 0.0f, 10.0f) && In(p.flOcclusionDirectRatio, 0.0f, 10.0f);
}

bool EAX_IsValidRoom(LONG room)
{
    return In(room, -10000, 1000);
}
