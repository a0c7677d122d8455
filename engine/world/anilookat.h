// The look-at of an animated object: its neck and head channels (map ids 0 and 1) turn toward a point.
#pragma once

struct OBJ_GameObject;
struct MATH_Vector;

// Look-at types: 0 wide yaw limits; 1 to 3 pitch the neck's range up by their offset.
inline constexpr int ANI_LOOK_WIDE = 0;

// Turns the neck by rate x the remaining angle toward the point (within its limits) and the head by a
// share of it, while the current action item allows looking; otherwise the head returns to rest over
// six frames. keepRange turns back to rest for a point far outside the neck's reach; fullRange lifts
// every limit; headOnly gives the head the whole yaw, bodyOnly keeps it.
void ANI_LookAt(OBJ_GameObject* object, const MATH_Vector* point, float rate, int type, bool keepRange, bool fullRange,
                bool headOnly, bool bodyOnly);
