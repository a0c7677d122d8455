// stand-in: see talvan_motionlater.h.
#include "scripts/player/talvan_motionlater.h"
#include "scripts/player/talvan_linkvars.h"

#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Records each call with the player and its arguments as numbers, and gives back a fixed or
// looked-up result. The detection procedures write their out value after logging; the two simple
// ones report 0, while the transition takes its result from Answer. None of them touches the
// player's instance.
constexpr std::int32_t kGroundReport = 0x40;

// The name is the lookup key, so it must match the procedure's own name. The cast drops a
// fraction: 1.9 becomes 1.
std::int32_t Answer(const char* name)
{
    return static_cast<std::int32_t>(StandInAnswer(name));
}

} // namespace

void fn_DetectHotSpotAhead(ObjRef actor, std::int32_t* out, std::int32_t mode)
{
    LogStandIn("fn_DetectHotSpotAhead", actor, {static_cast<double>(mode)});
    *out = 0;
}

void fn_DetectHotSpotAlongMove(ObjRef actor, std::int32_t* out)
{
    LogStandIn("fn_DetectHotSpotAlongMove", actor, {});
    *out = 0;
}

// Logs five numbers in the order option, direction x, y, z, flag; anything reading the log by
// position depends on that order. The out pointer is written without a check, so it must be valid.
void fn_DetectHotSpotTransition(ObjRef actor, std::int32_t* out, std::int32_t option, const MATH_Vector& direction,
                                std::int32_t flag)
{
    LogStandIn("fn_DetectHotSpotTransition", actor,
               {static_cast<double>(option), direction.x, direction.y, direction.z, static_cast<double>(flag)});
    *out = Answer("fn_DetectHotSpotTransition");
}

// Has no out value, so the caller learns nothing from the call.
void fn_RemoveLinkedObject(ObjRef actor, ObjRef object)
{
    LogStandIn("fn_RemoveLinkedObject", actor, {static_cast<double>(object)});
}

} // namespace scripts::Talvan
