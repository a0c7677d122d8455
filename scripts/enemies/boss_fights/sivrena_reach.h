// Whether the boss can strike its target from where it stands: the reach by boss, fight and attack, its
// facing and the height between them.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

// useReach: the long reach of the instance data; addExtra: the extra distance added to the reach.
void fnb_Target_WithinReach(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t useReach,
                            std::int32_t addExtra);
// The combat manager's can-attack question: within reach, or within the extra distance while an attack
// it granted has not started.
void fnb_Attack_InReach(ObjRef actor, std::int32_t* out);
// The highest height between the boss and its target that it still reaches: on flat ground, on a slope.
float fnf_Height_ByGround(ObjRef actor, float onFlat, float onSlope);

} // namespace scripts::Sivrena
