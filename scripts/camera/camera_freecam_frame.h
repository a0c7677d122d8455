// What the two halves of the free camera's placement share within one call: the zone's settings, the
// contacts of the camera's spheres and the orbit being worked out (names as the placement's rules give
// them: T the target point, O its offset, d the desired distance, L the horizontal length, D the direction
// of length L, h the height offset, P the position).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::Camera::freecam
{

inline constexpr float kBase = 8.0f;
inline constexpr float kDegrees = 0.017453f;
inline constexpr std::uint32_t kHeightFlash = 0xFFFF0000u;
inline constexpr std::uint32_t kOrbitFlash = 0xFF0080FFu;

struct Frame
{
    ObjRef me;
    AI_Instance* self;
    ObjRef zone;
    float dt;
    float rate;
    float dMin;
    float span;
    float dPref;
    float angle;
    MATH_Vector axis;
    bool usePreferred;
    bool reapply;
    bool angleFree;
    bool transition;
    bool hitCam;
    bool hitCol;
    bool ground;
    bool wall;
    bool ceiling;
    bool continuity;
    MATH_Vector target;
    MATH_Vector offset;
    MATH_Vector direction;
    MATH_Vector position;
    float distance;
    float length;
    float height;
};

// The zone's clamp: raw uses the minimum, else the minimum with the zoom span.
float ClampDistance(const Frame& f, float value, bool raw);
// The axis turned about the vertical by the angle in degrees.
MATH_Vector ZoneDirection(const MATH_Vector& axis, float degrees);
// The screen flash of the camera's debug mode 9.
void Flash(ObjRef camera, AI_Instance* self, std::uint32_t colour);
// The per-frame update: from last frame's placement to this frame's P, D, d and L.
void Update(Frame& f);

} // namespace scripts::Camera::freecam
