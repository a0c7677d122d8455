// The push-back flight (track 2; its enter hook runs when its first frame starts listening): thrown along a
// blow, the player rebounds from a wall he meets facing it,
// lands on the floor once the flight's first half second is over, or falls.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_land.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
// Runs the flight one frame at a time: bhv_PushBack dispatches on mi_SubState, to PushbackFlight
// while the player is in the air and to Rebounding after a wall has thrown him back. The enter
// hook records a landing sight and starts the timer that PushbackFlight reads. The current action
// number carries the variant from step to step: 484 goes on to 485, or off a wall to 490 and then
// 492, while 487 goes on to 488, or to 491 and then 493. The step handlers return StopTrack() once
// the player has been handed to another state and kGoOn while the step lasts.
inline constexpr auto kPushbackLandingSight = VarOf<MATH_Vector>(kVars, "mv_LandingSight");

constexpr std::int32_t kPushbackFlight = 2901;
constexpr std::int32_t kRebound = 2903;
constexpr std::int32_t kFlightTimer = 13;
constexpr std::int32_t kPushbackWallReport = 128;
constexpr std::int32_t kPushbackGroundReport = 64;
constexpr std::int32_t kHeldMaterial = 32;
constexpr float kPushbackFacingWall = 0.707107f;

// The values index the table built in PushbackKeys, so their order must match its initialisers;
// the last one gives the table its size.
enum PushbackKey
{
    kPushbackEnterHook,
    kPushbackLeaveHook,
    kPushbackKeyCount
};

KeyCache<kPushbackKeyCount>& PushbackKeys()
{
    static KeyCache<kPushbackKeyCount> cache(
        {{type::Function, kPushBackEnterKey}, {type::Function, kPushBackLeaveKey}});
    cache.Refresh();
    return cache;
}

// Shared way out into a fall: the flight passes action 433, the rebound 492 or 493. The turn
// target is zeroed so that no earlier value is carried into the fall.
int PushbackFall(ObjRef actor, AI_Instance* instance, std::int32_t action)
{
    fn_LeaveGroundDefault(actor, action, 0, 0, kNoAction, 0, 0, 1);
    Set(instance, mv_TurnTarget, MATH_Vector{});
    return StopTrack();
}

// A wall met facing the sight: the player turns to it, takes a light hurt and rebounds.
bool Rebound(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    MATH_Vector normal{};
    // 0.707107 is the cosine of 45 degrees. When the query finds no fitting normal, nothing has
    // been changed yet and the flight goes on as if there were no wall.
    if (!AI_Col_GetReportNormalDir(player, kPushbackWallReport, &sight, kPushbackFacingWall, &normal))
    {
        return false;
    }
    // Dropping the height before normalising keeps the facing horizontal even on a sloping wall,
    // so it stays at right angles to the Z axis used as up.
    normal.z = 0.0f;
    MATH_Vector flat{};
    AI_Vec_Normalize(&normal, &flat);
    const MATH_Vector facing = COL_Mul(flat, -1.0f);
    // Rebounding reads this slot back in each of its frames as the sight to turn toward, so it
    // must be filled before the state changes.
    SetAt(instance, mav_BlendToSight, 0, facing);
    AI_Obj_SetSightAndUp(player, facing, MATH_ZAxis);
    fn_Hurt_Simple(actor, 10.0f, kNoAction, kNoAction);
    fn_AnnounceLandingZoneHere(actor);
    const std::int32_t entry = Get(instance, mi_CurrentAction);
    fn_SetAction(actor, entry == 484 || entry == 485 ? 490 : 491);
    fn_SetPlayerState(actor, kRebound);
    return true;
}

int PushbackFlight(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    std::int32_t found = 0;
    fn_TryWallActionAlongSpeed(actor, &found);
    if (found)
    {
        return StopTrack();
    }
    if (AI_Act_GetActionItem(player) < 2 && AI_Col_HasReport(player, kPushbackWallReport))
    {
        OBJ_GameObject* preset = ObjectOf(Get(instance, mo_PresetTarget));
        // Meeting the preset target on a surface with this material bit ends the flight with
        // neither hurt nor rebound, so this test has to come before Rebound.
        if ((AI_Col_GetReportMaterialFlags(player, kPushbackWallReport) & kHeldMaterial) && preset &&
            AI_Col_GetReportOtherObject(player, kPushbackWallReport) == preset)
        {
            return StopTrack();
        }
        if (Rebound(actor, instance, player))
        {
            return StopTrack();
        }
    }
    const std::int32_t action = Get(instance, mi_CurrentAction);
    // The preset target is dropped only after the wall test above, so it still counts in the frame
    // in which the timer runs out. Ground reports before that are ignored, as are those during 484
    // or 487: landing needs the follow-up action 485 or 488.
    if (AI_Time_GetTimerLeft(kFlightTimer) <= 0.0f)
    {
        Set(instance, mo_PresetTarget, kNoObject);
        if (AI_Col_HasReport(player, kPushbackGroundReport) && (action == 485 || action == 488))
        {
            fn_AttachToCarrier(actor, RefOf(AI_Col_GetReportOtherObject(player, kPushbackGroundReport)));
            float height = 0.0f;
            fn_fGetFallHeight(actor, &height);
            fn_Land(actor, 1, height);
            return StopTrack();
        }
    }
    if (!AI_Act_IsActionEnded(player))
    {
        return kGoOn;
    }
    // The opening action gives way to its follow-up, 484 to 485 or 487 to 488. If any other action
    // ends before a landing, the player falls.
    if (action == 484 || action == 487)
    {
        fn_SetAction(actor, action + 1);
        return kGoOn;
    }
    return PushbackFall(actor, instance, 433);
}

int Rebounding(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    fn_ClearLandingZoneOnFloor(actor);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    const MATH_Vector toward = GetAt(instance, mav_BlendToSight, 0);
    MATH_Vector turned{};
    // The share of the turn grows with the frame time: 0.02 s gives 0.2, and from 0.1 s up the
    // clamp holds it at 1, so a slow frame reaches the target without overshooting.
    AI_Vec_Slerp(&sight, &toward, std::clamp(10.0f * AI_Time_GetFrameTime(), 0.0f, 1.0f), &turned);
    AI_Obj_SetSightAndUp(player, turned, MATH_ZAxis);
    if (!AI_Act_IsActionEnded(player))
    {
        return kGoOn;
    }
    return PushbackFall(actor, instance, Get(instance, mi_CurrentAction) == 490 ? 492 : 493);
}
} // namespace

int bhv_PushBack_OnEnter()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    if (!instance)
    {
        return kGoOn;
    }
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    MATH_Vector sight{};
    AI_Obj_GetSight(procedure.object(), &sight);
    // The flight that starts with action 487 gets the reverse of the player's sight; other actions
    // keep it as it is.
    Set(instance, kPushbackLandingSight, Get(instance, mi_CurrentAction) == 487 ? COL_Mul(sight, -1.0f) : sight);
    AI_Time_StartRealTimer(kFlightTimer, 0.5f);
    return kGoOn;
}

int bhv_PushBack()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mi_CommAction, 2);
    const KeyCache<kPushbackKeyCount>& keys = PushbackKeys();
    // Listening has to come before the switch: on the first frame it runs the enter hook, which
    // starts the timer that PushbackFlight tests in that same frame.
    ListenToTrackChange(player, keys.Function(kPushbackEnterHook), keys.Function(kPushbackLeaveHook));
    switch (Get(instance, mi_SubState))
    {
    case kPushbackFlight:
        return PushbackFlight(actor, instance, player);
    case kRebound:
        return Rebounding(actor, instance, player);
    default:
        return kGoOn;
    }
}

} // namespace scripts::Talvan
