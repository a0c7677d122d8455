// Working an object that advances step by step: the object's model makes and applies the steps the
// player's push gives it and keeps him placed at it; with no step, or once the object has finished, the
// player goes on to the lever behaviour.
#include "engine/ai/aiglobals.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/driven.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_restvars.h"

namespace scripts::Talvan
{
namespace
{
constexpr float kRate = 0.6f;
constexpr std::int32_t kDriveobjectForward = 4;
constexpr std::int32_t kBackward = 5;
constexpr std::uint32_t kNextKey = 0xBB00001A;
} // namespace

int bhv_DriveObject()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    if (!instance)
    {
        return kGoOn;
    }
    static KeyCache<1> keys({{type::Function, kNextKey}});
    keys.Refresh();
    Set(instance, mi_CommPosition, 12);
    Set(instance, mi_WallRunPhase, 2);
    const ObjRef object = Get(instance, mo_ContactObject);
    float step = 0.0f;
    Driven::fn_GetStep(object, &step, actor, kRate, 1);
    const std::int32_t push = Get(instance, mi_PushCase);
    if (push == kDriveobjectForward || push == kBackward)
    {
        Driven::fn_GetStep(object, &step, actor, kRate, push == kDriveobjectForward ? 1 : -1);
    }
    if (step != 0.0f)
    {
        std::int32_t applied = 0;
        Driven::fn_ApplyStep(object, &applied, step, 1);
        Driven::fn_PlaceActor(object, actor, Get(instance, mi_DriveSlot), kRate);
        fn_SetSpeed(actor, MATH_Vector{});
        std::int32_t finished = 0;
        Driven::fnb_IsFinished(object, &finished);
        if (!finished)
        {
            return kGoOn;
        }
    }
    Set(instance, mi_PushCase, -1);
    fn_SwitchCurrentTrack(actor, keys.Function(0));
    return kGoOn;
}

} // namespace scripts::Talvan
