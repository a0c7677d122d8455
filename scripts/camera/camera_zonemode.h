// The camera in a waypoint zone: it stands at its target point plus the zone's offset, follows the zone's
// reference and stays in the zone's box, turns about the target on the look stick when the zone orbits,
// looks at its target or at the zone's sight point, turned by the free look within the zone's limits,
// rolls by the zone's roll and takes the zone's field of view, all through the placement blends.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Registered: one step of the zone mode on track 2.
int bhv_mode_zone();
// mv_Cand_ChosenPosition, mv_Cand_ChosenSight and mv_Cand_ChosenUp from the current zone; restart first
// resets the orbit and the free look.
void fn_Tmp_Waypoint_ComputePositionAndSight(ObjRef camera, std::int32_t restart);
void fnv_GetZoneWaypointOffset(ObjRef camera, MATH_Vector* out);
// The current zone's look offset in the zone mode, else the default.
void fnv_GetZoneTargetOffset(ObjRef camera, MATH_Vector* out, MATH_Vector fallback);
// World up turned about the negated sight by the zone's roll.
void fnv_ComputeZoneUp(ObjRef camera, MATH_Vector* out, ObjRef zone, MATH_Vector sight);
// The orbit angle moves against the look stick at 50 x mf_FreeCam_OrbitSpeed degrees a second, within the
// zone's range; it does not spring back.
void fn_Orbit_Update(ObjRef camera);
// The yaw and pitch offsets follow the look stick within the zone's limits and spring back when let go.
void fn_FreeLook_Update(ObjRef camera);
// The sight turned by the pitch, kept between 2 and 178 degrees from straight down, then by the yaw.
void fnv_ApplyFreeLook(ObjRef camera, MATH_Vector* out, MATH_Vector sight);
// 1 when none of buttons 0 to 15 is held, the given one (when above 0) excepted.
void fnb_NoButtonHeldExcept(ObjRef camera, std::int32_t* out, std::int32_t button);
// 1 after a zone change of relation 3 whose new sight turns away from the camera's sight.
void fnb_IsSightReversed(ObjRef camera, std::int32_t* out, MATH_Vector sight);
// 1 while a blend of a transition of type 2 to 5 runs.
void fnb_IsTransitionBlending(ObjRef camera, std::int32_t* out);
// Zeroes the free-look offsets, their previous values and the hold.
void fn_ResetVelocities(ObjRef camera);
// Zeroes the orbit angle.
void fn_ResetBlendWord(ObjRef camera);

} // namespace scripts::Camera
