// The climb onto a low obstacle, from its start by the obstacle test to the end of the climb action: the
// turn toward the obstacle and the slide across one that is vaulted, then the far-side hang or the drop of
// a vault, the wall run the obstacle asks for, or the way back to movement.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
// Carries a climb from frame to frame: while the climb action plays, the player is eased toward
// the obstacle and, for a vault, across it. When the action ends, one of three exits runs:
// EndVault, the hot spot grab for a wall run, or BackToMovement. The flags, the vault point, the
// start time and mv_TurnStart in the instance must be filled in before the first step, since they
// are only read here until the exit.
constexpr auto mb_ClimbFaceTurn = VarOf<std::int32_t>(kVars, "mb_ClimbFaceTurn");
constexpr auto mb_ClimbVaultOver = VarOf<std::int32_t>(kVars, "mb_ClimbVaultOver");
constexpr auto mv_ClimbVaultPoint = VarOf<MATH_Vector>(kVars, "mv_ClimbVaultPoint");
constexpr auto mb_ClimbToWallRun = VarOf<std::int32_t>(kVars, "mb_ClimbToWallRun");

constexpr std::uint32_t kObstacleclimbFallingFlag = 0x40000000;
constexpr float kSlideTime = 0.2f;
constexpr float kRayDepth = 3.5f;
constexpr float kSafeDrop = 1.5f;
constexpr float kSteepGround = 0.785398f;
constexpr std::int32_t kFarSideHangType = 32;
constexpr std::int32_t kFarSideHangAction = 398;
constexpr std::int32_t kDropAction = 44;
const MATH_Vector kObstacleclimbUp{0.0f, 0.0f, 1.0f};

// The share of the remaining way covered in one frame: about 0.17 at 60 frames a second, and 1
// from a frame time of 0.1 up. The clamp keeps a long frame from overshooting the goal.
float Rate()
{
    return std::clamp(10.0f * AI_Time_GetFrameTime(), 0.0f, 1.0f);
}

// The far side of a vaulted obstacle: a hang when nothing lies within 3.5 below one unit ahead, or the
// ground there is steep and more than 1.5 down; else a drop.
void EndVault(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    // Cleared before either outcome, so both the hang and the drop leave no vault flag for a later
    // climb.
    Set(instance, mb_ClimbVaultOver, 0);
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    const MATH_Vector q = COL_Add(position, sight);
    const bool hit = PlainRay(player, q, {0.0f, 0.0f, -kRayDepth}) != nullptr;
    MATH_Vector point{};
    MATH_Vector normal{};
    // These read the hit left by the ray above, so no other ray may be cast for the player in
    // between. After a miss the values go unused, because the test below stops at !hit.
    AI_Col_GetLastHitPoint(player, &point);
    AI_Col_GetLastHitNormal(player, &normal);
    // With the ray starting at height 10 and the ground at 8, the drop of 2 exceeds 1.5: ground
    // sloping 50 degrees gives a hang and flat ground a drop. Ground at 9 gives a drop whatever
    // its slope, the limit being 45 degrees.
    if (!hit || (q.z - point.z > kSafeDrop && AI_Vec_Angle(&normal, &kObstacleclimbUp) > kSteepGround))
    {
        // Only the height is taken from the vault point; x and y stay where the slide left them.
        AI_Obj_SetPosition(player, {position.x, position.y, Get(instance, mv_ClimbVaultPoint).z});
        fn_SetupHangType(actor, kFarSideHangType);
        AI_Col_ChangeZoneMaskB(player, 32, 0);
        fn_StartZonePulse(actor, 0, 0.5f, 0.3f, 0.66f, 0.1f);
        fn_SetAction(actor, kFarSideHangAction);
        fn_EnterState7WithoutAction(actor, substate::HangingEntry, 0);
        return;
    }
    fn_LeaveGroundDefault(actor, kDropAction, 0, 0, kNoAction, 0, 0, 0);
}

void BackToMovement(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    std::int32_t towardFront = 0;
    fn_IsStickInDirection(actor, &towardFront, 0.0f, 2.2f, 0.25f, 0);
    Set(instance, mi_MoveEntryMark3, -2);
    std::int32_t movement = 0;
    // A stick that isn't pushed toward the front counts as strength 0, however far it is tilted.
    fn_iGetMovementActionBasedOnJoy(actor, &movement, towardFront ? Get(instance, mf_StickStrength) : 0.0f);
    Set(instance, mi_Movement, movement);
    // Set 2 must be replaced before the lookup at the end, which uses the set as its first index.
    if (Get(instance, mi_MoveSet) == 2)
    {
        std::int32_t drawn = 0;
        fn_IsMainWeaponDrawnIdle(actor, &drawn);
        Set(instance, mi_MoveSet, drawn ? 1 : 0);
        Set(instance, mi_MoveEntryMark3, -2);
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    // Overwrites the direction the climb was turning by, so this may run only once the turning is
    // over.
    Set(instance, mv_TurnStart, sight);
    Set(instance, mi_MoveEntryClear2, 0);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_ArmedMoveStart, now);
    Set(instance, mf_ArmedMoveDelay, 4.0f);
    fn_SetFootPlacementMode(actor, 1, 10.0f, 0.5f);
    AI_Dyn_SetFlags(player, kObstacleclimbFallingFlag, 0);
    // Reads back the set and movement stored above, so both have to be written first.
    fn_EnterMovement(actor, GetAt(instance, mai_MoveActions, {Get(instance, mi_MoveSet), Get(instance, mi_Movement)}));
}
} // namespace

int bhv_ClimbOntoObstacle()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mi_CommMode, 2);
    Set(instance, mi_CommAction, 3);
    Set(instance, mi_CommPosition, 9);
    Set(instance, mi_CommPositionParam, 4);

    // Both flags are copied at the start, so the exits can clear them in the instance without
    // changing which branch this step takes.
    const bool vault = Get(instance, mb_ClimbVaultOver) != 0;
    const bool toWallRun = Get(instance, mb_ClimbToWallRun) != 0;
    if (vault || toWallRun || Get(instance, mb_ClimbFaceTurn))
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(player, &sight);
        // mv_TurnStart points away from the facing wanted here, so it is negated: (0, 1, 0) makes
        // the player face (0, -1, 0).
        const MATH_Vector face = COL_Mul(Get(instance, mv_TurnStart), -1.0f);
        MATH_Vector turned{};
        AI_Vec_Lerp(&sight, &face, Rate(), &turned);
        AI_Obj_SetSightAndUp(player, turned, kObstacleclimbUp);
    }
    std::int32_t slid = 0;
    fn_IsRealTimeElapsed(actor, &slid, Get(instance, mf_ClimbStartTime), kSlideTime);
    // The slide runs only in the first 0.2 of real time; after that the player stays where it
    // brought him while the action plays on.
    if (vault && !slid)
    {
        MATH_Vector position{};
        AI_Obj_GetPosition(player, &position);
        const MATH_Vector point = Get(instance, mv_ClimbVaultPoint);
        // Keeps the player's own height, so the slide is purely horizontal and doesn't disturb the
        // height he has reached.
        const MATH_Vector across{point.x, point.y, position.z};
        MATH_Vector moved{};
        AI_Vec_Lerp(&position, &across, Rate(), &moved);
        AI_Obj_SetPosition(player, moved);
    }
    if (!AI_Act_IsActionEnded(player))
    {
        return kGoOn;
    }
    // Tested before the wall run, so a climb with both flags set ends as a vault.
    if (vault)
    {
        EndVault(actor, instance, player);
        return StopTrack();
    }
    if (toWallRun)
    {
        fn_SheatheMainWeaponBySide(actor, 0);
        AI_Dyn_SetFlags(player, kObstacleclimbFallingFlag, 0);
        std::int32_t started = 0;
        fn_GrabNearbyHotSpot(actor, &started);
        Set(instance, mb_ClimbToWallRun, 0);
        return StopTrack();
    }
    BackToMovement(actor, instance, player);
    return kGoOn;
}

} // namespace scripts::Talvan
