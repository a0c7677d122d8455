// The ground lost under the player: with no ground report and no ground within half a metre below, a wall
// action along the speed is tried, else the player falls.
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_states.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kGroundlostGroundReport = 0x40;
constexpr float kGroundReach = 0.5f;
constexpr std::int32_t kGroundlostFallAction = 44;
} // namespace

void fn_bCheckGroundLost(ObjRef actor, std::int32_t* out, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (mode != 1 || !player || AI_Col_HasReport(player, kGroundlostGroundReport))
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    MATH_Vector ground{};
    fn_vFindGroundBelow(actor, &ground, position, 0);
    if (!IsNullPoint(ground) && position.z - ground.z <= kGroundReach)
    {
        return;
    }
    fn_TryWallActionAlongSpeed(actor, out);
    if (!*out)
    {
        fn_LeaveGroundDefault(actor, kGroundlostFallAction, 0, 0, kNoAction, 0, 0, 0);
    }
    *out = 1;
}

} // namespace scripts::Talvan
