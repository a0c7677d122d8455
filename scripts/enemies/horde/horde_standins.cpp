// stand-in: see horde_standins.h.
#include "scripts/enemies/horde/horde_standins.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"

#include <initializer_list>

namespace scripts::Horde
{
namespace
{
// The braces at the call sites build the value list, so object references and flags are cast to
// double there.
void Log(const char* name, ObjRef actor, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn(name, actor, values);
}
} // namespace

// The answer is looked up by the procedure's name; the cast to an integer drops any fraction.
void Attack_DoCharge(ObjRef actor, std::int32_t* out)
{
    Log("Horde::Attack_DoCharge", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::Attack_DoCharge"));
}

void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out)
{
    Log("Horde::fni_Target_IsLineBlocked", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Target_IsLineBlocked"));
}

void fn_Approach_Start(ObjRef actor)
{
    Log("Horde::fn_Approach_Start", actor);
}

// The call is logged before the instance is checked, so a call on an actor without an instance
// still shows in the log.
void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Approach_End", actor, {static_cast<double>(object), static_cast<double>(startIdle)});
    if (!self)
    {
        return;
    }
    // The approach's own state is wiped before the new target is set, so no destination or
    // approach object outlives it.
    fn_Dest_SetKind(actor, 1);
    Set(self, mi_PathStatus, 0);
    Set(self, mo_ApproachObject, kNoObject);
    Set(self, mv_Approach_Dest, MATH_Vector{});
    // Goes through fn_Target_Set rather than writing mo_Target, so the target record and the fight
    // manager's registration change with it.
    fn_Target_Set(actor, object);
    if (startIdle != 0)
    {
        // Starts at -1 and is filled in by the choice of the best idle before the action is set.
        std::int32_t idle = -1;
        Action_GetBest_Idle(actor, &idle);
        fn_Action_Set(actor, idle, -1, 1, 1);
    }
}

// Hands over 1.0 along with the name, which the other two questions do not; 1 means that the actor
// leaves the watch.
void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out)
{
    Log("Horde::fni_Approach_ShouldLeave", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Approach_ShouldLeave", 1.0));
}

} // namespace scripts::Horde
