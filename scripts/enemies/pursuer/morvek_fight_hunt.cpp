// The final fight's phase 2, the hunt: for 30 s the Morvek leaps after the target (to where it is going,
// or away to its flank when it comes close), sweeps it when near, grabs it on the ground, kills it when it
// stays down; then it is hurt-able again and goes back to phase 0 with a leap.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/morvek_fight.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/player/talvan_targettests.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto kFightHuntTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto kFightHuntTargetDownTime = V<float>("mf_TargetDown_Time");
constexpr auto kFightHuntGroundGrabTime = V<float>("mf_GroundGrab_Time");
constexpr auto kFightHuntAttackCooldown = V<float>("mf_Attack_Cooldown");
constexpr auto kFightHuntStage2Time = V<float>("mf_Stage2_Time");
constexpr auto kFightHuntJumpStart = V<MATH_Vector>("mv_Jump_Start");
constexpr auto kFightHuntJumpTarget = V<MATH_Vector>("mv_Jump_Target");
constexpr float kNearSq = 25.0f;
constexpr float kFightHuntSweepSq = 64.0f;

bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

void Sweep(const FightTurn& t)
{
    fn_Tentacles_Sweep(t.me);
    fn_FX_BeamFlare_Start(t.me);
    Set(t.self, mi_State, 90);
}

void FightHuntDecide(const FightTurn& t)
{
    AI_Instance* self = t.self;
    const bool down = TargetIsDown(t);
    if (TargetCanBeGrabbed(t))
    {
        GroundGrab(t);
        return;
    }
    Set(self, kFightHuntGroundGrabTime, 0.0f);
    if (down)
    {
        CountTargetDown(t);
        return;
    }
    if (Get(self, kFightHuntStage2Time) <= 0.0f)
    {
        Talvan::fn_SetSavedWord(Get(self, mo_Target), 1);
        Set(self, kFightHuntTargetDownTime, 0.0f);
        Set(self, mi_FinalFight_Phase, 0);
        Set(self, mi_State, 80);
        return;
    }
    if (t.d2 >= kFightHuntSweepSq)
    {
        Set(self, mi_State, 86);
    }
    else if (Get(self, kFightHuntAttackCooldown) <= 0.0f)
    {
        Sweep(t);
    }
    else if (t.d2 <= kNearSq)
    {
        Set(self, mi_State, 87);
    }
}

// A leap of the hunt to the point the choice gives, else to a teleport point; a leap that goes nowhere is
// reported and still flown.
void Leap(const FightTurn& t, void (*choose)(ObjRef, MATH_Vector*), float heightShare)
{
    AI_Instance* self = t.self;
    const MATH_Vector from = Get(self, mv_Nav_Position);
    MATH_Vector to{};
    choose(t.me, &to);
    if (IsZero(to))
    {
        const ObjRef point = ChooseTeleport(t);
        to = point != kNoObject ? PositionOf(point) : from;
        if (IsZero(to))
        {
            Diag_Hook("Morvek::bhv_FinalFight: the leap has no target");
        }
    }
    if (to.x == from.x && to.y == from.y && to.z == from.z)
    {
        Diag_Hook("Morvek::bhv_FinalFight: the leap's target is where the Morvek stands");
    }
    Set(self, kFightHuntJumpStart, from);
    Set(self, kFightHuntJumpTarget, to);
    fn_SetDestination(t.me, to);
    LeapPrepare(t, COL_Length(COL_Sub(to, from)) * heightShare, true);
    Set(self, mi_State, 88);
}

void FightHuntSweepEnd(const FightTurn& t)
{
    AI_Instance* self = t.self;
    std::int32_t hit = 0;
    fnb_BodyTentacles_AnyHit(t.me, &hit);
    if (AI_Act_IsActionEnded(t.object) != 0)
    {
        Set(self, kFightHuntAttackCooldown, hit != 0 ? 2.0f : 0.3f);
        Set(self, mi_State, t.d2 <= kNearSq ? 87 : 86);
    }
    else if (t.ratio >= 0.75f && t.d2 <= kNearSq && hit == 0)
    {
        Set(self, mi_State, 87);
    }
}
} // namespace

void FightHunt(const FightTurn& t)
{
    AI_Instance* self = t.self;
    fn_SetDestination(t.me, Get(self, kFightHuntTargetPosition));
    switch (Get(self, mi_State))
    {
    case 85:
        FightHuntDecide(t);
        break;
    case 86:
        Leap(t, fnv_GetJumpTarget_Lead, 0.5f);
        break;
    case 87:
        Leap(t, fnv_GetJumpTarget_Flank, 1.0f);
        break;
    case 88:
        LeapFlight(t, 89);
        break;
    case 89:
        if (LeapLanding(t, true))
        {
            Set(self, mi_State, 85);
        }
        break;
    case 90:
        FightHuntSweepEnd(t);
        break;
    default:
        break;
    }
}

} // namespace scripts::Morvek
