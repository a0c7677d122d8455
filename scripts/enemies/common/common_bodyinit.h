// Steps of the enemies' set-ups that every family takes alike: the first steps of the set-up track (its
// instance's state byte, its messages let in, its dynamics flags, a mass of 1 and the downward vector) and
// the collision of the online set-up.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

namespace scripts::common
{

void Body_InitDynamics(OBJ_GameObject* object, std::int32_t stateByte, std::uint32_t dynamicsFlags);
// Zone mask B gains 0x1C40, zone mask A and every geometry flag are cleared, and zone 2's user byte follows
// the allied type (2 for type 1, 1 for type 2, kept for any other).
void Body_OnlineCollision(OBJ_GameObject* object, std::int32_t alliedType);

} // namespace scripts::common
