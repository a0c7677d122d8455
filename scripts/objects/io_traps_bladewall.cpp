// The blade wall's side test: which side of the wall its activator stands on picks the action it plays.
#include "scripts/objects/io_traps.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_traps_vars.h"

namespace scripts::IO_Traps
{
namespace
{
// Works out on which side of the wall a point lies and turns that into one of two action flags.
// fn_BladeWall_ChooseSide takes the activator's position, asks fn_BladeWall_GetSide for 0, 1 or 2,
// and stores the answer in mb_ActionOnce and mb_ActionLoop. fn_SendHurt reads mb_ActionOnce to
// fill the hurt side of kind 6.
constexpr float kHalfWidth = 4.0f;

// The vertical part of cross(sight, unit(point - from)).
float Turn(const MATH_Vector& sight, const MATH_Vector& from, const MATH_Vector& point)
{
    const MATH_Vector towards{point.x - from.x, point.y - from.y, point.z - from.z};
    MATH_Vector dir{};
    AI_Vec_Normalize(&towards, &dir);
    MATH_Vector c{};
    AI_Vec_Cross(&sight, &dir, &c);
    return c.z;
}

MATH_Vector Edge(OBJ_GameObject* trap, const MATH_Vector& at, float x)
{
    const MATH_Vector local{x, 0.0f, 0.0f};
    MATH_Vector world{};
    AI_Obj_DirToWorld(trap, &local, &world);
    return {at.x + world.x, at.y + world.y, at.z + world.z};
}
} // namespace

void fn_BladeWall_GetSide(ObjRef trap, std::int32_t* side, const MATH_Vector& point)
{
    Procedure frame(trap, kModel);
    *side = 0;
    if (!frame.instance())
    {
        return;
    }
    OBJ_GameObject* wall = frame.object();
    const MATH_Vector at = PositionOf(frame.self());
    MATH_Vector sight{};
    AI_Obj_GetSight(wall, &sight);
    // The centre picks the half, then the edge 4 units out along local x must agree; where centre
    // and edge disagree the side stays 0. A turn of exactly 0 goes to the second branch.
    if (Turn(sight, at, point) > 0.0f)
    {
        *side = Turn(sight, Edge(wall, at, kHalfWidth), point) > 0.0f ? 2 : 0;
    }
    else
    {
        *side = Turn(sight, Edge(wall, at, -kHalfWidth), point) <= 0.0f ? 1 : 0;
    }
}

void fn_BladeWall_ChooseSide(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef activator = Get(self, mo_Activator);
    if (activator == kNoObject)
    {
        Diag_Hook("The Trigger Actor is invalid");
    }
    std::int32_t side = 0;
    fn_BladeWall_GetSide(trap, &side, PositionOf(activator));
    if (side == 0)
    {
        return;
    }
    if (!Get(self, mb_ActionOnce) && !Get(self, mb_ActionLoop))
    {
        Diag_Hook("Bad configuration used for the BladeWall");
    }
    // Exactly one flag ends up set, whatever both held before; side 0 has returned above and
    // leaves them as they were.
    Set(self, mb_ActionOnce, side == 1 ? 1 : 0);
    Set(self, mb_ActionLoop, side == 2 ? 1 : 0);
}

} // namespace scripts::IO_Traps
