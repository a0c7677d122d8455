// Whether the player has something to use before it: splash ground, or a pickup of the interactive-object
// manager within reach whose mode is the reward mode.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_pickup.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kPickupType = 12;
constexpr float kUsableReach = 3.0f;
} // namespace

void fnb_IsUsableObjectAhead(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    if (Get(frame.instance(), mb_MoveSetSpecial))
    {
        *out = 1;
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_Obj_GetSight(frame.object(), &sight);
    ObjRef found = kNoObject;
    IO_Manager::fn_FindNearestIO(
        IO_Manager::Object(), &found, IO_Manager::kFindType | IO_Manager::kFindDistance | IO_Manager::kFindHeight,
        kPickupType, position, sight, kUsableReach, 0.0f, position.z - 0.5f, position.z + 2.0f);
    float mode = 0.0f;
    if (found != kNoObject)
    {
        IO_Pickup::fn_GetPickupMode(found, &mode);
    }
    *out = mode == 1.0f;
}

} // namespace scripts::Talvan
