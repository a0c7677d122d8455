#include "scripts/objects/io_rotatinglever.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_RotatingLever
{
namespace
{
constexpr auto mi_LeverType = VarOf<std::int32_t>(kVars, "mi_LeverType");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr float kGrabDistance = 1.2f;
constexpr float kOddGrabDistance = 1.0f;
} // namespace

void fn_GetGrabDistance(ObjRef lever, float* out)
{
    Procedure frame(lever, kModel);
    const std::int32_t type = Get(frame.instance(), mi_LeverType);
    if (type >= 0 && type <= 2)
    {
        *out = kGrabDistance;
        return;
    }
    Diag_Hook("Invalid lever type");
    *out = kOddGrabDistance;
}

void fn_PlaceActor(ObjRef lever, ObjRef actor, float along, float back)
{
    Procedure frame(lever);
    OBJ_GameObject* placed = ObjectOf(actor);
    if (!frame.object() || !placed)
    {
        return;
    }
    const MATH_Vector at = PositionOf(actor);
    MATH_Vector p = PositionOf(lever);
    p.z = at.z;
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    const MATH_Vector ahead{p.x + sight.x, p.y + sight.y, p.z + sight.z};
    MATH_Vector c{};
    AI_Vec_ClosestPointOnLine(&at, &p, &ahead, &c);
    MATH_Vector u{c.x - p.x, c.y - p.y, c.z - p.z};
    AI_Vec_SetLength(&u, along);
    MATH_Vector w{c.x - at.x, c.y - at.y, c.z - at.z};
    AI_Vec_SetLength(&w, back);
    AI_Obj_SetPosition(placed, {p.x + u.x - w.x, p.y + u.y - w.y, p.z + u.z - w.z});
    // An actor standing on the line has no direction to face: it keeps its own.
    if (w.x != 0.0f || w.y != 0.0f || w.z != 0.0f)
    {
        AI_Obj_SetSightAndUp(placed, w, {0, 0, 1});
    }
}

void fn_HasSavedState(ObjRef lever, std::int32_t* out)
{
    Procedure frame(lever, kModel);
    *out = frame.instance() && objects::HasRecord(Get(frame.instance(), mk_owner)) ? 1 : 0;
}

} // namespace scripts::IO_RotatingLever
