/*
 * Writes the upward and downward angle limits into an Actor_Manager's variables; the one-angle
 * form gives both the same value, and without an instance nothing is written.
 */
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"

namespace scripts::levels
{

void fn_SetAngleLimits(ObjRef actorManager, float a, float b)
{
    Procedure frame(actorManager, Actor_Manager::kModel);
    Set(frame.instance(), Actor_Manager::mf_Query_MaxAngleUp, a);
    Set(frame.instance(), Actor_Manager::mf_Query_MaxAngleDown, b);
}

void fn_SetAngleLimit(ObjRef actorManager, float a)
{
    fn_SetAngleLimits(actorManager, a, a);
}

} // namespace scripts::levels
