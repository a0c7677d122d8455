// stand-in: the target search, the column's release, side jump and height snap and the
// jump off a support belong to later parts of the player. The release falls with its action, the snap
// rounds the height on the held object and the jump off plays its action in the given behaviour; the tests
// answer what a test set (no target, no side jump); the others
// log their arguments (see talvan_calllog.h).
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_motionlater.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{

void fn_FindTargetAround(ObjRef actor, ObjRef* out, std::uint32_t model, float angle, float range)
{
    LogStandIn("fn_FindTargetAround", actor, {static_cast<double>(model), angle, range});
    *out = static_cast<ObjRef>(StandInAnswer("fn_FindTargetAround"));
}

void fn_ReleaseFromColumn(ObjRef actor, std::int32_t action)
{
    LogStandIn("fn_ReleaseFromColumn", actor, {static_cast<double>(action)});
    Procedure frame(actor, kModel);
    Set(frame.instance(), mo_HangObject, kNoObject);
    fn_LeaveGroundDefault(actor, action, 0, 0, kNoAction, 0, 0, 0);
}

void fn_TryColumnSideJump(ObjRef actor, std::int32_t* out, float height, std::int32_t sideA, std::int32_t sideB)
{
    LogStandIn("fn_TryColumnSideJump", actor,
               {height, static_cast<double>(sideA), static_cast<double>(sideB)});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_TryColumnSideJump"));
}

void fn_SnapHeightOnHangObject(ObjRef actor)
{
    LogStandIn("fn_SnapHeightOnHangObject", actor, {});
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    OBJ_GameObject* held = ObjectOf(Get(frame.instance(), mo_HangObject));
    if (!held)
    {
        return;
    }
    MATH_Vector base{};
    MATH_Vector axis{};
    MATH_Vector position{};
    AI_Obj_GetPosition(held, &base);
    AI_Obj_GetWorldAxisZ(held, &axis);
    AI_Obj_GetPosition(player, &position);
    const MATH_Vector offset{position.x - base.x, position.y - base.y, position.z - base.z};
    const float height = offset.x * axis.x + offset.y * axis.y + offset.z * axis.z;
    const float snapped = std::round(height / 0.5f) * 0.5f - height;
    AI_Obj_SetPosition(player, {position.x + axis.x * snapped, position.y + axis.y * snapped,
                                position.z + axis.z * snapped});
}

} // namespace scripts::Talvan
