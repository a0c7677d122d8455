/*
 * Turns a listener and a source into left and right gains, a distance gain and a Doppler frequency
 * ratio. SND3D_Place relies on unit-length, orthogonal listener axes, which SND3D_Orthonormalise
 * produces.
 */
#include "platform/sound3d.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSpeedOfSound = 343.3f; // metres per second
constexpr float kSpeedLimit = 0.9f;     // projected speeds are limited to this fraction of c

D3DVECTOR Sub(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DVECTOR Cross(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

D3DVECTOR Scale(const D3DVECTOR& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
} // namespace

// Top loses its component along front and is then rescaled. Front is written before top is
// checked, so it may have changed even when the result is false.
bool SND3D_Orthonormalise(D3DVECTOR* front, D3DVECTOR* top)
{
    const float frontLength = std::sqrt(Dot(*front, *front));
    // The negated comparison also rejects NaN.
    if (!(frontLength > 0.0f) || !std::isfinite(frontLength))
    {
        return false;
    }
    *front = Scale(*front, 1.0f / frontLength);
    const D3DVECTOR upright = Sub(*top, Scale(*front, Dot(*top, *front)));
    const float topLength = std::sqrt(Dot(upright, upright));
    if (!(topLength > 1e-6f) || !std::isfinite(topLength))
    {
        return false;
    }
    *top = Scale(upright, 1.0f / topLength);
    return true;
}

Spatial3D SND3D_Place(const Listener3D& listener, const Source3D& source)
{
    Spatial3D out;
    const D3DVECTOR offset = Sub(source.position, listener.position);
    const float length = std::sqrt(Dot(offset, offset));
    const float low = source.minDistance;
    // std::clamp needs low <= high, so a maximum below the minimum is raised to it.
    const float high = std::max(source.maxDistance, low);
    const float distance = std::clamp(length, low, high);
    // With minimum 1, distance 4 gives 0.25 at rolloff 1 and 0.0625 at rolloff 2; beyond the
    // maximum the gain stops falling.
    out.distanceGain = std::pow(low / distance, listener.rolloffFactor);
    // At zero distance there is no direction, so both sides and the Doppler ratio stay at 1.
    if (length > 0.0f)
    {
        const D3DVECTOR right = Cross(listener.top, listener.front);
        const float lateral = std::clamp(Dot(offset, right) / length, -1.0f, 1.0f);
        // The nearer side stays at full gain: lateral 0.5 gives left 0.707 and right 1.
        out.left = std::min(1.0f, std::sqrt(1.0f - lateral));
        out.right = std::min(1.0f, std::sqrt(1.0f + lateral));

        const float c = kSpeedOfSound / listener.distanceFactor;
        const D3DVECTOR towardsListener = Scale(offset, -1.0f / length);
        const float limit = kSpeedLimit * c;
        // The Doppler factor scales the speeds; the limit applies to the scaled speed, so the ratio stays
        // finite and positive whatever the factor.
        const float d = listener.dopplerFactor;
        const float listenerSpeed = std::clamp(d * Dot(listener.velocity, towardsListener), -limit, limit);
        const float sourceSpeed = std::clamp(d * Dot(source.velocity, towardsListener), -limit, limit);
        // With both speeds held to 0.9 c, the ratio lies between 0.1/1.9 (about 0.053) and 1.9/0.1
        // (19).
        out.doppler = (c - listenerSpeed) / (c - sourceSpeed);
    }
    return out;
}
