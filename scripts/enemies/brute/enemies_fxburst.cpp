/*
 * Adds particle entries to up to six generators at one placement. bhv_Emit uses the burst's own
 * placement and then puts the burst to sleep, while fn_EmitAt takes that of a given object; both
 * pass it through fn_Emit, which loops over the generators in the block of the burst it is given.
 */
#include "scripts/enemies/brute/enemies_fxburst.h"

#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/base/vec3.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_FXBurst
{
namespace
{
struct Placement
{
    MATH_Vector position, axisX, sight, axisZ;
};

Placement PlacementOf(OBJ_GameObject* object)
{
    Placement p{};
    AI_Obj_GetPosition(object, &p.position);
    AI_Obj_GetWorldAxisX(object, &p.axisX);
    AI_Obj_GetSight(object, &p.sight);
    AI_Obj_GetWorldAxisZ(object, &p.axisZ);
    return p;
}
} // namespace

int bhv_Emit()
{
    OBJ_GameObject* burst = AI_CurObject;
    // Generator 1 stands for the whole set here: when it is unset this behaviour emits nothing,
    // even if others are filled.
    if (Get(AI_CurInstance, mo_BurstGenerator1) != kNoObject)
    {
        const Placement p = PlacementOf(burst);
        fn_Emit(RefOf(burst), p.position, p.axisX, {-p.sight.x, -p.sight.y, -p.sight.z}, p.axisZ);
    }
    AI_Obj_ChangeExtendedBits(burst, AI_kWaitForMessage, 0);
    return kGoOn;
}

void fn_Emit(ObjRef burst, const MATH_Vector& position, const MATH_Vector& first, const MATH_Vector& second,
             const MATH_Vector& third)
{
    Procedure frame(burst, kModel);
    for (const Var<std::uint32_t> generator : {mo_BurstGenerator1, mo_BurstGenerator4, mo_BurstGenerator2,
                                               mo_BurstGenerator3, mo_BurstGenerator5, mo_BurstGenerator6})
    {
        // A generator that is unset or does not resolve is skipped, and the rest still emit.
        if (OBJ_GameObject* object = ObjectOf(Get(frame.instance(), generator)))
        {
            AI_PartGen_AddEntry(object, position, first, second, third, nullptr);
        }
    }
}

void fn_EmitAt(ObjRef burst, ObjRef object)
{
    if (OBJ_GameObject* at = ObjectOf(object))
    {
        const Placement p = PlacementOf(at);
        // The axis order differs from that of bhv_Emit, which passes X, reversed sight, Z.
        fn_Emit(burst, p.position, p.axisX, p.axisZ, p.sight);
    }
}

} // namespace scripts::Enemies_FXBurst
