// The questions the behaviours ask about where the player's two weapons are.
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// Answers where the weapons are from the stored hand positions alone, without looking at sockets
// or running animations. The answers are therefore only as current as the last snap or pose
// change, and nothing is written but the out value.
std::int32_t MainHand(ObjRef actor)
{
    Procedure frame(actor, kModel);
    return Get(frame.instance(), mi_MainWeaponHandPos);
}
} // namespace

void fn_IsMainWeaponDrawnIdle(ObjRef actor, std::int32_t* out)
{
    *out = MainHand(actor) == 2;
}

void fn_IsMainWeaponInHandBase(ObjRef actor, std::int32_t* out)
{
    const std::int32_t hand = MainHand(actor);
    *out = hand == 2 || hand == 3;
}

void fn_IsMainWeaponPosing(ObjRef actor, std::int32_t* out)
{
    const std::int32_t hand = MainHand(actor);
    *out = hand == 1 || hand == 3;
}

void fn_IsSecondWeaponDrawnIdle(ObjRef actor, std::int32_t* out)
{
    // The slot is not checked, so an emptied slot whose position was left at 2 still answers 1.
    // fn_IsSecondWeaponReady also asks for a weapon.
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_SecondWeaponHandPos) == 2;
}

void fn_IsSecondWeaponReady(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = Get(instance, mo_SecondWeapon) != kNoObject && Get(instance, mi_SecondWeaponHandPos) == 2 &&
           Get(instance, mi_SubState) != substate::WeaponMove;
}

} // namespace scripts::Talvan
