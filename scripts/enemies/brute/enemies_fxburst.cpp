#include "scripts/enemies/brute/enemies_fxburst.h"

#include "engine/ai/aistack.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vec3.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_FXBurst
{

int bhv_Emit()
{
    OBJ_GameObject* burst = AI_CurObject;
    if (Get(AI_CurInstance, mo_BurstGenerator1) != kNoObject)
    {
        MATH_Vector position;
        MATH_Vector axisX;
        MATH_Vector sight;
        MATH_Vector axisZ;
        AI_Obj_GetPosition(burst, &position);
        AI_Obj_GetWorldAxisX(burst, &axisX);
        AI_Obj_GetSight(burst, &sight);
        AI_Obj_GetWorldAxisZ(burst, &axisZ);
        const MATH_Vector back{-sight.x, -sight.y, -sight.z};
        fn_Emit(RefOf(burst), position, axisX, back, axisZ);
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
        if (OBJ_GameObject* object = ObjectOf(Get(frame.instance(), generator)))
        {
            AI_PartGen_AddEntry(object, position, first, second, third, nullptr);
        }
    }
}

} // namespace scripts::Enemies_FXBurst
