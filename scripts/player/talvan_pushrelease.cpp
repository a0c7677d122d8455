// Letting go of what the player pushes, pulls or turns: a lever or handle is stopped, a block or object
// held by the player is detached and told, and a sliding object is put back on the line it slides along.
#include "scripts/player/talvan_pushrelease.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_box_model.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kHandle = 2;
constexpr std::int32_t kLever = 3;
constexpr std::int32_t kSlidingObject = 9;
constexpr std::int32_t kLetGo = 103;

// The object on the line through its position along its sight, where it meets the plane through its
// pivot normal to that sight.
void BackOnItsLine(OBJ_GameObject* object)
{
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(object, &position);
    AI_Obj_GetSight(object, &sight);
    const MATH_Matrix* pivotMatrix = AI_Obj_GetLastMatrix(object);
    if (!pivotMatrix)
    {
        return;
    }
    const MATH_Vector pivot{pivotMatrix->m[3][0], pivotMatrix->m[3][1], pivotMatrix->m[3][2]};
    MATH_Vector placed = position;
    AI_Vec_IntersectLinePlane(&position, &pivot, &sight, &sight, &placed);
    AI_Obj_SetPosition(object, placed);
}
} // namespace

void fn_ReleasePushPull(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const ObjRef held = Get(instance, mo_HangObject);
    if (!instance || held == kNoObject)
    {
        return;
    }
    const std::int32_t type = Get(instance, mi_PushPullType);
    std::int32_t stopped = 0;
    if (type == kHandle || type == kLever)
    {
        if (type == kHandle)
        {
            IO_RotatingLever::fn_Release(held, &stopped);
        }
        else
        {
            RotatingLeverEx::fn_Release(held, &stopped);
        }
        Set(instance, mo_HangObject, kNoObject);
        return;
    }
    OBJ_GameObject* object = ObjectOf(held);
    if (!object || AI_Obj_GetFatherOrNull(object) != frame.object())
    {
        return;
    }
    AI_Obj_DetachFromFather(object);
    if (IsOfModel(InstanceOf(held), IO_Box::kModel))
    {
        fn_StopContactSounds(actor);
        IO_Box::fn_Msg103(held);
    }
    else
    {
        AI_Message letGo{};
        letGo.sender = held;
        letGo.object = frame.self();
        letGo.id = kLetGo;
        AI_Msg_Send(object, &letGo);
        if (type == kSlidingObject)
        {
            BackOnItsLine(object);
        }
    }
    Set(instance, mo_HangObject, kNoObject);
}

} // namespace scripts::Talvan
