// The side landing probe: each frame, ground beside the player on the side the stick pushes to, one metre
// out and half a metre back, published in mv_SideLandingPoint for the game's data (zero when there is none).
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// The local direction turned to world, flattened and rescaled to the length; null when it is vertical.
MATH_Vector FlatWorldDir(OBJ_GameObject* player, const MATH_Vector& local, float length)
{
    MATH_Vector world{};
    AI_Obj_DirToWorld(player, &local, &world);
    return ScaledTo(Flat(world), length);
}
} // namespace

int bhv_ProbeSideLanding()
{
    Procedure procedure(RefOf(AI_CurObject), kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mv_SideLandingPoint, MATH_Vector{});
    MATH_Vector p{};
    MATH_Vector up{};
    AI_Obj_GetPosition(player, &p);
    AI_Obj_GetWorldAxisZ(player, &up);
    p = COL_Add(p, up);
    const float side = Get(instance, mv_Stick).x < 0.0f ? -1.0f : 1.0f;
    const MATH_Vector a = FlatWorldDir(player, {side, 0.0f, 0.0f}, 1.0f);
    if (PlainRay(player, p, a))
    {
        return kGoOn;
    }
    p = COL_Add(p, a);
    const MATH_Vector b = FlatWorldDir(player, {0.0f, -0.5f, 0.0f}, 0.5f);
    if (PlainRay(player, p, b))
    {
        return kGoOn;
    }
    p = COL_Add(p, b);
    OBJ_GameObject* ground = PlainRay(player, p, {0.0f, 0.0f, -1.5f});
    if (ground && RefOf(ground) != Get(instance, mo_ContactObject))
    {
        MATH_Vector hit{};
        AI_Col_GetLastHitPoint(player, &hit);
        Set(instance, mv_SideLandingPoint, hit);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
