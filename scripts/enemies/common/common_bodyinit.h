// The first steps of an enemy's set-up track, the same in every family that keeps a dynamics record: its
// instance's state byte, its messages let in, its dynamics flags, a mass of 1 and the downward vector.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

namespace scripts::common
{

void Body_InitDynamics(OBJ_GameObject* object, std::int32_t stateByte, std::uint32_t dynamicsFlags);

} // namespace scripts::common
