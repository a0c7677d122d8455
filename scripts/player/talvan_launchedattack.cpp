// The attack a trigger started, step by step: off a wall (the jump at it, the turn away from it, the attack
// from it), out of the air (facing back), onto a target after the turn toward it, the leap climbing to its
// target's height, and the landing of the lunge and the wide blow.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto mv_WallLaunchNormal = VarOf<MATH_Vector>(kVars, "mv_WallLaunchNormal");
constexpr auto kLaunchedattackGrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter");
constexpr auto mai_WallAttackActions = Array2Of<std::int32_t>(kVars, "mai_WallAttackActions");

constexpr std::int32_t kLaunchedattackFloorReport = 0x40;
constexpr std::int32_t kLaunchedattackWallReport = 0x80;
constexpr std::int32_t kLaunchedattackNoMaterial = -1;
constexpr std::int32_t kLaunchedattackBlowZoneBit = 0x20;
constexpr std::uint32_t kStayOnGroundFlag = 0x40000;
constexpr float kClimbRate = 3.0f;
constexpr std::int32_t kVaultLandAction = 626;
constexpr std::int32_t kVaultState = 16;
constexpr std::int32_t kVaultLandStep = 1604;
const MATH_Vector kLaunchedattackUp{0.0f, 0.0f, 1.0f};

enum LaunchedattackKey
{
    kEnemyVault,
    kLaunchedattackGlobal,
    kLaunchedattackKeyCount,
};

KeyCache<kLaunchedattackKeyCount>& LaunchedattackKeys()
{
    static KeyCache<kLaunchedattackKeyCount> cache({{type::Function, 0x33000166}, {type::Object, Global::kObjectKey}});
    cache.Refresh();
    return cache;
}

struct LaunchedattackStep
{
    LaunchedattackStep()
        : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object())
    {
    }
    bool Ended() const { return AI_Act_IsActionEnded(player) != 0; }
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

// Against the wall: its normal kept, its dust raised, and the jump off it played; the floor first instead
// turns the attack into a fall.
void AtWall(const LaunchedattackStep& s)
{
    if (AI_Col_HasReport(s.player, kLaunchedattackWallReport))
    {
        MATH_Vector normal{};
        AI_Col_GetReportNormal(s.player, kLaunchedattackWallReport, &normal);
        Set(s.instance, mv_WallLaunchNormal, FlatUnit(normal));
        const std::int32_t material = AI_Col_GetReportMaterialIndex(s.player, kLaunchedattackWallReport);
        if (material != kLaunchedattackNoMaterial)
        {
            MATH_Vector position{};
            MATH_Vector xAxis{};
            AI_Obj_GetPosition(s.player, &position);
            AI_Obj_GetWorldAxisX(s.player, &xAxis);
            Global::fn_GenerateEnvironmentParticles(LaunchedattackKeys()[kLaunchedattackGlobal], 0, material, position,
                                                    xAxis);
        }
        fn_SetAction(s.actor,
                     GetAt(s.instance, mai_WallAttackActions, {Get(s.instance, kLaunchedattackGrabQuarter), 1}));
        fn_SetPlayerState(s.actor, 2205);
        return;
    }
    if (AI_Col_HasReport(s.player, kLaunchedattackFloorReport))
    {
        fn_LeaveGroundDefault(s.actor, 44, 0, 0, 44, 16, 10, 1);
    }
}

// Off the wall: one turn to face away from it, back into this behaviour for the attack.
int TurnFromWall(const LaunchedattackStep& s)
{
    if (!s.Ended())
    {
        return kGoOn;
    }
    fn_SetPlayerState(s.actor, 2202);
    const MATH_Vector none{kNullPoint, kNullPoint, kNullPoint};
    fn_SetNbBhv_OrientToObjectTransitions(s.actor, 1);
    fn_TransitionToBhv_OrientToObject(s.actor, 0, none, Get(s.instance, mv_WallLaunchNormal), kLaunchedattackUp, 0.1f,
                                      kNoAction, 0, WallLaunchedAttack(), kNoAction);
    fn_StartOrientStep(s.actor, 0, 1);
    return kGoOn;
}

// The leap rises toward its target's height at a fixed rate, never past it, and lands as the vault does.
int LaunchedattackClimb(const LaunchedattackStep& s)
{
    std::int32_t started = 0;
    fn_TryWallAttackOnButton(s.actor, &started);
    if (started)
    {
        return kGoOn;
    }
    fn_BufferFollowUpInput(s.actor);
    const float goal = Get(s.instance, mf_LeapClimbHeight);
    const float climbed = Get(s.instance, mf_LeapStep);
    const float step = std::copysign(AI_Time_GetFrameTime() * kClimbRate, goal);
    const float next = goal >= 0.0f ? std::fmin(climbed + step, goal) : std::fmax(climbed + step, goal);
    Set(s.instance, mf_LeapStep, next);
    AI_Obj_Translate(s.player, {0.0f, 0.0f, next - climbed});
    if (s.Ended())
    {
        fn_SetAction(s.actor, kVaultLandAction);
        fn_SetState(s.actor, kVaultState);
        fn_SetPlayerState(s.actor, kVaultLandStep);
        fn_SwitchCurrentTrack(s.actor, LaunchedattackKeys().Function(kEnemyVault));
    }
    return kGoOn;
}

// The lunge or the blow has played out: the marks on the target and the player go, and the player leaves
// the ground from where he stands.
int LaunchedattackLand(const LaunchedattackStep& s, std::int32_t subState)
{
    if (!s.Ended())
    {
        return kGoOn;
    }
    if (OBJ_GameObject* target = ObjectOf(Get(s.instance, mo_Target)))
    {
        AI_Col_ChangeZoneMaskB(target, 0, kLaunchedattackBlowZoneBit);
    }
    AI_Col_ChangeZoneMaskB(s.player, 0, kLaunchedattackBlowZoneBit);
    Set(s.instance, mo_Target, kNoObject);
    MATH_Vector position{};
    AI_Obj_GetPosition(s.player, &position);
    Set(s.instance, mv_WallingEntryPos, position);
    Set(s.instance, mf_WallingEntryZ, position.z);
    Set(s.instance, mb_WallingWallFound, 1);
    AI_Dyn_SetFlags(s.player, 0, kStayOnGroundFlag);
    Set(s.instance, mv_TurnTarget, MATH_Vector{});
    if (subState == 2204)
    {
        fn_LeaveGroundDefault(s.actor, 628, 0, 0, kNoAction, 0, 0, 1);
    }
    else
    {
        fn_LeaveGround(s.actor, 631, 0, 0, kNoAction, 0, 0, 2, 0, 66);
    }
    return kGoOn;
}
} // namespace

int bhv_WallLaunchedAttack()
{
    const LaunchedattackStep s;
    if (!s.instance)
    {
        return kGoOn;
    }
    const std::int32_t subState = Get(s.instance, mi_SubState);
    Set(s.instance, mi_CommAction, 2);
    Set(s.instance, mi_CommPosition, 3);
    Set(s.instance, mi_CommPositionParam, subState == 2204 ? 3 : 1);
    const std::int32_t kind = Get(s.instance, mi_GrabAttackKind);
    switch (subState)
    {
    case 2201:
        AtWall(s);
        return kGoOn;
    case 2205:
        return TurnFromWall(s);
    case 2202:
        fn_StartAttackByKindOriented(s.actor, kind, 0.0f, 0, kNoAction, 0);
        return kGoOn;
    case 2208:
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(s.player, &sight);
        AI_Obj_SetSightAndUp(s.player, COL_Mul(sight, -1.0f), kLaunchedattackUp);
        fn_StartAttackByKind(s.actor, kind, 0.0f, 0, kNoAction, 0);
        return kGoOn;
    }
    case 2207:
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(s.player, &sight);
        fn_StartLeapAttack(s.actor, COL_Mul(sight, -1.0f));
        return kGoOn;
    }
    case 2203:
        return LaunchedattackClimb(s);
    case 2204:
    case 2206:
        return LaunchedattackLand(s, subState);
    default:
        return kGoOn;
    }
}

} // namespace scripts::Talvan
