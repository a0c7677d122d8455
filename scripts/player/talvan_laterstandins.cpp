// stand-in: the weapons' update flags, drawn state and putting away, the return to movement and the height
// fallen belong to later parts of the player. The weapon objects follow their switches, a weapon is drawn
// in hand position 2 and the height fallen is the take-off height less the current one, as those parts have
// it; the others log their arguments (see talvan_calllog.h).
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_linkvars.h"

namespace scripts::Talvan
{

void fn_UpdateWeaponUpdateFlags(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, mo_MainWeapon)), Get(instance, mb_HasMainWeapon) == 0);
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, mo_SecondWeapon)), Get(instance, mb_HasSecondWeapon) == 0);
}

void fn_IsMainWeaponDrawnIdle(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_MainWeaponHandPos) == 2;
}

void fn_SheatheMainWeaponBySide(ObjRef actor, std::int32_t side)
{
    LogStandIn("fn_SheatheMainWeaponBySide", actor, {static_cast<double>(side)});
}

void fn_TransitionToMovementOnSight(ObjRef actor, std::int32_t movement, std::int32_t transition,
                                    std::int32_t flags, std::int32_t blend)
{
    LogStandIn("fn_TransitionToMovementOnSight", actor,
               {static_cast<double>(movement), static_cast<double>(transition), static_cast<double>(flags),
                static_cast<double>(blend)});
}

void fn_fGetFallHeight(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    *out = Get(frame.instance(), mf_WallingEntryZ) - position.z;
}

} // namespace scripts::Talvan
