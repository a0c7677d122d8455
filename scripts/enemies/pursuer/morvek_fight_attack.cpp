// The final fight's phase 0: facing the target, the Morvek decides by its distance between a melee blow
// (never the same twice in a row), a sweep of its body tentacles and a run of spikes from the ground, turns
// towards a target behind it, starts the kill of a target that stays down, grabs one lying in front of it,
// and leaps to a teleport point when hurt into a new hit-point level.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimath.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_fight.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_sides.h"
#include "scripts/enemies/pursuer/morvek_vars.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto kFightAttackTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto mf_TargetDown_Time = V<float>("mf_TargetDown_Time");
constexpr auto mf_GroundGrab_Time = V<float>("mf_GroundGrab_Time");
constexpr auto mf_Attack_Cooldown = V<float>("mf_Attack_Cooldown");
constexpr auto mb_Melee_Hit = V<std::int32_t>("mb_Melee_Hit");
constexpr auto mi_LastMeleeAttack = V<std::int32_t>("mi_LastMeleeAttack");
constexpr auto mf_Spike_Time = V<float>("mf_Spike_Time");
constexpr auto mf_Spike_Interval = V<float>("mf_Spike_Interval");
constexpr auto mi_Spike_Next = V<std::int32_t>("mi_Spike_Next");
constexpr auto mi_LifeTier = V<std::int32_t>("mi_LifeTier");
constexpr auto mv_Jump_Start = V<MATH_Vector>("mv_Jump_Start");
constexpr auto kFightAttackJumpTarget = V<MATH_Vector>("mv_Jump_Target");

constexpr std::int32_t kFightAttackIdle = 81;
constexpr std::int32_t kTurnFront = 120;
constexpr std::int32_t kTurnBack = 121;
constexpr std::int32_t kSpikeRise = 149;
constexpr std::int32_t kSpiking = 100;
constexpr std::int32_t kSpikeEnd = 150;
constexpr std::int32_t kTaunt = 87;
// Both limits are squares, because t.d2 is a squared distance: 4 means 2 units and 64 means 8
// units.
constexpr float kMeleeSq = 4.0f;
constexpr float kSweepSq = 64.0f;

// An action that has ended does not count, even while it is still the current one, so a finished
// turn does not hold up the next decision.
bool Playing(const FightTurn& t, std::int32_t action)
{
    return AI_Act_GetAction(t.object) == action && AI_Act_IsActionEnded(t.object) == 0;
}

// The tests stand in order of priority: a target on the ground, a turn in progress, the need to
// turn, a grab, the cooldown, and last the choice by distance. Moving one changes what can
// interrupt what.
void Decide(const FightTurn& t)
{
    AI_Instance* self = t.self;
    if (TargetIsDown(t))
    {
        CountTargetDown(t);
        return;
    }
    // Any pass with the target not down starts the count anew, so only unbroken time on the ground
    // leads to the kill.
    Set(self, mf_TargetDown_Time, 0.0f);
    // Without this return the sector test below could start the turn afresh on each frame and it
    // would never finish.
    if (Playing(t, kTurnFront) || Playing(t, kTurnBack))
    {
        return;
    }
    std::int32_t sector = 0;
    fni_GetTargetSector(t.me, &sector, Get(self, kFightAttackTargetPosition));
    if (sector >= 3 && sector <= 6)
    {
        fn_Action_Change(t.me, kTurnFront, -1, 1, 1);
        return;
    }
    // Sectors 1 and 2 need no turn. Everything left over, including the 0 set above, takes action
    // 121.
    if (sector != 1 && sector != 2)
    {
        fn_Action_Change(t.me, kTurnBack, -1, 1, 1);
        return;
    }
    if (TargetCanBeGrabbed(t))
    {
        GroundGrab(t);
        return;
    }
    Set(self, mf_GroundGrab_Time, 0.0f);
    // Tested after the turns and the grab, so the Morvek still follows its target and can grab it
    // while its attacks cool down.
    if (Get(self, mf_Attack_Cooldown) > 0.0f)
    {
        PlayAction(t.me, t.object, kFightAttackIdle);
        return;
    }
    // A squared distance of 3 gives the blow, 50 the sweep and 100 the spikes. The hit flag is
    // cleared before the blow, so MeleeEnd cannot take an earlier hit for a new one.
    if (t.d2 <= kMeleeSq)
    {
        Set(self, mb_Melee_Hit, 0);
        Set(self, mi_State, 56);
    }
    else
    {
        Set(self, mi_State, t.d2 <= kSweepSq ? 61 : 66);
    }
}

// One of the four blows, never the last one again.
void Melee(const FightTurn& t)
{
    std::int32_t blow = AI_Rand_Int(0, 4);
    if (blow == Get(t.self, mi_LastMeleeAttack))
    {
        // The next blow replaces a repeat without a second roll: with 3 last and 3 rolled, 0 is
        // taken, which is action 93.
        blow = (blow + 1) % 4;
    }
    fn_Action_Change(t.me, 93 + blow, -1, 1, 1);
    // The index from 0 to 3 is stored, not the action number, to match the comparison above.
    Set(t.self, mi_LastMeleeAttack, blow);
    Set(t.self, mi_State, 57);
}

void MeleeEnd(const FightTurn& t)
{
    if (AI_Act_IsActionEnded(t.object) == 0)
    {
        return;
    }
    // A target that has moved beyond 2 units costs a cooldown of half a second, whether or not the
    // blow hit. One still near but missed leads straight to a new decision, and only a near target
    // that was hit reaches AfterHit.
    if (t.d2 > kMeleeSq)
    {
        Set(t.self, mi_State, 51);
        Set(t.self, mf_Attack_Cooldown, 0.5f);
        return;
    }
    if (Get(t.self, mb_Melee_Hit) == 0)
    {
        Set(t.self, mi_State, 51);
        return;
    }
    AfterHit(t);
}

void SweepEnd(const FightTurn& t)
{
    if (AI_Act_IsActionEnded(t.object) == 0)
    {
        return;
    }
    std::int32_t hit = 0;
    // Asked only after the action has ended, so the whole sweep counts.
    fnb_BodyTentacles_AnyHit(t.me, &hit);
    if (hit == 0)
    {
        Set(t.self, mi_State, 51);
        return;
    }
    AfterHit(t);
}

float SpikeInterval(std::int32_t tier)
{
    // A higher tier shortens the pause. In the 3 s given by state 66 there is room for about ten
    // rises at 0.3 s, but only six at 0.5 s.
    return tier >= 3 ? 0.3f : tier == 2 ? 0.4f : 0.5f;
}

// Spikes rise one pair after the other until one hits or the spikes' time is over; a target come near is
// swept instead.
void Spikes(const FightTurn& t)
{
    AI_Instance* self = t.self;
    if (AI_Act_GetAction(t.object) == kSpikeRise)
    {
        if (AI_Act_IsActionEnded(t.object) == 0)
        {
            return;
        }
        fn_Action_Change(t.me, kSpiking, -1, 1, 1);
    }
    // The action is read again because it may just have been changed; as long as 100 is not the
    // current one, nothing rises.
    if (AI_Act_GetAction(t.object) != kSpiking)
    {
        return;
    }
    if (t.d2 <= kSweepSq)
    {
        Set(self, mi_State, 61);
        return;
    }
    const std::int32_t next = Get(self, mi_Spike_Next);
    std::int32_t hit = 0;
    // Asks about the spikes raised before the next ones, going round from 1 to 4: next 3 asks
    // about 2, and next 1 about 4.
    fni_WasLastTentAttackSuccessful(t.me, &hit, next <= 1 ? 4 : next - 1);
    if (Get(self, mf_Spike_Time) <= 0.0f || hit != 0)
    {
        fn_Action_Change(t.me, kSpikeEnd, -1, 1, 1);
        Set(self, mi_State, 68);
        return;
    }
    if (Get(self, mf_Spike_Interval) <= 0.0f)
    {
        fn_ToggleSpikeAttack(t.me, next);
        Set(self, mf_Spike_Interval, SpikeInterval(Get(self, mi_LifeTier)));
        // After 4 comes 1, and a value below 1 also starts at 1, so the number stays between 1 and
        // 4.
        Set(self, mi_Spike_Next, next >= 4 || next < 1 ? 1 : next + 1);
    }
}

// The leap to a teleport point, or a new decision when the Morvek already stands on it.
void LeapStart(const FightTurn& t)
{
    const MATH_Vector from = Get(t.self, mv_Nav_Position);
    const ObjRef point = ChooseTeleport(t);
    // With no teleport point the goal is the start itself, so the comparison below also catches
    // that case and returns to the decision without a leap.
    const MATH_Vector to = point != kNoObject ? PositionOf(point) : from;
    Set(t.self, mv_Jump_Start, from);
    Set(t.self, kFightAttackJumpTarget, to);
    if (to.x == from.x && to.y == from.y && to.z == from.z)
    {
        fn_Action_Change(t.me, kFightAttackIdle, -1, 1, 1);
        Set(t.self, mi_State, 51);
        return;
    }
    // Start and goal must be stored before this call, which takes the leap from those variables.
    // The height equals the leap's length, so a leap of 10 units raises the control point by 10.
    LeapPrepare(t, COL_Length(COL_Sub(to, from)), false);
    Set(t.self, mi_State, 81);
}
} // namespace

// Runs one state per call. State 51 decides, and each attack returns there: 56 and 57 for the
// blow, 61 and 62 for the sweep, 66 to 68 for the spikes, 80 to 82 for the leap. The destination
// is refreshed first, whatever the state.
void FightAttack(const FightTurn& t)
{
    AI_Instance* self = t.self;
    fn_SetDestination(t.me, Get(self, kFightAttackTargetPosition));
    switch (Get(self, mi_State))
    {
    case 51:
        Decide(t);
        break;
    case 56:
        Melee(t);
        break;
    case 57:
        MeleeEnd(t);
        break;
    case 61:
        fn_Tentacles_Sweep(t.me);
        fn_FX_BeamFlare_Start(t.me);
        Set(self, mi_State, 62);
        break;
    case 62:
        SweepEnd(t);
        break;
    case 66:
        fn_Action_Change(t.me, kSpikeRise, -1, 1, 1);
        fn_FX_BeamFlare_Start(t.me);
        Set(self, mf_Spike_Time, 3.0f);
        Set(self, mi_State, 67);
        break;
    case 67:
        Spikes(t);
        break;
    case 68:
    case 110:
        if (AI_Act_IsActionEnded(t.object) != 0)
        {
            Set(self, mi_State, 51);
        }
        break;
    case 115:
        // On the first pass another action is still current, so the taunt is started; later passes
        // wait for its end.
        if (AI_Act_GetAction(t.object) != kTaunt)
        {
            fn_Action_Change(t.me, kTaunt, -1, 1, 1);
        }
        else if (AI_Act_IsActionEnded(t.object) != 0)
        {
            Set(self, mi_State, 51);
        }
        break;
    case 80:
        LeapStart(t);
        break;
    case 81:
        // The landing state is passed in, so the shared flight code can hand over to state 82
        // here.
        LeapFlight(t, 82);
        break;
    case 82:
        if (LeapLanding(t, false))
        {
            Set(self, mi_State, 51);
        }
        break;
    default:
        break;
    }
}

} // namespace scripts::Morvek
