// The shimmy at the end of the held edge it goes to: the edge that goes on there, the point where the hands
// pass onto it, and what happens there by the kind of the way on (a corner turned with its action, a change
// between a high and a low edge, a bend taken with a short orient step, or the end of the shimmy).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Talvan
{

// The way on at the end of the edge: 0 none (or a corner without room), 1 too sharp a turn, 2 a corner of 45
// to 90 degrees, 3 straight on or a gentle bend; kWayOnUnknown when the shimmy did not look.
inline constexpr std::int32_t kWayOnUnknown = -1;
inline constexpr std::int32_t kWayOnStraight = 3;

struct HangWayOn
{
    std::int32_t kind = kWayOnUnknown;
    float distance = 0.0f; // from the hands to the transfer point
};

enum class WayOnStep
{
    GoOn,
    EndShimmy, // no way on here: the shimmy stops unless a move item runs
    FrameEnds,
};

// The side the latched stick asks for: +1 within (0.5, 2.6), -1 within (-2.6, -0.5), else 0.
std::int32_t ShimmyStickSide(const AI_Instance* instance);

// The shimmy toward the side along the held edge (hit of query slot 0, oriented here toward the side; its
// normal toward the player), the hands at the point given: fills the way on and acts on it when the hands
// are within reach of the transfer point.
WayOnStep ShimmyAtEdgeEnd(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, const MATH_Vector& hand,
                          std::int32_t hit, const MATH_Vector& normal, std::int32_t side, HangWayOn* wayOn);

} // namespace scripts::Talvan
