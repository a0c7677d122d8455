// The airborne part of a knock-back on track 2: the flight until its landing point in the animation (the
// stronger the blow, the later), the landing on the ground or a fall without it, then back to the fight
// stance or on foot once the landing has played.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
inline constexpr auto kKnockbackKnockBackStrength = VarOf<float>(kVars, "mf_KnockBackStrength");

constexpr std::int32_t kFlying = 1801;
constexpr std::int32_t kLanded = 1802;
constexpr std::int32_t kKnockbackGroundReport = 64;
constexpr std::int32_t kKnockbackFallAction = 44;

// The landing action of each flight; none for an action that is no flight.
std::int32_t LandingOf(std::int32_t flight)
{
    switch (flight & 0x7FFFFFFF)
    {
    case 449:
        return 450;
    case 451:
        return 452;
    case 453:
        return 454;
    case 455:
        return 456;
    default:
        return kNoAction;
    }
}

int KnockbackFall(ObjRef actor, AI_Instance* instance)
{
    fn_LeaveGroundDefault(actor, kKnockbackFallAction, 0, 0, kKnockbackFallAction, 16, 4, 1);
    Set(instance, mv_TurnTarget, MATH_Vector{});
    return StopTrack();
}

int Flying(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    const std::int32_t flight = AI_Act_GetAction(player);
    if (AI_Act_GetItemCount(player, flight & 0xFFFF) <= 1)
    {
        // Its landing point is in the second item: a flight of one item never lands.
        Diag_Hook("Talvan->bhv_KnockBackFlight : the flight action has no landing item", {static_cast<float>(flight)});
        return kGoOn;
    }
    const float landingFrame =
        static_cast<float>(AI_Ani_GetFrameCount(player, 0)) * Get(instance, kKnockbackKnockBackStrength);
    if (AI_Act_GetActionItem(player) != 1 || AI_Ani_GetFrame(player, 0) < landingFrame)
    {
        return kGoOn;
    }
    if (!AI_Col_HasReport(player, kKnockbackGroundReport))
    {
        return KnockbackFall(actor, instance);
    }
    const std::int32_t landing = LandingOf(flight);
    if (landing != kNoAction)
    {
        fn_SetAction(actor, landing);
    }
    fn_SetPlayerState(actor, kLanded);
    return kGoOn;
}

int Landed(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    if (!AI_Col_HasReport(player, kKnockbackGroundReport))
    {
        return KnockbackFall(actor, instance);
    }
    if (!AI_Act_IsActionEnded(player))
    {
        return kGoOn;
    }
    // On a special floor a hot spot ahead may take the player over instead.
    std::int32_t special = 0;
    fn_bOnBeamElement(actor, &special);
    std::int32_t taken = 0;
    if (special)
    {
        fn_TryWallActionAlongSight(actor, &taken, 0);
    }
    if (!taken)
    {
        std::int32_t drawn = 0;
        fn_IsMainWeaponDrawnIdle(actor, &drawn);
        if (drawn)
        {
            fn_EnterFightByAction(actor, 522);
        }
        else
        {
            fn_TransitionToMovementOnSight(actor, 0, kNoAction, 0, 0);
        }
    }
    return StopTrack();
}
} // namespace

int bhv_KnockBackFlight()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    fn_DampRise(actor);
    switch (Get(instance, mi_SubState))
    {
    case kFlying:
        return Flying(actor, instance, player);
    case kLanded:
        return Landed(actor, instance, player);
    default:
        return kGoOn;
    }
}

} // namespace scripts::Talvan
