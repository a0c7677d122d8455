// The player's two body forms: the form set from the interface object's form objects (skeleton and
// animation set taken from them), set again, switched whole for the level scripts, and the second form's
// upkeep, which drains life and feeds power while it is in use.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/global.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mf_SecondFormDrainPeriod = VarOf<float>(kVars, "mf_SecondFormDrainPeriod");
constexpr auto mf_SecondFormPowerPeriod = VarOf<float>(kVars, "mf_SecondFormPowerPeriod");
constexpr std::int32_t kDrainTimer = 15;
constexpr std::int32_t kPowerTimer = 16;
// The behaviour's per-frame setting that holds the drain back, and for how long after it.
constexpr std::int32_t kDrainHeldPosition = 11;
constexpr float kDrainHoldSeconds = 5.0f;

bool RunOut(std::int32_t timer)
{
    return AI_Time_GetTimerLeft(timer) < 0.0f;
}
} // namespace

void fn_SetShape(ObjRef actor, std::int32_t form)
{
    Procedure frame(actor, kModel);
    static KeyCache<1> cache({{type::Object, Global::kObjectKey}});
    cache.Refresh();
    Diag_Hook("talvan shap called");
    ObjRef shape = kNoObject;
    Global::fno_GetShapeObject(cache[0], &shape, form);
    OBJ_GameObject* body = ObjectOf(shape);
    if (!body)
    {
        return;
    }
    Diag_Hook("talvan shap called with a valid shape");
    if (form == 0 || form == 1)
    {
        Set(frame.instance(), mi_Shape, form);
    }
    AI_Ani_ShareSkeleton(frame.object(), body);
    AI_Ani_ShareAnimSet(frame.object(), body);
}

void fn_ReapplyShape(ObjRef actor)
{
    Procedure frame(actor, kModel);
    fn_SetShape(actor, Get(frame.instance(), mi_Shape) != 0 ? 1 : 0);
}

void fn_SwitchShape(ObjRef actor, std::int32_t form)
{
    Procedure frame(actor, kModel);
    fn_ShowLinkedFigure(actor, 0);
    fn_SetShape(actor, form);
    fn_LocalInit(actor, 0);
    fn_SnapWeapons(actor, 1, 1);
    fn_AttachHelperObjects(actor);
    fn_ShowLinkedFigure(actor, 1);
}

void fn_UpdateSecondForm(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    std::int32_t shapeOn = 0;
    fn_IsShapeOn(actor, &shapeOn);
    std::int32_t life = 0;
    fni_GetLife(actor, &life);
    if (!shapeOn || life <= 0)
    {
        return;
    }
    if (Get(instance, mi_CommPosition) == kDrainHeldPosition)
    {
        AI_Time_StartRealTimer(kDrainTimer, kDrainHoldSeconds);
    }
    else if (RunOut(kDrainTimer))
    {
        AI_Time_StartRealTimer(kDrainTimer, Get(instance, mf_SecondFormDrainPeriod));
        std::int32_t floor = 0;
        fn_GetScaledValue25(actor, &floor);
        if (life >= floor)
        {
            fn_AddLife(actor, -1, 0.0f);
        }
    }
    if (RunOut(kPowerTimer))
    {
        AI_Time_StartRealTimer(kPowerTimer, Get(instance, mf_SecondFormPowerPeriod));
        fn_AddPower(actor, 1);
    }
}

} // namespace scripts::Talvan
