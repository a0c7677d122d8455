// Short phases of the player: the attack stances while hanging and in state 15, the turn off a support into
// a drop, and the approach of an obstacle to climb.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
// Runs four phases as behaviour functions that are called again and again while the phase lasts.
// Each builds a Phase from the current object, tests what could end the phase, and returns kGoOn
// when there is no instance, when an attack starts or when the player has been handed on to
// another action or movement; the other paths return StopTrack(). What has to last between calls,
// such as a requested attack, a start time or a blend's end points, lives in the instance's
// variables.
constexpr auto mi_HangAction151 = VarOf<std::int32_t>(kVars, "mi_HangAction151");
constexpr auto mi_HangAction153 = VarOf<std::int32_t>(kVars, "mi_HangAction153");
constexpr auto mi_HangAction154 = VarOf<std::int32_t>(kVars, "mi_HangAction154");
constexpr auto mf_ApproachStartTime = VarOf<float>(kVars, "mf_ApproachStartTime");
constexpr auto kStancesPrevFather = VarOf<std::uint32_t>(kVars, "mo_PrevFather");

constexpr std::int32_t kStancesWaitItem = 1;
constexpr std::int32_t kStancesFloorReport = 0x40;
constexpr std::int32_t kStancesWallReport = 0x80;
const MATH_Vector kStancesUp{0.0f, 0.0f, 1.0f};

// Callers pick the function by number: 0 is the hang, 1 the beam walk, so the order of the keys
// matters.
KeyCache<2>& StancesKeys()
{
    static KeyCache<2> cache({{type::Function, kHangKey}, {type::Function, kBeamWalkKey}});
    cache.Refresh();
    return cache;
}

// Members are initialised in the order they are declared: the frame needs the actor, and the
// instance and the player need the frame. Reordering them would read members that are not yet set.
struct Phase
{
    Phase() : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object()) {}
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

bool StancesQuadrant(const Phase& p, std::int32_t quadrant)
{
    std::int32_t out = 0;
    fn_IsStickQuadrant(p.actor, &out, quadrant);
    return out != 0;
}

// Asks for a fresh entry into the quadrant, where StancesQuadrant is also true for a stick held
// there.
bool Entered(const Phase& p, std::int32_t quadrant)
{
    std::int32_t out = 0;
    fn_IsStickQuadrantEnteredWithin(p.actor, &out, 0.01f, quadrant);
    return out != 0;
}

bool Busy(const Phase& p)
{
    // An action that still runs but lacks the wait flag does not count as busy, so it can be
    // interrupted.
    return !AI_Act_IsActionEnded(p.player) && AI_Act_TestItemFlags(p.player, kStancesWaitItem);
}

bool StancesAttackAsked(const Phase& p)
{
    // Takes a request stored earlier or a press within the last 0.2 s, so an early press is not
    // lost.
    return Get(p.instance, mb_AttackRequested) || PressedWithin(p.actor, p.instance, 2, 0.2f);
}

// The attack of the stance, its action played from its start again (the action word's top bit).
void StancesAttack(const Phase& p, std::int32_t action)
{
    // Cleared before the action starts, so that one request gives one attack.
    Set(p.instance, mb_AttackRequested, 0);
    fn_ClearWeaponHitList(p.actor);
    fn_SetAction(p.actor, static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kRestartActionBit));
}

// Drops a pending attack too, so that it does not fire after the return. The result is kGoOn,
// which the caller can pass straight on.
int BackToHang(const Phase& p)
{
    Set(p.instance, mb_AttackRequested, 0);
    fn_SetActionWithParams(p.actor, Get(p.instance, mi_HangAction136), Get(p.instance, mi_HangAction154), 16, 4);
    fn_SwitchCurrentTrack(p.actor, StancesKeys().Function(0));
    return kGoOn;
}
} // namespace

int bhv_HangAttackStance()
{
    const Phase p;
    if (!p.instance)
    {
        return kGoOn;
    }
    // This flag stays set across calls and is needed below before quadrant 3 or 4 can end the
    // stance. A stick merely held there from before does not end it; it has to enter the quadrant
    // afresh or pass through quadrant 0.
    if (StancesQuadrant(p, 0) || Entered(p, 3) || Entered(p, 4))
    {
        Set(p.instance, mb_StandInterrupt, 1);
    }
    Set(p.instance, mb_LeaveRequested, 0);
    // The action in mi_HangAction151 may be cut short once it is past frame 8; others have to stop
    // being busy first.
    const bool choosing = !Busy(p) || (Get(p.instance, mi_CurrentAction) == Get(p.instance, mi_HangAction151) &&
                                       AI_Ani_GetFrame(p.player, 0) > 8.0f);
    if (choosing)
    {
        // The choices are ranked: attack, then leaving, then the plain return to the hang. Each
        // returns, so only one takes effect per call.
        if (StancesAttackAsked(p))
        {
            StancesAttack(p, Get(p.instance, mi_HangAction153));
            return kGoOn;
        }
        if (PressedWithin(p.actor, p.instance, 1, 0.2f))
        {
            Set(p.instance, mb_LeaveRequested, 1);
            return BackToHang(p);
        }
        if ((Get(p.instance, mb_StandInterrupt) && (StancesQuadrant(p, 3) || StancesQuadrant(p, 4))) ||
            PressedWithin(p.actor, p.instance, 0, 0.2f))
        {
            return BackToHang(p);
        }
        if (AI_Act_IsActionEnded(p.player))
        {
            fn_SetAction(p.actor, Get(p.instance, mi_HangAction152));
        }
    }
    std::int32_t timed = 0;
    fn_IsRealTimeElapsed(p.actor, &timed, Get(p.instance, mf_HangStanceTime), 0.5f);
    // The floor counts only once 0.5 s have passed since mf_HangStanceTime, and not during action
    // 398. The wall test below has no such delay.
    const bool grounded =
        timed && AI_Col_HasReport(p.player, kStancesFloorReport) && Get(p.instance, mi_CurrentAction) != 398;
    std::int32_t carried = 0;
    fnb_IsOnCarrier(p.actor, &carried);
    // A wall ends the hang only on a carrier, and only if the object touched is not the player's
    // own father.
    const bool pushed = AI_Col_HasReport(p.player, kStancesWallReport) && carried &&
                        AI_Col_GetReportOtherObject(p.player, kStancesWallReport) != AI_Obj_GetFather(p.player);
    if (grounded || pushed)
    {
        fn_LetGoOfHang(p.actor, kNoAction);
        return kGoOn;
    }
    return StopTrack();
}

int bhv_State15AttackStance()
{
    const Phase p;
    if (!p.instance)
    {
        return kGoOn;
    }
    if (Entered(p, 5))
    {
        Set(p.instance, mb_StandInterrupt, 1);
    }
    // A request stored while the action is busy is not cleared here, so it is answered on a later
    // call.
    if (Busy(p))
    {
        return StopTrack();
    }
    if (StancesAttackAsked(p))
    {
        // The stick picks the attack: quadrants 2, 3 and 4 give 363, 364 and 365, and any other
        // position gives 362.
        const std::int32_t action = StancesQuadrant(p, 2)   ? 363
                                    : StancesQuadrant(p, 3) ? 364
                                    : StancesQuadrant(p, 4) ? 365
                                                            : 362;
        StancesAttack(p, action);
        fn_PlayFigureAction(p.actor, 1, 0.5f);
        return kGoOn;
    }
    // The stick can end the stance before the action does, since an action without the wait flag
    // also gets this far.
    if (AI_Act_IsActionEnded(p.player) || Get(p.instance, mf_StickStrength) > 0.25f)
    {
        Set(p.instance, mb_AttackRequested, 0);
        fn_SetAction(p.actor, 361);
        fn_SetPlayerState(p.actor, 1501);
        fn_SwitchCurrentTrack(p.actor, StancesKeys().Function(1));
        return kGoOn;
    }
    return StopTrack();
}

int bhv_TurnAndDrop()
{
    const Phase p;
    if (!p.instance)
    {
        return kGoOn;
    }
    const float duration = GetAt(p.instance, maf_JumpParams, 0);
    float t = 0.0f;
    fn_GetRealTimeRatio(p.actor, &t, Get(p.instance, mf_TurnStartTime), duration);
    // The last call usually comes after the end: 0.33 s into a turn of 0.3 s the ratio is 1.1,
    // which is cut to 1 so that the turn stops on its target.
    t = std::clamp(t, 0.0f, 1.0f);
    const MATH_Vector from = Get(p.instance, mv_BlendFromSight);
    const MATH_Vector to = GetAt(p.instance, mav_BlendToSight, 0);
    MATH_Vector sight{};
    AI_Vec_Slerp(&from, &to, t, &sight);
    // Flattened and brought back to length 1, so that the sight is level with the upright axis and
    // the offset below is exactly 0.7.
    sight.z = 0.0f;
    AI_Vec_Normalize(&sight, &sight);
    AI_Obj_SetSightAndUp(p.player, sight, kStancesUp);
    // The player stays 0.7 behind the start point, against its sight, and so swings round it: with
    // the point at the origin and sight (1, 0, 0) it stands at (-0.7, 0, 0).
    AI_Obj_SetPosition(p.player, COL_Sub(Get(p.instance, mv_BlendFromPos), COL_Mul(sight, 0.7f)));
    std::int32_t passed = 0;
    fn_IsRealTimeElapsed(p.actor, &passed, Get(p.instance, mf_TurnStartTime), duration);
    // Tested after the pose is set, so the final call still applies the full turn before the drop.
    if (!passed)
    {
        return StopTrack();
    }
    // The father has to be stored before the detach, after which it can no longer be asked for.
    Set(p.instance, kStancesPrevFather, RefOf(AI_Obj_GetFather(p.player)));
    fn_StartRealTimer(p.actor, 0, 0.4f);
    AI_Obj_DetachFromFather(p.player);
    fn_SetGrabPoint(p.actor, {});
    fn_EnterFallWithAction(p.actor, kNoAction);
    return kGoOn;
}

int bhv_ClimbApproach()
{
    const Phase p;
    if (!p.instance)
    {
        return kGoOn;
    }
    const MATH_Vector way = Get(p.instance, mv_TurnTarget);
    MATH_Vector normal{};
    bool stop = false;
    if (AI_Col_GetReportNormalDir(p.player, kStancesWallReport, &way, 0.766044f, &normal))
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(p.player, &sight);
        std::int32_t climbed = 0;
        fn_TryClimbOnto(p.actor, &climbed, 0x40101, sight);
        // A wall that cannot be climbed ends the approach at once.
        stop = !climbed;
    }
    std::int32_t late = 0;
    // Without a wall to climb, the approach lasts 0.25 s at most; with a way of length 1 and a
    // speed of 5 that is about 1.25 units.
    fn_IsRealTimeElapsed(p.actor, &late, Get(p.instance, mf_ApproachStartTime), 0.25f);
    if (stop || late)
    {
        fn_TransitionToMovementOnSight(p.actor, 0, kNoAction, 0, 0);
        return kGoOn;
    }
    fn_SetSpeed(p.actor, COL_Mul(way, 5.0f));
    return StopTrack();
}

} // namespace scripts::Talvan
