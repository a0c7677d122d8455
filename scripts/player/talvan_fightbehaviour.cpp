// The player's fight behaviour (track 2 in state 10), once a frame: the communication state enemies and
// the camera read, the remarks, the charged throw and the lock struggle, the attack item's timing, the
// charged attacks and the fight step, blocking and the riposte, the stance's moves with their hand-overs
// (obstacles, supports, push and pull, walling) and the turn toward the focus, and the way out of the fight
// once nothing holds the player in it.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_listeners.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_pickup.h"
#include "scripts/player/talvan_pushstart.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Each call of bhv_Fight builds a FightbehaviourRun, fills in the pad, the draw-time gates and the
// stick, and passes it down a fixed chain of step helpers. A helper that returns true ends the
// pass, with StopTrack when the player was handed over and with kGoOn when the fight itself goes
// on. The order matters: Block decides blocking and TimeAttackItem decides over before Requests,
// Move and Face read them. Whatever must outlast a frame lives in the instance variables and the
// numbered timers. Helpers may change the sub-state, so later steps read it again.
constexpr auto kFightbehaviourCloseThrowTarget = VarOf<std::uint32_t>(kVars, "mo_CloseThrowTarget");
constexpr auto kFightbehaviourWeaponOffer = VarOf<std::uint32_t>(kVars, "mo_WeaponOffer");
constexpr auto kFightbehaviourTimedIndex = VarOf<std::int32_t>(kVars, "mi_TimedIndex");
constexpr auto mf_CarryObjectTime = VarOf<float>(kVars, "mf_CarryObjectTime");
constexpr auto kFightbehaviourCommPositionTime = VarOf<float>(kVars, "mf_CommPositionTime");
constexpr auto kFightbehaviourFightWallRef = VarOf<MATH_Vector>(kVars, "mv_FightWallRef");
constexpr auto mb_FightStopAfterTurn = VarOf<std::int32_t>(kVars, "mb_FightStopAfterTurn");

constexpr std::uint32_t kFightbehaviourEnterKey = 0x3D000B15;

// Item flags of the current action.
constexpr std::int32_t kItemHeld = 1;
// The item lasts as long as timer 10 says, not only as long as its animation; TimeAttackItem
// starts that timer.
constexpr std::int32_t kItemTimed = 2;
// Face leaves the turn vector at zero for such an item, so the sight stays as it is.
constexpr std::int32_t kItemNoTurn = 4;
// Read only in the leave check at the end of bhv_Fight, where it keeps the player in the fight.
constexpr std::int32_t kItemFrozen = 8;
// Skips the target lock update and keeps a lost target from counting as a reason to leave in
// MayLeave.
constexpr std::int32_t kItemKeepTarget = 16;
// Lifts the hold of kItemHeld in Move, but only while the player blocks.
constexpr std::int32_t kItemFreeMove = 32;
// Face then turns along the line from the focus to the player instead of toward the focus.
constexpr std::int32_t kItemFaceAway = 64;

constexpr std::int32_t kLeaveTimer = 12; // the fight may be left without a target once it is over
constexpr std::int32_t kRiposteTimer = 9;
constexpr std::int32_t kAttackItemTimer = 10;
constexpr std::int32_t kNoWeaponTimer = 19;
constexpr std::int32_t kTimedIndexTimer = 23;
constexpr std::int32_t kTurnTimer = 26;
constexpr std::int32_t kRemarkTimer = 29;
constexpr std::int32_t kFightbehaviourGroundReport = 64;
constexpr std::int32_t kFightbehaviourWallReport = 128;
constexpr std::int32_t kSlipMaterial = 0x20;
constexpr std::uint32_t kJumpFlag = 0x40000;
constexpr float kMissing = -10.0f; // what a keyed timer that does not exist has left
constexpr float kStickRest = 0.25f;
constexpr float kPi = 3.14159265f;
constexpr MATH_Vector kFightbehaviourDown{0.0f, 0.0f, -1.0f};

// Indices into the cache of FightbehaviourKeys; their order must match the order of its
// initializer list, or a lookup returns the wrong function or object.
enum FightbehaviourKey
{
    kFightbehaviourEnterHook,
    kFightbehaviourLeaveHook,
    kManager,
    kFreeZones,
    kFightbehaviourKeyCount
};

KeyCache<kFightbehaviourKeyCount>& FightbehaviourKeys()
{
    static KeyCache<kFightbehaviourKeyCount> cache({{type::Function, kFightbehaviourEnterKey},
                                                    {type::Function, kFightLeaveKey},
                                                    {type::Object, Combat_Manager::kObjectKey},
                                                    {type::Object, Enemies_FightManager::kObjectKey}});
    // The cache is built once but refreshed on each call, so callers fetch it anew instead of
    // keeping looked-up values.
    cache.Refresh();
    return cache;
}

// The working state of one frame; it is built anew on each call, so blocking and over start false
// each time. Members initialize in declaration order: actor must stay before frame, and frame
// before instance and player, which are read from it. Both pointers can be null until bhv_Fight
// has checked them.
struct FightbehaviourRun
{
    FightbehaviourRun()
        : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object())
    {
    }
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
    std::int32_t pad = 0;
    // True from 0.3 s after the main weapon's draw time; opens the attacks, the evade attack, the
    // throw charge and the riposte.
    bool r3 = false;
    // True from 0.5 s after the draw time; needed for blocking, and while it is false MayLeave
    // counts toward leaving.
    bool r5 = false;
    bool blocking = false;
    bool over = false; // the attack item is over
    // Scaled down or zeroed by walls in Move, while stick keeps the pushed direction for the
    // probes and hand-overs.
    MATH_Vector move{};
    MATH_Vector stick{};
    // Distance to the current target, or the reach from fn_GetTargetReach when there is none.
    float distance = 0.0f;
};

bool FightbehaviourFlag(const FightbehaviourRun& r, std::int32_t flag)
{
    return AI_Act_TestItemFlags(r.player, flag) != 0;
}

bool Ended(const FightbehaviourRun& r)
{
    return AI_Act_IsActionEnded(r.player) != 0;
}

std::int32_t Action(const FightbehaviourRun& r)
{
    return AI_Act_GetAction(r.player);
}

bool FightbehaviourPressedWithin(const FightbehaviourRun& r, std::int32_t button, float window)
{
    std::int32_t pressed = 0;
    fn_WasButtonPressedWithin(r.actor, &pressed, r.pad, button, window);
    return pressed != 0;
}

bool FightbehaviourJustPressed(const FightbehaviourRun& r, std::int32_t button)
{
    std::int32_t pressed = 0;
    fn_IsButtonJustPressed(r.actor, &pressed, r.pad, button);
    return pressed != 0;
}

bool FightbehaviourElapsed(const FightbehaviourRun& r, float since, float duration)
{
    std::int32_t elapsed = 0;
    fn_IsRealTimeElapsed(r.actor, &elapsed, since, duration);
    return elapsed != 0;
}

// Separates a timer that was not started from one that ran out: above 0 it runs, between 0 and -10
// it has run out, at -10 or below it counts as missing. The steps use this to start a timer once
// rather than again on each frame.
bool Missing(std::int32_t timer)
{
    return AI_Time_GetTimerLeft(timer) <= kMissing;
}

std::int32_t Fighters(const FightbehaviourRun& r)
{
    std::int32_t count = 0;
    Combat_Manager::fni_Target_CountOtherAttackers(FightbehaviourKeys()[kManager], &count, r.actor);
    return count;
}

void WeaponsAndTrailsOff(const FightbehaviourRun& r)
{
    fn_SetObjectTrailActivation(r.actor, -1, 0);
    fn_SetWeaponActivation(r.actor, -1, 0, 1);
}

// Step 3: what the enemies and the camera read of the player's fight.
void Communicate(const FightbehaviourRun& r)
{
    Set(r.instance, mi_CommMode, 1);
    Set(r.instance, mi_CommAction, 3);
    const std::int32_t subState = Get(r.instance, mi_SubState);
    constexpr std::int32_t kAttackParams[] = {1, 2, 4, 3, 5}; // sub-states 1103 to 1107
    if (subState >= 1103 && subState <= 1107)
    {
        // The range check keeps the index within 0 to 4; sub-state 1105, for example, reads entry
        // 2 and reports parameter 4.
        Set(r.instance, mi_CommPosition, 7);
        Set(r.instance, mi_CommPositionParam, kAttackParams[subState - 1103]);
        return;
    }
    // The block stances 1124 and 1126 share position 10 with 1112. The position parameter is not
    // written on this path.
    Set(r.instance, mi_CommPosition, subState == 1112 || subState == 1124 || subState == 1126 ? 10 : 9);
}

// Step 7: a remark every 5 s, for a crowd or for a player still in good health.
void Remarks(const FightbehaviourRun& r)
{
    if (AI_Time_GetTimerLeft(kRemarkTimer) > 0.0f)
    {
        return;
    }
    if (Fighters(r) > 1)
    {
        // Remembers that there was a crowd: bhv_Fight plays its leaving sound only if this is set
        // and no other fighter is left.
        Set(r.instance, mi_FightEntryClear, 1);
        fn_SayGenericLine(r.actor, 3);
        AI_Time_StartTimer(kRemarkTimer, 5.0f);
    }
    std::int32_t life = 0;
    std::int32_t maximum = 0;
    fni_GetLife(r.actor, &life);
    fn_GetMaxLife(r.actor, &maximum);
    // Integer division rounds the half down, so with a maximum of 101 a life of 50 still
    // qualifies.
    if (life >= maximum / 2)
    {
        fn_SayGenericLine(r.actor, 0);
    }
    // Restarted even when no line was asked for, so the conditions are looked at once per 5 s and
    // not on each frame after the first miss.
    AI_Time_StartTimer(kRemarkTimer, 5.0f);
}

// Step 14: the jumping attack; true when the run ends.
bool JumpingAttack(const FightbehaviourRun& r)
{
    const float frame = AI_Ani_GetFrame(r.player, 0);
    const bool grounded = AI_Col_HasReport(r.player, kFightbehaviourGroundReport) != 0;
    // The jump flag is passed only in the air, in frames 4 to 6 and again after 8.7; at frame 7 it
    // is not.
    if (((frame >= 4.0f && frame <= 6.0f) || frame > 8.7f) && !grounded)
    {
        AI_Dyn_SetFlags(r.player, 0, kJumpFlag);
    }
    // The follow-ups below wait for the end of the action; until then the rest of the fight pass
    // runs as well.
    if (!Ended(r))
    {
        return false;
    }
    // The action ended in the air, so the player is handed to the leave-ground path and the caller
    // stops this track.
    if (!grounded)
    {
        fn_LeaveGroundDefault(r.actor, 44, 0, 0, kNoAction, 0, 0, 0);
        return true;
    }
    // A press of button 0 up to 0.2 s old still counts, but a wall contact rules out the
    // follow-up; the random number picks one of its two actions.
    if (FightbehaviourPressedWithin(r, 0, 0.2f) && !AI_Col_HasReport(r.player, kFightbehaviourWallReport))
    {
        fn_SetAction(r.actor, AI_Rand_Int(0, 10) < 5 ? 546 : 545);
        return true;
    }
    // Landed without a follow-up: foot placement is set again, and returning false lets Move bring
    // the player back to the stance.
    fn_SetFootPlacementMode(r.actor, 1, 5.0f, 0.0f);
    return false;
}

// Step 15: the attack out of the forward evade; true when it started.
bool EvadeAttack(const FightbehaviourRun& r)
{
    // The half second lets a press made early in the evade wait for the moment tested below.
    if (!(FightbehaviourPressedWithin(r, 2, 0.5f) || FightbehaviourPressedWithin(r, 3, 0.5f)))
    {
        return false;
    }
    const std::int32_t action = Action(r);
    const std::int32_t item = AI_Act_GetActionItem(r.player);
    // Each evade action has its own opening: 627 must have ended, 541 must be in item 2 and 466 in
    // item 3.
    if (!((action == 627 && Ended(r)) || (action == 541 && item == 2) || (action == 466 && item == 3)))
    {
        return false;
    }
    Set(r.instance, mi_AttackSector, 0);
    fn_StartAttackFromTable(r.actor, 543, 55);
    fn_SetPlayerState(r.actor, 1122);
    return true;
}

// Step 16: blocking, the riposte on a blow just blocked and the special move; true when the run ends.
bool Block(FightbehaviourRun& r)
{
    std::int32_t held = 0;
    fn_IsButtonDown(r.actor, &held, r.pad, 5);
    // Holding button 5 is not enough: the draw must be 0.5 s old and the press must not be marked
    // as used by something else.
    r.blocking = r.r5 && !Get(r.instance, mb_Button5Used) && held != 0;
    if (!r.blocking)
    {
        // Zero means no block is running, so the next block takes a fresh start time.
        Set(r.instance, kFightbehaviourCommPositionTime, 0.0f);
        return false;
    }
    // Stamped only on the first blocking frame, so the variable holds the time the block began.
    if (Get(r.instance, kFightbehaviourCommPositionTime) == 0.0f)
    {
        float now = 0.0f;
        fn_GetRealTime(r.actor, &now);
        Set(r.instance, kFightbehaviourCommPositionTime, now);
    }
    if (!r.r3)
    {
        return false;
    }
    // Timer 9 splits the block into phases. Above 0 a press of button 2 or 3 ripostes and the
    // special move is not tried. From 0 down to -1 the preset target is still kept, so at -0.5 the
    // special move can find it. Below -1, which includes a missing timer, it is cleared first.
    const float riposte = AI_Time_GetTimerLeft(kRiposteTimer);
    if (riposte > 0.0f)
    {
        if (FightbehaviourJustPressed(r, 2))
        {
            fn_Riposte(r.actor, 0);
        }
        else if (FightbehaviourJustPressed(r, 3))
        {
            fn_Riposte(r.actor, 1);
        }
        // Returns false even after a riposte, so the remaining steps of the frame still run.
        return false;
    }
    if (riposte < -1.0f)
    {
        Set(r.instance, mo_PresetTarget, kNoObject);
    }
    std::int32_t tried = 0;
    fn_TrySpecialMoveOnTarget(r.actor, &tried);
    return tried != 0;
}

// Step 17: timer 10 times an attack item of flag 2 by the weapon's stat.
void TimeAttackItem(FightbehaviourRun& r)
{
    // The test for a missing timer starts it once per item; without it the time would be reset on
    // each frame and never run out.
    if (FightbehaviourFlag(r, kItemTimed) && Missing(kAttackItemTimer))
    {
        std::int32_t stat = 0;
        fn_GetWeaponStatB(r.actor, &stat, Get(r.instance, mi_AttackWeaponSlot));
        const std::int32_t action = Action(r);
        // The weapon's stat multiplies the item's own duration: a stat of 2 and an item of 0.4 s
        // give 0.8 s.
        AI_Time_StartTimer(kAttackItemTimer,
                           static_cast<float>(stat) *
                               AI_Act_GetItemDuration(r.player, action, AI_Act_GetActionItem(r.player)));
    }
    if (!Missing(kAttackItemTimer) && AI_Time_GetTimerLeft(kAttackItemTimer) <= 0.0f)
    {
        // Stopped as soon as it has run out; left in place it would raise over again on the
        // following frames.
        AI_Time_StopTimer(kAttackItemTimer);
        r.over = true;
    }
    // An ended action also counts as over, even while timer 10 still runs.
    r.over = r.over || Ended(r);
}

// Step 18: a charged attack or the fight step; true when one answered.
bool Requests(const FightbehaviourRun& r)
{
    if (!r.r3)
    {
        return false;
    }
    // An id of 0 means nobody answered. The charged main attack, the charged second attack and the
    // fight step are asked in this order, and the first that fills in an id keeps the request.
    AI_Message request{};
    const std::int32_t weaponState = Get(r.instance, mi_WeaponState);
    const bool main = Get(r.instance, mb_HasMainWeapon) && Get(r.instance, mo_MainWeapon) != kNoObject;
    const bool second = Get(r.instance, mb_HasSecondWeapon) && Get(r.instance, mo_SecondWeapon) != kNoObject;
    // A charge already going on (weapon state 1006) is updated regardless of the item; a new one
    // needs the item to be over and the next-item bit. Either way the main weapon must be both
    // flagged and present.
    if ((weaponState == 1006 || (r.over && AI_Act_TestNextItemBits(r.player, 0x200))) && main)
    {
        fn_UpdateChargedAttack(r.actor, &request);
    }
    if (request.id == 0 && (weaponState == 1007 || (r.over && AI_Act_TestNextItemBits(r.player, 0x100))) && second)
    {
        fn_UpdateChargedSecondAttack(r.actor, &request);
    }
    if (request.id == 0)
    {
        // Only the size of the stick angle is passed, so left and right give the same value.
        fn_FightStep(r.actor, &request, Get(r.instance, mf_StickStrength), std::fabs(Get(r.instance, mf_StickAngle)));
    }
    if (request.id == 0)
    {
        return false;
    }
    // An i1 of 0 marks an answer that does not strike, so weapons and trails go off. Otherwise the
    // hit list is emptied, so that hits recorded for the previous blow do not carry over into the
    // new one.
    if (request.i1 == 0)
    {
        WeaponsAndTrailsOff(r);
    }
    else
    {
        fn_ClearWeaponHitList(r.actor);
        fn_PlayFigureAction(r.actor, 1, 0.5f);
    }
    // Without i2 the answer does not continue the combo, which starts over.
    if (request.i2 == 0)
    {
        fn_ResetCombo(r.actor);
    }
    return true;
}

// Step 20.1: a slippery wall met along the stick stops or slows the move and opens a free zone beside it.
void FightbehaviourWallContact(FightbehaviourRun& r, std::int32_t* allowed)
{
    if (!(Get(r.instance, mf_StickStrength) > kStickRest) ||
        AI_Col_FindReportByMaterial(r.player, kFightbehaviourWallReport, kSlipMaterial) == -1)
    {
        return;
    }
    MATH_Vector normal{};
    fn_vGetWallNormalAgainst(r.actor, &normal, r.stick, 0.866025f);
    // A zero normal means the wall was reported but does not stand against the stick.
    const bool contact = !IsZero(normal);
    const float zoneTime = Get(r.instance, mf_FightZoneTime);
    // Stopping the move and opening a zone wait until 0.1 s after the zone time; a zone time of 0
    // disables both.
    if (zoneTime > 0.0f && FightbehaviourElapsed(r, zoneTime, 0.1f))
    {
        if (contact)
        {
            *allowed = 0;
        }
        else
        {
            const MATH_Vector position = PositionOf(r.player);
            std::int32_t clear = 0;
            // Probes from 0.9 above the player's position along the stick, so the zone is
            // requested only where the way is clear.
            fn_IsLineClearToObject(r.actor, &clear, COL_Add(position, {0.0f, 0.0f, 0.9f}), r.stick, kNoObject, 0.125f);
            if (clear)
            {
                Enemies_FightManager::fn_FreeZone_Insert(FightbehaviourKeys()[kFreeZones], r.actor,
                                                         Get(r.instance, mo_Target), 2, 8, position, 1.375f,
                                                         COL_Mul(r.stick, 2.0f), 0.0f, 1.0f, 0.0f);
            }
        }
    }
    if (contact)
    {
        // How far the player has come along the stick from the wall reference point; negative when
        // pushed back behind it.
        const float along =
            COL_Dot(r.stick, COL_Sub(PositionOf(r.player), Get(r.instance, kFightbehaviourFightWallRef)));
        // Full speed from 0.05 on and never below a fifth: 0.02 gives 0.4, while 0.005 would give
        // 0.1 and is raised to 0.2. Move still zeroes the result if allowed became 0.
        r.move = COL_Mul(r.move, std::clamp(along / 0.05f, 0.2f, 1.0f));
    }
}

// Step 20.3: the hand-overs along the stick; true when one took the player.
bool HandOvers(const FightbehaviourRun& r)
{
    std::int32_t started = 0;
    if (!r.blocking)
    {
        // Climbing needs the stick almost fully pushed, so a light push beside a ledge does not
        // start it. Neither climbing nor the column is tried while blocking.
        if (Get(r.instance, mf_StickAmountCopy) > 0.99f)
        {
            fn_TryClimbOnto(r.actor, &started, 0x40103, r.stick);
            if (started)
            {
                return true;
            }
        }
        fn_TryCatchColumn(r.actor, &started, -1, r.stick);
        if (started)
        {
            fn_SheatheMainWeaponBySide(r.actor, 0);
            return true;
        }
    }
    // Push and pull, the interaction and walling all need button 5 marked as held. The order is a
    // priority, since the first one to start ends the search.
    if (!Get(r.instance, mb_Button5Held))
    {
        return false;
    }
    fn_TryStartPushPull(r.actor, &started, r.stick);
    if (started)
    {
        fn_SheatheMainWeaponBySide(r.actor, 0);
        return true;
    }
    fn_bTryInteract(r.actor, &started, r.stick);
    if (started)
    {
        return true;
    }
    fn_GotoWallingEntry(r.actor, &started, r.stick);
    if (started)
    {
        // Clears the turn target of the fight so that it does not carry over into walling.
        Set(r.instance, mv_TurnTarget, MATH_Vector{});
        return true;
    }
    return false;
}

// The block stance of the sub-state (1124 still, 1126 moving), the weapons off.
void EnterBlock(const FightbehaviourRun& r, std::int32_t subState, std::int32_t action)
{
    // Closes the button 5 hand-overs of HandOvers until the mark is set again, so the press that
    // began the block does not also start a push.
    Set(r.instance, mb_Button5Held, 0);
    WeaponsAndTrailsOff(r);
    fn_SetPlayerState(r.actor, subState);
    fn_PlayFigureIdle(r.actor, 7, 1, 2.0f);
    fn_SetAction(r.actor, action);
    fn_SetFootPlacementMode(r.actor, 1, 5.0f, 0.0f);
}

// Steps 19 and 20: the stance's move along the stick; true when a hand-over ended the run.
bool Move(FightbehaviourRun& r)
{
    std::int32_t level = 0;
    const float amount = Get(r.instance, mf_StickAmountCopy);
    fn_iGetMovementActionBasedOnJoy(r.actor, &level, amount);
    AI_Message deflected{};
    // A zero vector stands in for the direction, so any turning along the wall is dropped and only
    // the level in i1 is used.
    MATH_Vector none{};
    fn_DeflectMoveOnWall(r.actor, &deflected, level, amount, &none);
    std::int32_t allowed = deflected.i1;
    const bool freeMove = FightbehaviourFlag(r, kItemFreeMove) && r.blocking;
    // A held item keeps the player from moving until it is over, unless it allows free movement
    // and the player blocks.
    if (FightbehaviourFlag(r, kItemHeld) && !r.over && !freeMove)
    {
        return false;
    }
    FightbehaviourWallContact(r, &allowed);
    if (allowed == 0)
    {
        r.move = {};
    }
    else if (allowed == 1 && level == 2)
    {
        r.move = COL_Mul(r.move, 0.5f);
    }
    const bool pushed = Get(r.instance, mf_StickStrength) > kStickRest;
    // Tested on the stick, not on the move: a wall that zeroed the move can still be climbed,
    // pushed or used.
    if (pushed && HandOvers(r))
    {
        return true;
    }
    const std::int32_t subState = Get(r.instance, mi_SubState);
    if (pushed && !IsZero(r.move))
    {
        // The stance is entered only when the sub-state differs, since entering it on each frame
        // would keep restarting its action. The strafe blend below runs on each moving frame.
        if (!r.blocking && subState != 1125)
        {
            Set(r.instance, mv_FightMove, r.move);
            fn_ReturnToFightStance(r.actor, 1);
        }
        else if (r.blocking && subState != 1126)
        {
            EnterBlock(r, 1126, 529);
            Set(r.instance, mv_FightMove, MATH_Vector{});
        }
        fn_UpdateFightStrafeBlend(r.actor, r.move);
        return false;
    }
    // Sub-state 1000 is left alone here; bhv_Fight moves it to the still stance 1123 once its
    // action has ended.
    if (!r.blocking && subState != 1123 && subState != 1000)
    {
        fn_ReturnToFightStance(r.actor, 0);
    }
    else if (r.blocking && subState != 1124)
    {
        EnterBlock(r, 1124, 523);
    }
    return false;
}

// The pair 525 and 526 belongs to the open stance, 530 and 531 to the block; Face starts them and
// ends them again.
bool IsTurningAction(std::int32_t action)
{
    return action == 525 || action == 526 || action == 530 || action == 531;
}

// Steps 23 to 25: the turn toward the focus (or along the stick without one), with the turning actions.
void Face(const FightbehaviourRun& r)
{
    AI_Instance* instance = r.instance;
    Set(instance, mv_TurnTarget, MATH_Vector{});
    const ObjRef target = Get(instance, mo_Target);
    const MATH_Vector position = PositionOf(r.player);
    const MATH_Vector sight = SightOf(r.player);
    ObjRef focus = Get(instance, kFightbehaviourCloseThrowTarget);
    // The focus is the first one present of the close throw target, the fight target and the
    // carried object; only without these is a nearby object searched for, with a range of 4.
    focus = focus != kNoObject ? focus : target;
    focus = focus != kNoObject ? focus : Get(instance, mo_CarryObject);
    if (focus == kNoObject)
    {
        fn_FindIOType19(r.actor, &focus, position, 4.0f);
    }
    const std::int32_t subState = Get(instance, mi_SubState);
    std::int32_t canGrab = 0;
    fn_CanGrabTarget(r.actor, &canGrab);
    // The four stance sub-states set the mark. Outside them it is cleared only if the target
    // cannot be grabbed; otherwise it keeps its value.
    if (subState >= 1123 && subState <= 1126)
    {
        Set(instance, mb_InFight, 1);
    }
    else if (!canGrab)
    {
        Set(instance, mb_InFight, 0);
    }

    const float frameTime = AI_Time_GetFrameTime();
    const bool noTurn = FightbehaviourFlag(r, kItemNoTurn);
    MATH_Vector turn{};
    // t1 is the share of the remaining angle turned in this frame, t2 the least angle in radians;
    // both scale with the frame time to keep the turn independent of the frame rate.
    float t1 = 2.0f * frameTime;
    float t2 = 2.0f * frameTime;
    OBJ_GameObject* focusObject = ObjectOf(focus);
    // Turning by the stick applies without a focus, or when the focus is the plain target and the
    // player is not marked as in the fight. An item that forbids turning ends up here too and gets
    // no turn.
    if (!focusObject || noTurn || (!Get(instance, mb_InFight) && focus == target))
    {
        if (!noTurn && Get(instance, mf_StickAmountCopy) > kStickRest)
        {
            const MATH_Vector turned = TurnedAboutZ(sight, Get(instance, mf_StickAngleAlt));
            switch (subState)
            {
            // The body is turned so that the attack, not the face, goes along the stick: 1105
            // turns its back to it, 1103 and 1104 stand a quarter turn to either side, and 1113
            // and 1118 face it. Other sub-states do not turn.
            case 1105:
                turn = COL_Mul(turned, -1.0f);
                break;
            case 1103:
                turn = TurnedAboutZ(turned, kPi / 2.0f);
                break;
            case 1104:
                turn = TurnedAboutZ(turned, -kPi / 2.0f);
                break;
            case 1113:
            case 1118:
                turn = turned;
                break;
            default:
                break;
            }
        }
    }
    else
    {
        float reach = 0.0f;
        fn_GetTargetReachOf(r.actor, &reach, focus);
        if (r.distance < reach)
        {
            const MATH_Vector toward = FightbehaviourFlag(r, kItemFaceAway)
                                           ? COL_Sub(position, PositionOf(focusObject))
                                           : COL_Sub(PositionOf(focusObject), position);
            turn = {toward.x, toward.y, 0.0f};
            AI_Vec_NormalizeXY(&turn);
            // With the focus straight above or below there is no horizontal direction, so the
            // current sight is used.
            turn = IsZero(turn) ? sight : turn;
            if (subState == 1103 || subState == 1104)
            {
                // Turns the whole way in one frame: the full share makes the candidate equal to
                // the goal, and no angle between two vectors reaches 2 pi, so the code below takes
                // the goal itself.
                t1 = 1.0f;
                t2 = 2.0f * kPi;
            }
            else
            {
                t1 = 10.0f * frameTime;
                t2 = 4.0f * frameTime;
                // These two sub-states travel while they turn, so the speed keeps its size and is
                // bent toward the focus.
                if (subState == 1116 || subState == 1117)
                {
                    MATH_Vector speed{};
                    AI_Dyn_GetSpeed(r.player, &speed);
                    fn_SetSpeed(r.actor, COL_Mul(turn, COL_Length(speed)));
                }
            }
        }
    }
    Set(instance, mv_TurnTarget, turn);

    const std::int32_t action = Action(r);
    if (IsTurningAction(action))
    {
        t1 *= 2.0f;
        t2 *= 2.0f;
        // About 2 degrees; a zero turn counts as settled because there is nothing left to turn to.
        const bool settled = IsZero(turn) || std::fabs(AI_Vec_SignedAngle(&sight, &turn, &MATH_ZAxis)) < 0.034907f;
        // An item that forbids turning must play to its end; otherwise the turning action gives
        // way to the idle as soon as the player has settled or the action has ended.
        if (!(noTurn && !Ended(r)) && (settled || Ended(r)))
        {
            fn_SetAction(r.actor, r.blocking ? 523 : 522);
        }
    }

    MATH_Vector facing = sight;
    if (!IsZero(turn))
    {
        MATH_Vector candidate{};
        // Eased turn with a least step. With t1 = 0.2 and t2 = 0.08, an angle of 1 gives a
        // candidate at 0.2, which is taken. An angle of 0.3 gives only 0.06, so the sight is
        // rotated by 0.08. An angle of 0.05 is below the step and the goal is taken directly,
        // without overshooting.
        AI_Vec_Slerp(&sight, &turn, std::min(t1, 1.0f), &candidate);
        const float whole = AI_Vec_Angle(&sight, &turn);
        if (t2 <= 0.0f || AI_Vec_Angle(&sight, &candidate) >= t2)
        {
            facing = candidate;
        }
        else if (whole > t2)
        {
            MATH_Vector axis = MATH_ZAxis;
            AI_Vec_RotateAroundAxis(&sight, &axis, AI_Vec_SignedAngle(&sight, &turn, &MATH_ZAxis) > 0.0f ? t2 : -t2,
                                    &facing);
        }
        else
        {
            facing = turn;
        }
        const float angle = AI_Vec_SignedAngle(&sight, &turn, &MATH_ZAxis);
        // Above 30 degrees the feet need a turning action; above 2 degrees already if the focus is
        // the target and it cannot be grabbed.
        if (std::fabs(angle) > 0.523599f || (std::fabs(angle) > 0.034907f && !canGrab && focus == target))
        {
            const std::int32_t now = Action(r);
            // Starts only out of the idles 522 and 523 and at most once per 0.3 s, so small
            // changes of the angle do not make it flicker.
            if ((now == 522 || now == 523) && !(AI_Time_GetTimerLeft(kTurnTimer) > 0.0f))
            {
                AI_Time_StartTimer(kTurnTimer, 0.3f);
                const bool left = angle < 0.0f;
                fn_SetAction(r.actor, r.blocking ? (left ? 530 : 531) : (left ? 525 : 526));
            }
            if (noTurn)
            {
                facing = sight;
            }
        }
    }
    // fn_LeaveFightToMovement later measures its turn from this facing, so it must match the sight
    // set below.
    Set(instance, mv_TurnStart, facing);
    AI_Obj_SetSightAndUp(r.player, facing, MATH_ZAxis);
}

// Step 28: out of the fight once nothing holds the player in it.
bool MayLeave(const FightbehaviourRun& r)
{
    bool leave = false;
    // Without a weapon drawn for 0.5 s the player has one more second before leaving. While that
    // second runs, the early return also holds back the other reasons.
    if (!r.r5)
    {
        if (Missing(kNoWeaponTimer))
        {
            AI_Time_StartTimer(kNoWeaponTimer, 1.0f);
        }
        if (AI_Time_GetTimerLeft(kNoWeaponTimer) > 0.0f)
        {
            return false;
        }
        leave = true;
    }
    // A linked object ends the fight without any waiting.
    leave = leave || Get(r.instance, mb_ObjectLinked) != 0;
    if (Get(r.instance, mo_Target) == kNoObject && !FightbehaviourFlag(r, kItemKeepTarget))
    {
        // A tenth of a second bridges a short gap between two targets. fn_LeaveFightToMovement
        // stops this timer, so the next fight starts it afresh.
        if (Missing(kLeaveTimer))
        {
            AI_Time_StartTimer(kLeaveTimer, 0.1f);
        }
        leave = leave || AI_Time_GetTimerLeft(kLeaveTimer) <= 0.0f;
    }
    return leave;
}
} // namespace

int bhv_Fight()
{
    FightbehaviourRun r;
    if (!r.instance || !r.player)
    {
        return kGoOn;
    }
    AI_Instance* instance = r.instance;
    ListenToOwnEvents(r.player, FightbehaviourKeys().Function(kFightbehaviourEnterHook),
                      FightbehaviourKeys().Function(kFightbehaviourLeaveHook));
    r.pad = Get(instance, mi_PadIndex);
    const float drawTime = Get(instance, mf_MainWeaponDrawTime);
    // A draw time of 0 keeps both gates shut. At 0.4 s after the draw r3 is open and r5 is not:
    // the player can attack but not block yet.
    r.r3 = drawTime > 0.0f && FightbehaviourElapsed(r, drawTime, 0.3f);
    r.r5 = drawTime > 0.0f && FightbehaviourElapsed(r, drawTime, 0.5f);

    AI_Message stick{};
    fn_GetStickMoveRequest(r.actor, &stick);
    r.move = stick.vec1;
    r.stick = stick.vec2;
    // Done before the first step that can end the pass, so readers get this frame's state even
    // when the fight stops here.
    Communicate(r);

    std::int32_t acted = 0;
    fn_ApplyDeferredKnockDown(r.actor, &acted);
    if (acted)
    {
        return StopTrack();
    }
    const std::int32_t subState = Get(instance, mi_SubState);
    // A weapon can be picked up in the middle of an evade or attack; the offer is read only after
    // the search reported a find.
    if (subState >= 1103 && subState <= 1107 && FightbehaviourJustPressed(r, 1))
    {
        std::int32_t found = 0;
        fn_FindPickUpObject(r.actor, &found);
        if (found)
        {
            fn_SetSecondWeapon(r.actor, Get(instance, kFightbehaviourWeaponOffer), 0);
        }
    }
    if (Get(instance, kFightbehaviourTimedIndex) > 0)
    {
        if (Missing(kTimedIndexTimer))
        {
            AI_Time_StartTimer(kTimedIndexTimer, 0.5f);
        }
        if (AI_Time_GetTimerLeft(kTimedIndexTimer) <= 0.0f)
        {
            // At -1 the outer test no longer holds, so this runs once per index set.
            Set(instance, kFightbehaviourTimedIndex, -1);
        }
    }
    Remarks(r);
    if (subState == 1000 && r.r3)
    {
        fn_UpdateThrowCharge(r.actor, &acted);
        // The lock struggle is asked only if the throw charge did not answer; either one uses up
        // the frame.
        if (!acted)
        {
            fn_UpdateLockStruggle(r.actor, &acted);
        }
        if (acted)
        {
            return kGoOn;
        }
    }
    AI_Dyn_SetAuxVector2(r.player, &kFightbehaviourDown);
    if (FightbehaviourElapsed(r, Get(instance, mf_SparkActionTime), 0.3f))
    {
        fn_SlipOffObject(r.actor, &acted, 0);
        if (acted)
        {
            return StopTrack();
        }
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(r.player, &speed);
    // Only the horizontal speed counts, so falling does not change the movement level.
    Set(instance, mi_Movement, std::hypot(speed.x, speed.y) > 1.0f ? 2 : 1);
    fn_TryWallAction(r.actor, &acted, 0, r.stick, 0);
    if (acted)
    {
        return StopTrack();
    }

    // Half a second after its time stamp the carried object is forgotten, and Face no longer uses
    // it as a focus.
    if (Get(instance, mo_CarryObject) != kNoObject && FightbehaviourElapsed(r, Get(instance, mf_CarryObjectTime), 0.5f))
    {
        Set(instance, mo_CarryObject, kNoObject);
    }
    if (!FightbehaviourFlag(r, kItemKeepTarget))
    {
        std::int32_t kept = 0;
        fn_UpdateTargetLock(r.actor, &kept);
    }
    fn_GetTargetReach(r.actor, &r.distance);
    // Replaces the reach from the line above with the real distance as long as the target object
    // still exists.
    if (OBJ_GameObject* target = ObjectOf(Get(instance, mo_Target)))
    {
        r.distance = COL_Length(COL_Sub(PositionOf(target), PositionOf(r.player)));
    }

    if (Get(instance, mi_SubState) == 1105 && JumpingAttack(r))
    {
        return StopTrack();
    }
    if (Get(instance, mi_SubState) == 1107 && r.r3 && EvadeAttack(r))
    {
        return kGoOn;
    }
    if (Block(r))
    {
        return StopTrack();
    }
    TimeAttackItem(r);
    if (Requests(r))
    {
        return kGoOn;
    }
    if (Move(r))
    {
        return StopTrack();
    }
    if (Get(instance, mi_SubState) == 1000 && Ended(r))
    {
        fn_SetPlayerState(r.actor, 1123);
        fn_SetAction(r.actor, 522);
    }
    if (Get(instance, mi_SubState) == 1123)
    {
        // Falls by 3 per second within 5 to 15, so from 15 it takes about 3.3 s to reach 5, and
        // the stance's animation calms down with it.
        const float value = std::clamp(Get(instance, mf_FightEntryValue) - 3.0f * AI_Time_GetFrameTime(), 5.0f, 15.0f);
        Set(instance, mf_FightEntryValue, value);
        fn_SetAnimFrequency(r.actor, 0, value);
    }
    Face(r);
    // Checked after Face so that the turn is still finished; the player stays in the fight.
    if (Get(instance, mb_FightStopAfterTurn))
    {
        return kGoOn;
    }
    const std::int32_t now = Get(instance, mi_SubState);
    // Leaving is considered only from the open stance, still or moving, and not out of a block or
    // a flagged item that would be cut off.
    if (r.blocking || (now != 1123 && now != 1125) || FightbehaviourFlag(r, kItemHeld | kItemTimed | kItemFrozen))
    {
        return kGoOn;
    }
    if (!MayLeave(r))
    {
        return kGoOn;
    }
    if (Fighters(r) == 0 && Get(instance, mi_FightEntryClear))
    {
        fn_PlayRateLimitedSound(r.actor, 1);
    }
    fn_LeaveFightToMovement(r.actor);
    return StopTrack();
}

} // namespace scripts::Talvan
