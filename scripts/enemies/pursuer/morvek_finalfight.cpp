// The final fight's behaviour: the mode and wait steps, the target, then the phase's state machine; and
// the steps several phases share (the target's answers, the kill's start, the ground grab, a hit's end).
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/morvek_comm.h"
#include "scripts/enemies/pursuer/morvek_fight.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"

namespace scripts::Morvek
{
namespace
{
// Runs one turn of the final fight: it makes sure there is a target, gathers the turn's values in
// a FightTurn and hands them to the function of the current phase. The phase and the state are
// kept in the instance, and a step that changes phase writes both. The phase is read once per
// turn, so a new one first runs on the next turn. The remaining functions are steps that the
// phases call with the same FightTurn.
constexpr auto kFinalfightTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto mv_Target_Sight = V<MATH_Vector>("mv_Target_Sight");
constexpr auto kFinalfightTargetDownTime = V<float>("mf_TargetDown_Time");
constexpr auto kFinalfightGroundGrabTime = V<float>("mf_GroundGrab_Time");
constexpr auto kFinalfightAttackCooldown = V<float>("mf_Attack_Cooldown");
constexpr auto mf_Dialog_Cooldown = V<float>("mf_Dialog_Cooldown");
constexpr std::int32_t kAttackPhase = 0;
constexpr std::int32_t kDownPhase = 1;
constexpr std::int32_t kHuntPhase = 2;
constexpr std::int32_t kKillPhase = 3;
constexpr std::int32_t kStateQuestion = 0x10000000;
constexpr std::int32_t kTaunting = 115;
constexpr std::int32_t kDecide = 51;
constexpr std::int32_t kGrabType = 5;
constexpr float kDownBeforeKill = 2.0f;
constexpr float kGrabAfter = 2.0f;

// Puts a state question to the target; the answer starts at 0, so a question that gets no reply
// counts as no.
bool Ask(const FightTurn& t, std::int32_t question, std::int32_t parameter)
{
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(t.me, &yes, Get(t.self, mo_Target), kStateQuestion, question, parameter);
    return yes != 0;
}
} // namespace

bool TargetIsDown(const FightTurn& t)
{
    return Ask(t, 1, 0);
}

bool TargetCanBeGrabbed(const FightTurn& t)
{
    return Ask(t, 4, 3);
}

// Adds up frame time while the target is down and starts the kill once the sum passes 2 s. With
// turns of 0.5 s, the fourth gives exactly 2.0 and waits, and the fifth starts it. The sum is kept
// between calls; the hunt clears it when its time runs out.
void CountTargetDown(const FightTurn& t)
{
    const float down = Get(t.self, kFinalfightTargetDownTime) + t.dt;
    Set(t.self, kFinalfightTargetDownTime, down);
    if (down > kDownBeforeKill)
    {
        Diag_Hook("Morvek::bhv_FinalFight: the target is down, the kill starts");
        Set(t.self, mi_FinalFight_Phase, kKillPhase);
        // d2 is a squared distance, so 25 means nearer than 5 units.
        Set(t.self, mi_State, t.d2 < 25.0f ? 92 : 95);
    }
    // Renewed on each counted turn, so a target that gets up again still has the full 4 s before
    // the cooldown is over.
    Set(t.self, kFinalfightAttackCooldown, 4.0f);
}

// Needs more than 2 s of grabbable turns in a row, because FightHuntDecide zeroes the count on a
// turn when the target cannot be grabbed.
void GroundGrab(const FightTurn& t)
{
    const float held = Get(t.self, kFinalfightGroundGrabTime) + t.dt;
    Set(t.self, kFinalfightGroundGrabTime, held);
    if (held <= kGrabAfter)
    {
        return;
    }
    const ObjRef tentacle = Get(t.self, mo_Tentacule_Ref_01);
    Morvek_Tentacule::fn_ToggleBossFightAttack(tentacle, kGrabType);
    if (OBJ_GameObject* ground = ObjectOf(tentacle))
    {
        const MATH_Vector sight = Get(t.self, mv_Target_Sight);
        // For a target at (10, 5, 0) with sight (1, 0, 0), the tentacle is put at (10.4, 5, 0.6)
        // and its up vector is (-1, 0, 0), back towards the target.
        const MATH_Vector at =
            COL_Add(COL_Add(Get(t.self, kFinalfightTargetPosition), {0.0f, 0.0f, 0.6f}), COL_Mul(sight, 0.4f));
        PlaceObject(ground, at);
        AI_Obj_SetUp(ground, COL_Mul(sight, -1.0f));
    }
}

// Draws between a taunt and a return to deciding. Only the second sets the 2 s cooldown; the
// spoken taunt depends on its own cooldown and can go with either.
void AfterHit(const FightTurn& t)
{
    if (AI_Rand_Int(0, 2) == 0)
    {
        Set(t.self, mi_State, kTaunting);
    }
    else
    {
        Set(t.self, kFinalfightAttackCooldown, 2.0f);
        Set(t.self, mi_State, kDecide);
    }
    if (Get(t.self, mf_Dialog_Cooldown) <= 0.0f)
    {
        fn_Dialog_Taunt(t.me, 0);
    }
}

// Both tests are needed: the ended flag speaks of whatever action is current, so a finished hit
// reaction would otherwise pass for the awaited one.
bool Ended(const FightTurn& t, std::int32_t action)
{
    return AI_Act_GetAction(t.object) == action && AI_Act_IsActionEnded(t.object) != 0;
}

int bhv_FinalFight()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    TakeOnline(me, self, "Morvek::bhv_FinalFight");
    if (Waiting(self, object))
    {
        return kGoOn;
    }
    if (Get(self, mo_Target) == kNoObject)
    {
        fn_SetTarget(me, kMainActor);
    }
    // Height is dropped before measuring: an offset of (3, 4, 10) gives 25, not 125, so the
    // phases' distance limits hold on the ground plane.
    MATH_Vector to = COL_Sub(Get(self, kFinalfightTargetPosition), Get(self, mv_Nav_Position));
    to.z = 0.0f;
    const FightTurn t{me, object, self, COL_LengthSq(to), AI_Time_GetFrameTime(), ActionRatio(object)};
    switch (Get(self, mi_FinalFight_Phase))
    {
    case kAttackPhase:
        FightAttack(t);
        break;
    case kDownPhase:
        FightDown(t);
        break;
    case kHuntPhase:
        FightHunt(t);
        break;
    case kKillPhase:
        FightKill(me, self, object);
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Morvek
