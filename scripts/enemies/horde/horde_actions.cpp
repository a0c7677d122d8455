// The Horde's action transitions: every change of action runs the left action's exit handler, plays the
// new one and runs its enter handler, the state table that turns an action into the behaviour state, the
// surface, the zones and the behaviour on track 2.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_comm.h"
#include "scripts/enemies/horde/horde_contacts.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_turn.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/enemies/horde/horde_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"

#include <span>

namespace scripts::Horde
{
namespace
{
// Drives an enemy's change of action from two tables keyed by action ranges, one for leaving and
// one for entering. An enter row writes variables and the zone mask first, and its further step
// then sets zones, gravity, timers and hit points. The steps share a small bundle built for each
// call and leave their results in the instance's variables, the collision zones and the fight
// manager's timers. Some steps form pairs across the tables: the exit of a charge, turn or taunt
// undoes or re-arms what its enter step did, so both sides must change together.
constexpr std::int32_t kRestart = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kGravityKey = 4;
constexpr float kGravityZ = -25.0f;
// The fight manager's shared timers the actions set.
constexpr std::int32_t kTauntTimer = 5;
constexpr std::int32_t kFollowUpTimer = 13;
constexpr std::int32_t kChargeTimer = 14;

// What a step needs, built anew for each handler call. The pointers are borrowed from the caller's
// Procedure frame, so a step must not keep them. The action is the one being left in an exit step
// and the one being entered in an enter step, which lets one step serve several rows.
struct Actor
{
    ObjRef ref;
    OBJ_GameObject* object;
    AI_Instance* self;
    std::int32_t action;
};

void Zone(const Actor& a, std::int32_t zone, const MATH_Vector& centre)
{
    AI_Col_SetZoneCenter(a.object, zone, centre);
}

void ZoneSized(const Actor& a, std::int32_t zone, const MATH_Vector& centre, const MATH_Vector& size)
{
    AI_Col_SetZoneCenter(a.object, zone, centre);
    AI_Col_SetZoneSize(a.object, zone, size);
}

ObjRef Fight()
{
    return Keys()[kFightManager];
}

// Starts from a zeroed vector, so a call that writes nothing reads as no gravity.
MATH_Vector Gravity(const Actor& a)
{
    MATH_Vector g{};
    AI_Dyn_GetGravity(a.object, &g);
    return g;
}

// The gravity's z ramped to -25 over the time, unless it is (0, 0, -25) already.
void RampGravity(const Actor& a, float seconds)
{
    const MATH_Vector g = Gravity(a);
    // All three components are compared, since a wall hold can leave gravity pointing sideways
    // with z at 0. The ramp itself starts from z alone.
    if (g.x != 0.0f || g.y != 0.0f || g.z != kGravityZ)
    {
        fn_Player_Float_Set(a.ref, kGravityKey, 0, g.z, kGravityZ, seconds);
    }
}

// The ramp of 50: to -25 over 0.5 s, then the gravity's z held for 0.25 s.
void RampAndHold(const Actor& a)
{
    // Read once before either segment is written, so both start from the same z. Unlike
    // RampGravity this does not skip a gravity that is already -25.
    const float z = Gravity(a).z;
    fn_Player_Float_Set(a.ref, kGravityKey, 0, z, kGravityZ, 0.5f);
    fn_Player_Float_Set(a.ref, kGravityKey, 1, z, z, 0.25f);
}

void ImmediateDownGravity(const Actor& a)
{
    fn_Gravity_Set(a.ref, 1, MATH_Vector{0.0f, 0.0f, kGravityZ});
}

// The gravity of a wall hold: the actor's local (x, 0, 0) in the world.
void WallGravity(const Actor& a, float x)
{
    // In spawn mode 2 the gravity stays as it was, although the row's state, surface and wall side
    // are already written by then.
    if (Get(a.self, mi_SpawnMode) == 2)
    {
        return;
    }
    MATH_Vector world{};
    const MATH_Vector local{x, 0.0f, 0.0f};
    // The direction is local, so the pull follows the way the actor faces: -25 pulls along its
    // negative x axis and 25 along its positive one, whatever its heading in the world.
    AI_Obj_DirToWorld(a.object, &local, &world);
    fn_Gravity_Set(a.ref, 1, world);
}

void ShortTimer(const Actor& a)
{
    Set(a.self, mf_Action_Timer, AI_Rand_Float(1.5f, 3.0f));
}

// -- Enter steps beyond the rows.

void EnterIdle(const Actor& a)
{
    Set(a.self, mf_Idle_Delay, AI_Rand_Float(0.1f, 2.0f));
    Set(a.self, mv_Action_StartPos, PositionOf(a.ref));
    // The same centre and size that EnterGetUp restores, so zone 2 is back in its standing shape
    // after a wall action had moved it.
    ZoneSized(a, 2, {0.0f, 0.0f, 0.75f}, {1.2f, 1.2f, 1.5f});
}

// Mirror of EnterWallRight: only the sign of x differs, so a change to one offset belongs in both.
void EnterWallLeft(const Actor& a)
{
    Zone(a, 0, {-0.5f, 0.0f, 0.0f});
    ZoneSized(a, 2, {-0.5f, -0.5f, 0.0f}, {1.0f, 1.0f, 1.5f});
}

void EnterWallRight(const Actor& a)
{
    Zone(a, 0, {0.5f, 0.0f, 0.0f});
    ZoneSized(a, 2, {0.5f, -0.5f, 0.0f}, {1.0f, 1.0f, 1.5f});
}

void EnterWallThird(const Actor& a)
{
    Zone(a, 0, {0.0f, 0.0f, 0.5f});
}

void EnterLeapRamp(const Actor& a)
{
    RampGravity(a, 2.0f);
}

void EnterLanding(const Actor& a)
{
    Set(a.self, mv_Action_StartPos, PositionOf(a.ref));
    // Asked for again here because a jump's start clears the snap.
    fn_GridSnap_Request(a.ref);
    PelvisEntry(a.self, 25);
    fn_Surface_SetGround(a.ref, 0, 0, 1);
}

void EnterWallHoldLeft(const Actor& a)
{
    WallGravity(a, -25.0f);
}

void EnterWallHoldRight(const Actor& a)
{
    WallGravity(a, 25.0f);
}

// The taunts pick their variation by the animation's auxiliary byte (ground: 1 or 2, wall: 1) and hold the
// fight manager's taunt timer and their own delay.
void EnterTaunt(const Actor& a)
{
    // The split at 28 follows the rows: 27 and 28 are entered on surface 1, 29 and 30 on surface
    // 2.
    AI_Ani_SetAuxByte(a.object, a.action <= 28 ? AI_Rand_Int(1, 3) : 1);
    // Stays disabled for as long as the taunt plays; ExitTaunt starts it again with 10 to 25
    // seconds.
    Enemies_FightManager::fn_Timer_Disable(Fight(), kTauntTimer);
    Set(a.self, mf_Taunt_Delay, AI_Rand_Float(25.0f, 50.0f));
}

void EnterTurn(const Actor& a)
{
    for (std::int32_t entry : {5, 14, 15, 12, 13})
    {
        PelvisEntry(a.self, entry);
    }
    // Only 101 and 102 drop mask bits 1 and 1024 here, and ExitTurn, whose row covers just these
    // two, sets them again. Actions 103 to 105 have no exit step, so a bit cleared for them would
    // stay cleared.
    if (a.action == 101 || a.action == 102)
    {
        AI_Col_ChangeZoneMaskA(a.object, 0, 1025);
        fn_Float_Stop(a.ref);
    }
}

// Shared by actions 76 and 114. It sets mask bit 2, moves zone 1 forward and parks the charge
// timer at 999; ExitCharge takes all three back, so an action that uses this step needs that exit
// row too.
void ChargeStart(const Actor& a)
{
    AI_Col_ChangeZoneMaskA(a.object, 2, 0);
    Zone(a, 1, {0.0f, -0.85f, 0.75f});
    brute::fn_TurnTimer_Set(a.ref, 0.35f);
    // A placeholder length that outlasts the charge: the real wait of 4 to 7 seconds is set only
    // when the charge is left.
    Enemies_FightManager::fn_Timer_Set(Fight(), kChargeTimer, 999.0f);
}

void EnterJump(const Actor& a)
{
    AI_Dyn_SetFlags(a.object, 0, 0x40000000);
    // The snap is requested again when action 71 is left, in ExitAttack.
    fn_GridSnap_Clear(a.ref);
    fn_Float_Stop(a.ref);
}

void EnterJumpRise(const Actor& a)
{
    Zone(a, 1, {0.0f, -0.6f, 1.1f});
    AI_Col_ChangeZoneMaskA(a.object, 2, 0);
}

void EnterJumpLand(const Actor& a)
{
    fn_FX_Impact(a.ref, 0, 128, 8.0f, 2.0f);
    fn_Surface_SetGround(a.ref, 1, 0, 1);
}

void EnterJumpWall(const Actor& a)
{
    fn_HitWindow_Close(a.ref, -1);
    // The side handed over must agree with the wall side in the row: 72 has 2 and 73 has 1.
    fn_Surface_SetWall(a.ref, 1, 0, 1, a.action == 72 ? 2 : 1);
}

void EnterFollowUp(const Actor& a)
{
    // Releases the attack on entry already, and ExitAttack releases it once more when action 83 is
    // left.
    fn_Attack_Release(a.ref, 0);
    PelvisEntry(a.self, 5);
    Enemies_FightManager::fn_Timer_SetRandom(Fight(), kFollowUpTimer, 5.0f, 10.0f);
}

void EnterFall(const Actor& a)
{
    // Gravity is set at once, not ramped, and the speed of -10 gives the fall its start, so the
    // drop does not begin from rest.
    ImmediateDownGravity(a);
    Talvan::fn_SetSpeed(a.ref, MATH_Vector{0.0f, 0.0f, -10.0f});
}

void EnterLandLeft(const Actor& a)
{
    Zone(a, 0, {0.5f, 0.0f, 0.5f});
    PelvisEntry(a.self, 25);
    fn_Surface_SetGround(a.ref, 0, 0, 1);
}

void EnterLandRight(const Actor& a)
{
    Zone(a, 0, {-0.5f, 0.0f, 0.5f});
    PelvisEntry(a.self, 25);
    fn_Surface_SetGround(a.ref, 0, 0, 1);
}

void EnterGravityReset(const Actor& a)
{
    fn_Float_Stop(a.ref);
}

void EnterSlide(const Actor& a)
{
    // The slide direction is the forward vector as it stands on entry.
    Reaction_Slide(a.ref, 1, 3, Get(a.self, mv_Forward), 0.25f, 10.0f, 20.0f);
}

void EnterTaunt55(const Actor& a)
{
    fn_Float_Stop(a.ref);
    PelvisEntry(a.self, 5);
    ShortTimer(a);
    Enemies_FightManager::fn_Actor_Request(Fight(), Get(a.self, mo_Self), kMainActor);
}

void EnterTaunt57(const Actor& a)
{
    PelvisEntry(a.self, 5);
    ShortTimer(a);
    // Both strike flags start at 0, so a request left from an earlier taunt cannot carry over into
    // this one.
    Set(a.self, mb_StrikeRequest, 0);
    Set(a.self, mb_StrikeArmed, 0);
    RampAndHold(a);
}

void EnterHit(const Actor& a)
{
    Set(a.self, mv_Action_StartPos, PositionOf(a.ref));
    brute::fn_TurnTimer_Set(a.ref, 0.25f);
    RampGravity(a, 2.0f);
    const float boost = Get(a.self, mf_Boost_Timer);
    // Cuts a running boost to 0.5 s, but only for action 124 and only once the timer has moved off
    // its full length. With a duration of 8, a timer of 3 becomes 0.5 while a timer still at 8 is
    // left alone; a timer of 0.2 is raised to 0.5.
    if (a.action == 124 && Get(a.self, mb_Boost) != 0 && boost > 0.0f && boost != Get(a.self, mf_Boost_Duration))
    {
        Set(a.self, mf_Boost_Timer, 0.5f);
    }
    PelvisEntry(a.self, 5);
}

void EnterKnockDown(const Actor& a)
{
    Set(a.self, mv_Action_StartPos, PositionOf(a.ref));
    ImmediateDownGravity(a);
    PelvisEntry(a.self, 5);
}

void EnterThrown(const Actor& a)
{
    Set(a.self, mv_Action_StartPos, PositionOf(a.ref));
    Zone(a, 1, {0.0f, 0.6f, 1.1f});
    fn_Sight_Set(a.ref, Get(a.self, mo_LastAggressor), 1.0f, 0);
    fn_Float_Stop(a.ref);
}

void EnterStartPos(const Actor& a)
{
    Set(a.self, mv_Action_StartPos, PositionOf(a.ref));
}

// Puts all three zones back to upright values, since being thrown moves zone 1 and wall actions
// move zones 0 and 2.
void EnterGetUp(const Actor& a)
{
    Zone(a, 1, {0.0f, 0.0f, 1.35f});
    Zone(a, 0, {0.0f, 0.0f, 0.5f});
    ZoneSized(a, 2, {0.0f, 0.0f, 0.75f}, {1.2f, 1.2f, 1.5f});
}

void EnterWallDeath(const Actor& a)
{
    fn_HitPoints_Set(a.ref, 0);
    AI_Col_ChangeGeometryFlags(a.object, 255, 0);
    const float z = Gravity(a).z;
    fn_Player_Float_Set(a.ref, kGravityKey, 0, z, kGravityZ, 2.0f);
    fn_Player_Float_Set(a.ref, kGravityKey, 1, kGravityZ, kGravityZ, 0.5f);
    // Zone 0 shifts to the negative side for 140 and to the positive side for 142, the only two
    // rows that use this step.
    Zone(a, 0, {a.action == 140 ? -0.5f : 0.5f, 0.0f, 0.5f});
}

void EnterDeath(const Actor& a)
{
    fn_HitWindow_Close(a.ref, -1);
    fn_HitPoints_Set(a.ref, 0);
    // The head is optional; without one there is no modifier to switch off.
    if (Get(a.self, mo_Head) != kNoObject)
    {
        fn_HeadModifier_Set(a.ref, Get(a.self, mo_Head), 0, 0);
    }
    Zone(a, 0, {0.0f, 0.0f, 0.5f});
    AI_Col_ChangeGeometryFlags(a.object, 0, 255);
    fn_SetMode(a.ref, 2);
    Set(a.self, mf_Death_Timer, 10.6f);
}

// Serves the actions of 138 to 147 that have no row of their own: 138, 139, 144 and 147. It
// neither changes the mode nor starts the death timer, as EnterDeath does.
void EnterDown(const Actor& a)
{
    fn_HitPoints_Set(a.ref, 0);
    AI_Col_ChangeGeometryFlags(a.object, 0, 255);
}

// A row names only the kind; BehaviourOf turns it into the function stored in the instance, so the
// table can stay constexpr.
enum class Behaviour : std::uint8_t
{
    Free,
    Fight,
    FightWithTarget, // the fight behaviour with a target, the free one without
    Down,
};

// -1 and not 0, because 0 is a real value in the table: the state of action 1 and the wall side of
// action 12.
constexpr std::int32_t kKeep = -1;

// A row of the state table: the actions first..last, their behaviour, their state (and the state without
// a target where it differs), surface, wall side, zone mask A bits set and cleared, and the further step.
struct EnterRow
{
    std::int32_t first;
    std::int32_t last;
    Behaviour behaviour;
    std::int32_t state = kKeep;
    std::int32_t stateWithoutTarget = kKeep;
    std::int32_t surface = kKeep;
    std::int32_t wallSide = kKeep;
    // Sums of bits: 1025 is 1024 + 1, and 1029 adds 4. Here 0 means no change, and when both masks
    // are 0 the call is skipped.
    std::int32_t maskSet = 0;
    std::int32_t maskClear = 0;
    void (*step)(const Actor&) = nullptr;
};

// First matching row decides; the actions no row names change nothing.
constexpr EnterRow kEnterRows[] = {
    {1, 1, Behaviour::Free, 0, kKeep, 0, kKeep, 0, 1025, EnterIdle},
    {5, 5, Behaviour::Free, 20, kKeep, 2, 2, 0, 0, EnterWallLeft},
    {7, 7, Behaviour::Free, 20, kKeep, 2, 2, 0, 0, EnterWallLeft},
    {6, 6, Behaviour::Free, 20, kKeep, 2, 1, 0, 0, EnterWallRight},
    {8, 8, Behaviour::Free, 20, kKeep, 2, 1, 0, 0, EnterWallRight},
    {9, 9, Behaviour::Free, 21, kKeep, 2, 3, 0, 0, EnterWallThird},
    {10, 11, Behaviour::Free, kKeep, kKeep, kKeep, kKeep, 1025, 0, EnterLeapRamp},
    {12, 12, Behaviour::Free, kKeep, kKeep, 1, 0, 0, 0, EnterLanding},
    {4, 18, Behaviour::Free},
    {24, 24, Behaviour::FightWithTarget, 52, 50, 2, 1, 0, 0, EnterWallHoldLeft},
    {25, 25, Behaviour::FightWithTarget, 52, 50, 2, 2, 0, 0, EnterWallHoldRight},
    {27, 28, Behaviour::Free, 61, kKeep, 1, kKeep, 0, 0, EnterTaunt},
    {29, 30, Behaviour::Free, 60, kKeep, 2, kKeep, 0, 0, EnterTaunt},
    {26, 26, Behaviour::Fight, 451, kKeep, 1, 0, 1029, 0},
    {22, 33, Behaviour::FightWithTarget, 53, 51, 1, 0, 1029, 0},
    {101, 105, Behaviour::Fight, 151, kKeep, kKeep, kKeep, 0, 0, EnterTurn},
    {114, 114, Behaviour::Fight, 160, kKeep, kKeep, kKeep, 0, 0, ChargeStart},
    {93, 115, Behaviour::Fight, 160},
    {69, 69, Behaviour::Fight, 203, kKeep, kKeep, kKeep, 0, 0, EnterJump},
    {70, 70, Behaviour::Fight, kKeep, kKeep, kKeep, kKeep, 0, 0, EnterJumpRise},
    {71, 71, Behaviour::Fight, kKeep, kKeep, kKeep, kKeep, 0, 0, EnterJumpLand},
    {72, 72, Behaviour::Fight, kKeep, kKeep, 2, 2, 0, 0, EnterJumpWall},
    {73, 73, Behaviour::Fight, kKeep, kKeep, 2, 1, 0, 0, EnterJumpWall},
    {76, 76, Behaviour::Fight, 202, kKeep, kKeep, kKeep, 0, 0, ChargeStart},
    {83, 83, Behaviour::Fight, 205, kKeep, kKeep, kKeep, 0, 0, EnterFollowUp},
    {64, 91, Behaviour::Fight, 202},
    {37, 37, Behaviour::Free, 302, kKeep, 2, kKeep, 1025, 0},
    {40, 40, Behaviour::Free, 301, kKeep, 2, kKeep, 1025, 0},
    {38, 38, Behaviour::Free, kKeep, kKeep, kKeep, kKeep, 0, 0, EnterFall},
    {41, 41, Behaviour::Free, kKeep, kKeep, kKeep, kKeep, 0, 0, EnterFall},
    {39, 39, Behaviour::Free, kKeep, kKeep, 1, kKeep, 0, 0, EnterLandLeft},
    {42, 42, Behaviour::Free, kKeep, kKeep, 1, kKeep, 0, 0, EnterLandRight},
    {46, 46, Behaviour::Free, 320, kKeep, kKeep, kKeep, 0, 0, EnterGravityReset},
    {48, 48, Behaviour::Free, kKeep, kKeep, kKeep, kKeep, 0, 0, EnterSlide},
    {50, 50, Behaviour::Free, kKeep, kKeep, kKeep, kKeep, 0, 0, RampAndHold},
    {55, 55, Behaviour::Free, 310, kKeep, kKeep, kKeep, 0, 0, EnterTaunt55},
    {57, 57, Behaviour::Free, kKeep, kKeep, kKeep, kKeep, 0, 0, EnterTaunt57},
    {35, 60, Behaviour::Free},
    {117, 125, Behaviour::Down, 750, kKeep, kKeep, kKeep, 0, 0, EnterHit},
    {126, 129, Behaviour::Down, 753, kKeep, 1, 0, 2, 0, EnterKnockDown},
    {131, 131, Behaviour::Down, 601, kKeep, kKeep, kKeep, 2, 0, EnterThrown},
    {132, 132, Behaviour::Down, 603, kKeep, kKeep, kKeep, 0, 0, EnterStartPos},
    {133, 133, Behaviour::Down, 604, kKeep, kKeep, kKeep, 0, 0, RampAndHold},
    {135, 135, Behaviour::Down, 850, kKeep, kKeep, kKeep, 0, 0, EnterGetUp},
    {116, 136, Behaviour::Down},
    {140, 140, Behaviour::Down, 1011, kKeep, 2, kKeep, 1025, 0, EnterWallDeath},
    {142, 142, Behaviour::Down, 1011, kKeep, 2, kKeep, 1025, 0, EnterWallDeath},
    {141, 141, Behaviour::Down, 1012, kKeep, 1},
    {143, 143, Behaviour::Down, 1012, kKeep, 1},
    {145, 146, Behaviour::Down, 1200, kKeep, kKeep, kKeep, 0, 4, EnterDeath},
    {138, 147, Behaviour::Down, 1020, kKeep, 1, kKeep, 0, 4, EnterDown},
};

// Linear search in table order, so a narrow row must stand before the wide range that contains it.
// Action 26 finds its own row and gets state 451; placed after the row 22 to 33 it would get 53.
// Action 114 likewise stands ahead of 93 to 115.
const EnterRow* EnterRowOf(std::int32_t action)
{
    for (const EnterRow& row : kEnterRows)
    {
        if (action >= row.first && action <= row.last)
        {
            return &row;
        }
    }
    return nullptr;
}

AI_Function* BehaviourOf(const AI_Instance* self, Behaviour behaviour)
{
    // The target is read when the function is called, so the answer holds for that moment only.
    const bool target = Get(self, mo_Target) != kNoObject;
    switch (behaviour)
    {
    case Behaviour::Free:
        return ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Free));
    case Behaviour::FightWithTarget:
        return ADDR32_ToPtrAs<AI_Function>(Get(self, target ? mfn_Behaviour_Fight : mfn_Behaviour_Free));
    case Behaviour::Fight:
        return ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Fight));
    case Behaviour::Down:
        return ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Down));
    }
    return nullptr;
}

// -- Exit steps.

void ExitGroundMove(const Actor& a)
{
    // Reads the surface of the action being left, which works because the exit runs before the
    // enter row overwrites it. On surface 2 only bit 4 is set; otherwise 1, 4 and 1024, which
    // brings back the bits that idle cleared.
    AI_Col_ChangeZoneMaskA(a.object, Get(a.self, mi_Surface) == 2 ? 4 : 1029, 0);
}

void ExitTaunt(const Actor&)
{
    Enemies_FightManager::fn_Timer_SetRandom(Fight(), kTauntTimer, 10.0f, 25.0f);
}

void ExitWallLeft(const Actor& a)
{
    Zone(a, 0, {0.5f, 0.0f, 0.5f});
}

void ExitWallRight(const Actor& a)
{
    Zone(a, 0, {-0.5f, 0.0f, 0.5f});
}

void ExitTauntStrike(const Actor& a)
{
    ShortTimer(a);
    PelvisEntry(a.self, 5);
}

void ExitAttackLoop(const Actor& a)
{
    // Clears bits 0 and 9 and keeps the others: a value of 515 becomes 2.
    Set(a.self, mi_WaitFlags, Get(a.self, mi_WaitFlags) & ~((1 << 0) | (1 << 9)));
    fn_WeaponTrail_Update(a.ref, -1, 0);
}

void ExitAttack(const Actor& a)
{
    fn_Attack_Release(a.ref, 0);
    std::int32_t others = 0;
    Enemies_FightManager::fni_Target_HasAttackers(Fight(), &others, Get(a.self, mo_Self), Get(a.self, mo_Target), 0);
    // Action 79 with no other attackers waits 0.1 to 0.3 s; in every other case both bounds are
    // equal, giving 0.1 s.
    float delay = a.action == 79 && others == 0 ? AI_Rand_Float(0.1f, 0.3f) : AI_Rand_Float(0.1f, 0.1f);
    std::int32_t low = 0;
    fni_GetInfo(a.ref, &low, 0x8000);
    if (low == 1)
    {
        // Scales the delay just drawn, so 0.1 becomes 0.4 and 0.3 becomes 1.2.
        delay *= 4.0f;
    }
    Set(a.self, mf_Action_Timer, delay);
    if (a.action == 71)
    {
        fn_GridSnap_Request(a.ref);
    }
    if (a.action == 83)
    {
        fn_HitWindow_Close(a.ref, -1);
    }
}

void ExitCharge(const Actor& a)
{
    Zone(a, 1, {0.0f, 0.0f, 1.35f});
    AI_Col_ChangeZoneMaskA(a.object, 0, 2);
    Enemies_FightManager::fn_Timer_SetRandom(Fight(), kChargeTimer, 4.0f, 7.0f);
}

void ExitTurn(const Actor& a)
{
    // Zone 0 goes to the side that matches the turn, -0.5 for 101 and 0.5 for 102; the row lets no
    // other action in here.
    Zone(a, 0, {a.action == 101 ? -0.5f : 0.5f, 0.0f, 0.0f});
    AI_Col_ChangeZoneMaskA(a.object, 1025, 0);
    fn_Wall_Orient(a.ref, 128, 1.5707963f, 1.0f);
}

struct ExitRow
{
    std::int32_t first;
    std::int32_t last;
    void (*step)(const Actor&);
};

// The ranges do not overlap, so their order is free. An action without a row, such as 1 or 145, is
// left with no step of its own.
constexpr ExitRow kExitRows[] = {
    {4, 18, ExitGroundMove},   {27, 30, ExitTaunt},      {37, 37, ExitWallLeft}, {40, 40, ExitWallRight},
    {57, 57, ExitTauntStrike}, {66, 66, ExitAttackLoop}, {71, 73, ExitAttack},   {78, 79, ExitAttack},
    {83, 83, ExitAttack},      {76, 76, ExitCharge},     {114, 114, ExitCharge}, {101, 102, ExitTurn},
};

void SwitchIfChanged(ObjRef actor, AI_Function* wanted)
{
    // Compares with what runs on track 2 now, so a change between two actions with the same
    // behaviour never reaches fn_Behaviour_Switch.
    if (AI_Flow_GetTrackFunction(2) != wanted)
    {
        fn_Behaviour_Switch(actor, wanted);
    }
}
} // namespace

void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t keepState,
                   std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    if (!frame.instance())
    {
        return;
    }
    // Must come before the play call, because the action being left is read from the object and
    // would afterwards be the new one.
    fn_Action_OnExit(actor, AI_Act_GetAction(frame.object()), keepState, switchBehaviour);
    fn_Action_Play(actor, action, transition);
    // The restart bit matters only to the play call. Left in, it would make the number negative,
    // no row would match and the enter handler would do nothing.
    fn_Action_OnEnter(actor, action & ~kRestart, keepState, switchBehaviour);
}

void fn_Action_Play(ObjRef actor, std::int32_t action, std::int32_t transition)
{
    // The Horde's transitions record byte 64 and hand the whole transition word on.
    static constexpr common::TransitionRules kRules{.recordByte = 64, .transitionMask = -1};
    Procedure frame(actor, kModel);
    if (!frame.instance())
    {
        return;
    }
    common::fn_Action_Transition(actor, frame.object(), action, transition, kRules, fn_ActionHistory_Push);
}

void fn_Action_OnExit(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    // Noted before the step runs, so that a step that changes track 2 can be undone below.
    AI_Function* before = AI_Flow_GetTrackFunction(2);
    const Actor a{actor, frame.object(), self, action};
    for (const ExitRow& row : kExitRows)
    {
        if (action >= row.first && action <= row.last)
        {
            row.step(a);
            break;
        }
    }
    if (keepState == 0)
    {
        // Puts back the state from before the step; zones, masks and timers that the step changed
        // stay changed.
        Set(self, mi_State, state);
    }
    if (switchBehaviour == 1)
    {
        SwitchIfChanged(actor, before);
    }
}

void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Saved before the row writes anything, for the restore at the end.
    const std::int32_t state = Get(self, mi_State);
    const std::int32_t surface = Get(self, mi_Surface);
    const EnterRow* row = EnterRowOf(action);
    if (!row)
    {
        return;
    }
    const Actor a{actor, frame.object(), self, action};
    // Tests the number and not the row, so 69 to 73, 76 and 83, which have their own rows, are
    // counted as attacks too. The charge 114 lies outside and is not counted.
    if (action >= 64 && action <= 91)
    {
        fn_Attack_CountUse(actor, action);
        PelvisEntry(self, 5);
    }
    const bool target = Get(self, mo_Target) != kNoObject;
    // The alternative counts only without a target and where the row has one: action 24 gives 52
    // with a target and 50 without. Action 10 has neither, so its state stays.
    const std::int32_t newState = !target && row->stateWithoutTarget != kKeep ? row->stateWithoutTarget : row->state;
    if (newState != kKeep)
    {
        Set(self, mi_State, newState);
    }
    if (row->surface != kKeep)
    {
        Set(self, mi_Surface, row->surface);
    }
    if (row->wallSide != kKeep)
    {
        Set(self, mi_WallSide, row->wallSide);
    }
    if (row->maskSet != 0 || row->maskClear != 0)
    {
        AI_Col_ChangeZoneMaskA(frame.object(), row->maskSet, row->maskClear);
    }
    // Chosen before the step, so a step that alters the target cannot make the behaviour disagree
    // with the state picked above.
    AI_Function* chosen = BehaviourOf(self, row->behaviour);
    if (row->step)
    {
        row->step(a);
    }
    // Undoes state and surface only, including what the step wrote to them. The wall side, the
    // zone mask and the step's other effects remain, and the behaviour may still switch below.
    if (keepState == 0)
    {
        Set(self, mi_State, state);
        Set(self, mi_Surface, surface);
    }
    if (switchBehaviour == 1)
    {
        SwitchIfChanged(actor, chosen);
    }
}

} // namespace scripts::Horde
