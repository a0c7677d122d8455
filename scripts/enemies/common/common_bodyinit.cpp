/*
 * Gives an enemy object its starting dynamics and message state, and sets its collision for the
 * online set-up; the two functions are independent and act only on the object passed in.
 */
#include "scripts/enemies/common/common_bodyinit.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"

namespace scripts::common
{

void Body_InitDynamics(OBJ_GameObject* object, std::int32_t stateByte, std::uint32_t dynamicsFlags)
{
    AI_Inst_SetStateByte(object, stateByte);
    AI_Msg_EnableReceive(object);
    AI_Dyn_SetHighFlag(object);
    AI_Dyn_SetFlags(object, dynamicsFlags, 0);
    AI_Dyn_SetMass(object, 1.0f);
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    AI_Dyn_SetAuxVector2(object, &down);
}

void Body_OnlineCollision(OBJ_GameObject* object, std::int32_t alliedType)
{
    // Every bit set: as the last argument, which names the bits to clear, it empties the mask.
    constexpr std::int32_t kAll = -1;
    AI_Col_ChangeZoneMaskB(object, 0x1C40, 0);
    AI_Col_ChangeZoneMaskA(object, 0, kAll);
    AI_Col_ChangeGeometryFlags(object, 0, kAll);
    if (alliedType == 1 || alliedType == 2)
    {
        AI_Col_SetZoneUserByte(object, 2, alliedType == 1 ? 2 : 1);
    }
}

} // namespace scripts::common
