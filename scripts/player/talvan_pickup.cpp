// The second weapon from the ground and its throw: the search for a weapon at the player's feet, the
// pick-up action by the quarter it lies in, and the throw's start, which becomes the close second-weapon
// move when an enemy stands right in the throwing direction.
#include "scripts/player/talvan_pickup.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_axis.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Shared by the pick-up and the throw; the weapon state, 1005 or 1001, tells them apart. While it
// is the sub-state, fn_FindPickUpObject does not search.
constexpr std::int32_t kPickupWeaponMove = 1000;
constexpr std::int32_t kPickingUp = 1005;
constexpr std::int32_t kWindingUp = 1001;
constexpr std::int32_t kPickUpTimer = 8;
constexpr float kPickUpLock = 0.8f;
constexpr std::int32_t kWeaponType = 16;
constexpr std::int32_t kSearch = IO_Manager::kFindType | IO_Manager::kFindDistance | IO_Manager::kFindHeight;
constexpr float kPickupReach = 0.8f;
constexpr float kBand = 0.3f;
constexpr std::int32_t kPickedUp = 318;
// A quarter turn in radians; the cone below is a third of pi, 60 degrees.
constexpr float kPickupQuarter = 1.570796f;
constexpr float kThrowCone = 1.047198f;
constexpr float kThrowReach = 2.5f;
constexpr std::int32_t kThrowQuery = 14;
constexpr std::int32_t kCloseThrowMove = 7;
constexpr std::int32_t kFullThrow = 773;
constexpr std::int32_t kChargedThrow = 774;

ObjRef IOManager()
{
    static KeyCache<1> cache({{type::Object, IO_Manager::kObjectKey}});
    cache.Refresh();
    return cache[0];
}

// The pick-up action of the quarter the weapon lies in (the angle from the weapon's direction to the
// sight): straight ahead counts as the back-left quarter's.
std::int32_t PickUpAction(float e)
{
    // An angle of 0.5 gives 783, 2.0 gives 786, -0.5 gives 784 and -2.0 gives 785. An angle of
    // exactly a quarter turn falls to the back action of its side.
    if (e > 0.0f)
    {
        return e < kPickupQuarter ? 783 : 786;
    }
    return e < 0.0f && e > -kPickupQuarter ? 784 : 785;
}
} // namespace

// The weapon found is kept in mo_PickUpWeapon, and fn_StartPickUp later takes it from there
// instead of searching again.
void fn_FindPickUpObject(ObjRef actor, std::int32_t* found)
{
    *found = 0;
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance || Get(instance, mo_SecondWeapon) != kNoObject || Get(instance, mi_SubState) == kPickupWeaponMove)
    {
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_Obj_GetSight(frame.object(), &sight);
    ObjRef weapon = kNoObject;
    // The height band is absolute: with the player at height 2.0 it runs from 1.7 to 2.3.
    IO_Manager::fn_FindNearestIO(IOManager(), &weapon, kSearch, kWeaponType, position, sight, kPickupReach, 0.0f,
                                 position.z - kBand, position.z + kBand);
    // Written after an empty search too, so that an old offer does not outlast the weapon's reach.
    Set(instance, mo_PickUpWeapon, weapon);
    *found = weapon != kNoObject ? 1 : 0;
}

void fn_StartPickUp(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kPickUpTimer);
    const ObjRef weapon = Get(instance, mo_PickUpWeapon);
    // The offer may be older than this call, so the handle is resolved again: a weapon destroyed
    // since the search starts nothing, and neither the timer nor the player's state is touched.
    if (!instance || left > 0.0f || !ObjectOf(weapon))
    {
        return;
    }
    // Started only once the pick-up is certain, so a refused attempt does not lengthen the lock.
    fn_StartRealTimer(actor, kPickUpTimer, kPickUpLock);
    fn_SetPlayerState(actor, kPickupWeaponMove);
    fn_SetWeaponState(actor, kPickingUp);
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_Obj_GetSight(frame.object(), &sight);
    MATH_Vector point{};
    // The direction is taken to the nearest point of the weapon's axis, so a long weapon counts by
    // the part closest to the player and not by its origin.
    Enemies::fnv_GetClosestAxisPoint(weapon, &point, position);
    // The height is dropped, which leaves the angle about the vertical that PickUpAction expects.
    const MATH_Vector d{point.x - position.x, point.y - position.y, 0.0f};
    fn_SetAction(actor, PickUpAction(AI_Vec_SignedAngle(&d, &sight, &MATH_ZAxis)));
    Set(instance, mb_Button1Used, 1);
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorCommInteract(&answer, actor, CombatManager(), kPickedUp);
}

void fn_StartThrow(ObjRef actor, std::int32_t full)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const float angle = Get(instance, mf_StickAngle);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector direction{};
    // The stick angle is relative to the player's sight, so turning the sight by its negative
    // gives the throwing direction in the world. With the stick angle at 0 the throw goes straight
    // ahead.
    AI_Vec_RotateAroundAxis(&sight, &axis, -angle, &direction);
    ObjRef enemy = kNoObject;
    fn_FindActorAround(actor, &enemy, 1, actor, kNoObject, direction, kThrowCone, kThrowReach, kThrowQuery);
    // Returns before any throw state is set: the close move replaces the wind-up and leaves the
    // throw power as it was.
    if (enemy != kNoObject)
    {
        AI_Message move{};
        fn_PerformFightMove(actor, &move, enemy, kCloseThrowMove, angle, 0);
        return;
    }
    fn_SetPlayerState(actor, kPickupWeaponMove);
    fn_SetWeaponState(actor, kWindingUp);
    // A power of -1 marks a throw that is still charging, while a full one takes its power at
    // once. The action below is chosen by the same flag.
    Set(instance, mf_ThrowPower, full ? Get(instance, mf_ThrowPowerFull) : -1.0f);
    fn_SetAction(actor, full ? kFullThrow : kChargedThrow);
}

} // namespace scripts::Talvan
