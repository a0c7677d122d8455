/*
 * Runs a boss fight as a set of behaviours, each working on the current object and instance. Setup
 * fills the instance and Start sends the boss into dormancy; later it walks to its post, fights,
 * charges through the arena or is knocked back, and at the end is released and sunk. Sensing
 * stores the position, time, frame time and item flags that the fight behaviours read, so it has
 * to run in the same frames as they do. mi_PhaseChange and mi_ChargesLeft carry the phase from one
 * behaviour to the next: Fight and KnockBack hand over to fn_PhaseChange on them, and Charges
 * counts them down before it returns the boss to its post.
 */
#include "scripts/enemies/horde/horde_boss.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/horde/horde_boss_shared.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_targettests.h"

#include <algorithm>
#include <cmath>

namespace scripts::Horde_Boss
{
namespace
{
constexpr std::int32_t kEffectBoneChannel = 99;
constexpr std::int32_t kHeadChannel = 30;
constexpr std::int32_t kSegmentStartChannel = 50;
constexpr std::int32_t kSegmentEndChannel = 41;
// Paired by index with kPartEntries below. The last part has the same channel as the head, and its
// entry is -1.
constexpr std::int32_t kPartChannels[kWeapons] = {8, 7, 4, 1, 30};
constexpr std::int32_t kPartEntries[kWeapons] = {13, 12, 11, 10, -1};
// One row per tuning value, one column per phase.
constexpr float kTuningTable[kTuningRows][kPhases] = {
    {1.0f, 1.0f, 0.0f}, {0.0f, 15.0f, 7.0f},   {8.0f, 0.0f, 5.0f},   {8.0f, 5.0f, 0.0f},
    {6.0f, 4.0f, 2.0f}, {15.0f, 15.0f, 16.0f}, {14.0f, 13.0f, 7.0f},
};
constexpr float kSink = 300.0f;
constexpr std::int32_t kActiveEntry = 70;
constexpr float kPostWalkSpeed = 25.0f;
// These distances are squared, to compare with COL_LengthSq without a root: 9 is 3 units, 64 is 8
// and 400 is 20.
constexpr float kArriveDistanceSq = 9.0f;
constexpr float kBeyondPostDistanceSq = 64.0f;
constexpr float kChargeTurnDistanceSq = 400.0f;
constexpr float kChargeAnimSpeed = 15.0f;
} // namespace

// Must run once per instance, since it scales the stored maximum of hit points in place and a
// second run would scale it again.
int bhv_Setup()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(me);
    AI_Dyn_SetHighFlag(me);
    AI_Dyn_SetFlags(me, 0x1C0000, 0);
    AI_Obj_ChangeExtendedBits(me, 0, 0x4000);
    AI_Col_ChangeZoneMaskB(me, 4096, 0);
    AI_Inst_SetStateByte(me, 48);
    Set(self, mo_EffectBone, RefOf(AI_Ani_GetChannelObject(me, kEffectBoneChannel)));
    Set(self, mo_Head, RefOf(AI_Ani_GetChannelObject(me, kHeadChannel)));
    Set(self, mo_SegmentStart, RefOf(AI_Ani_GetChannelObject(me, kSegmentStartChannel)));
    Set(self, mo_SegmentEnd, RefOf(AI_Ani_GetChannelObject(me, kSegmentEndChannel)));
    for (std::uint32_t row = 0; row < kTuningRows; ++row)
    {
        for (std::uint32_t phase = 0; phase < kPhases; ++phase)
        {
            // The flat array holds the phases one after another: row 1 of phase 2, which is 7,
            // goes to index 1 + 2 * kTuningRows. Readers have to use the same order.
            SetAt(self, maf_Tuning, row + kTuningRows * phase, kTuningTable[row][phase]);
        }
    }
    for (std::uint32_t i = 0; i < kWeapons; ++i)
    {
        SetAt(self, mao_Part, i, RefOf(AI_Ani_GetChannelObject(me, kPartChannels[i])));
        SetAt(self, mai_PartEffect, i, kPartEntries[i]);
    }
    if (OBJ_GameObject* arena = Keys().Object(kArena))
    {
        MATH_Vector post{};
        AI_Obj_GetPosition(arena, &post);
        Set(self, mv_Post, post);
    }
    std::int32_t level = 0;
    Global::fni_GetDifficulty(Keys()[kDifficultyObject], &level);
    // Scaled before the current hit points are filled from the maximum: 1000 with a factor of 1.5
    // gives 1500 for both. Without a factor for the level the maximum stays as set.
    if (const auto factor = common::DifficultyFactor(level))
    {
        const float scaled = static_cast<float>(Get(self, mi_HitPointsMax)) * *factor;
        Set(self, mi_HitPointsMax, static_cast<std::int32_t>(std::lround(scaled)));
    }
    Set(self, mf_HitPoints, static_cast<float>(Get(self, mi_HitPointsMax)));
    AI_Obj_SetTimeFactor(me, 1.0f);
    ActivateEntry(self, kActiveEntry);
    return kGoOn;
}

int bhv_Start()
{
    const ObjRef boss = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    fn_HeadModifiers(boss, 0);
    fn_Trail_StopAll(boss);
    Set(self, mo_Target, kMainActor);
    SwitchTrack2(kDormantWaitFunction);
    return kGoOn;
}

// Chooses the dormant function before it disables updates and deactivates the boss, so the track
// is already on it when the boss stops.
int bhv_DormantWait()
{
    OBJ_GameObject* me = AI_CurObject;
    SwitchTrack2(kDormantFunction);
    AI_Obj_SetUpdateDisabled(me, 1);
    AI_Obj_SetDeactivated(me, 1);
    return kGoOn;
}

// Runs the message loop only while the object has the removed flag. Sensing runs the same loop
// without that condition.
int bhv_DormantMessages()
{
    OBJ_GameObject* me = AI_CurObject;
    if ((static_cast<std::uint32_t>(AI_Obj_GetControlFlags(me)) & OBJ_SF_REMOVED) != 0)
    {
        fn_Msg_Loop(RefOf(me));
    }
    return kGoOn;
}

// Takes the frame's snapshot, then handles messages, the sweep and the regrowth. The snapshot
// comes first because the other behaviours work from these stored values instead of asking the
// engine again.
int bhv_Sensing()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef boss = RefOf(me);
    MATH_Vector v{};
    AI_Obj_GetPosition(me, &v);
    Set(self, mv_Position, v);
    AI_Obj_GetSight(me, &v);
    Set(self, mv_Sight, v);
    AI_Obj_GetWorldAxisX(me, &v);
    Set(self, mv_AxisX, v);
    Set(self, mf_Now, AI_Time_GetCurrent());
    const float dt = AI_Time_GetFrameTime();
    Set(self, mf_FrameTime, dt);
    // Leaning counts from half a unit to either side: -0.6 gives 1 and 0.4 gives 0.
    Set(self, mi_Leaning, std::fabs(Get(self, mf_Lean)) >= 0.5f ? 1 : 0);
    // The flags are read anew while an action plays, or while the flags stored before say that the
    // item steers. Otherwise they keep their last value and the lean jumps to its target.
    if (AI_Act_IsActionEnded(me) == 0 || ItemFlag(self, kItemSteers))
    {
        Set(self, mi_ItemFlags, AI_Act_GetItemFlags(me));
    }
    else
    {
        Set(self, mf_Lean, Get(self, mf_LeanTarget));
    }
    std::int32_t special = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &special);
    if (special != 0)
    {
        // Added after the flags were read, because that read replaces the whole word and would
        // drop the bit.
        Set(self, mi_ItemFlags, Get(self, mi_ItemFlags) | kItemSpecialMode);
    }
    fn_Msg_Loop(boss);
    // A negative sweep weapon means that no sweep is running. Special mode suspends the test
    // without ending the sweep.
    if (Get(self, mi_SweepWeapon) >= 0 && !ItemFlag(self, kItemSpecialMode))
    {
        fn_Sweep_Test(boss);
    }
    // Hit points are read after the message loop, so a change made there counts. Only a living
    // boss regrows, up to its maximum; without the test, one at 0 would come back to life.
    if (const float hp = Get(self, mf_HitPoints); hp > 0.0f)
    {
        Set(self, mf_HitPoints, std::min(hp + dt * kHitPointsRegrowth, static_cast<float>(Get(self, mi_HitPointsMax))));
    }
    return kGoOn;
}

// Counts how long the target has been out of reach. One frame within reach sets the time back to
// 0, so only an unbroken stretch adds up.
int bhv_OutOfReach()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef boss = RefOf(me);
    fn_Body_Place(boss);
    std::int32_t high = 0;
    fni_ActorComm_Ask(boss, &high, Get(self, mo_Target), 1, 0x10000000, 0);
    // More than one unit under the post: with the post at 10, a target at 8.5 counts (9.5 < 10)
    // and one at 9.2 doesn't.
    const bool below = PositionOf(Get(self, mo_Target)).z + 1.0f < Get(self, mv_Post).z;
    Set(self, mf_OutOfReach, below || high == 1 ? Get(self, mf_OutOfReach) + AI_Time_GetFrameTime() : 0.0f);
    return kGoOn;
}

// Takes the dead boss out of the arena: 300 units down, updates off and geometry flags cleared,
// before it is destroyed.
int bhv_Sink()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    MATH_Vector at{};
    AI_Obj_GetPosition(me, &at);
    at.z -= kSink;
    AI_Obj_SetPosition(me, at);
    AI_Obj_SetUpdateDisabled(me, 1);
    AI_Col_ChangeGeometryFlags(me, 0, kAllGeometryBits);
    // The body is an object of its own, so clearing the boss's flags doesn't clear these.
    AI_Col_ChangeGeometryFlags(ObjectOf(Get(self, mo_Body)), 0, kAllGeometryBits);
    // A placed boss's destroy only deactivates it, and its release comes with the level's end: the dead
    // boss leaves the managers and slot 1 now.
    LeaveOnce(self);
    return AI_Obj_Destroy(me);
}

// Walks to mv_Destination, plays the arrival and then starts the fight. While an action plays, the
// boss is either driven by code, facing its target, or moved by the animation at walking speed.
int bhv_GoToPost()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef boss = RefOf(me);
    if ((Get(self, mi_PostFlags) & 1) != 0)
    {
        fn_KeepOnGrid(boss, 1);
    }
    fn_Target_Sense(boss);
    if (AI_Act_IsActionEnded(me) == 0)
    {
        if (ItemFlag(self, kItemDriven))
        {
            fn_DriveToward(boss, Get(self, mv_Destination));
            fn_TurnToward(boss, COL_Sub(Get(self, mv_TargetPos), Get(self, mv_Position)));
        }
        else
        {
            AI_Ani_SetSpeed(me, 0, kPostWalkSpeed);
        }
        return kGoOn;
    }
    // Tested before the distance: the boss is still close to its destination when the arrival
    // ends, so the choice below would play the arrival again and never reach the fight.
    if (AI_Act_GetAction(me) == kActionArrive)
    {
        Set(self, mf_Lean, 0.0f);
        Set(self, mf_LeanTarget, 0.0f);
        Set(self, mv_LastGoodPos, MATH_Vector{});
        SwitchTrack2(kFightFunction);
        return kGoOn;
    }
    const float left = COL_LengthSq(COL_Sub(Get(self, mv_Destination), Get(self, mv_Position)));
    // At 2 units the square is 4, below 9, and the boss arrives; at 5 units it is 25 and it walks
    // on.
    AI_Act_SetAction(me, left < kArriveDistanceSq ? kActionArrive : kActionWalk);
    return kGoOn;
}

// Until mf_EngageTime the boss moves between points beyond its post with a limited set of attacks;
// after that it steers for the target with the attacks of its tuning.
int bhv_Fight()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef boss = RefOf(me);
    KeyCache<kBossKeys>& keys = Keys();
    const ObjRef body = Get(self, mo_Body);
    Enemies_FightManager::fn_Actor_SetModeBits(keys[kFightManager], body, 0x200000);
    Enemies_FightManager::fn_Actor_SetParamB(keys[kFightManager], body, Get(self, mo_Target));
    fn_KeepOnGrid(boss, 1);
    // A pending phase change comes before any steering or attack.
    if (Get(self, mi_PhaseChange) != 0)
    {
        fn_PhaseChange(boss);
        return kGoOn;
    }
    fn_Target_Sense(boss);
    const std::int32_t kinds = static_cast<std::int32_t>(std::lround(Tuning(self, kRowKinds)));
    if (Get(self, mf_Now) < Get(self, mf_EngageTime))
    {
        // Within 8 units of the point a new one is taken, so the boss doesn't stop on reaching it.
        if (COL_LengthSq(COL_Sub(Get(self, mv_Position), Get(self, mv_Destination))) < kBeyondPostDistanceSq)
        {
            MATH_Vector beyond{};
            fnv_BeyondPost(boss, &beyond);
            Set(self, mv_Destination, beyond);
        }
        MATH_Vector destination = Get(self, mv_Destination);
        fn_Steer(boss, &destination, 0);
        Set(self, mv_Destination, destination);
        // 18 is bits 16 and 2, and bit 8 is added only if the tuning has it: kinds 15 gives 26,
        // kinds 7 gives 18.
        fn_Attack_Choose(boss, (kinds & 8) + 18);
    }
    else
    {
        MATH_Vector target = Get(self, mv_TargetPos);
        fn_Steer(boss, &target, static_cast<std::int32_t>(std::lround(Tuning(self, kRowFastApproach))));
        // fn_Steer works on a local copy through a pointer, so whatever it changes has to be
        // written back.
        Set(self, mv_TargetPos, target);
        fn_Attack_Choose(boss, kinds);
    }
    if (AI_Act_IsActionEnded(me) != 0)
    {
        AI_Act_SetAction(me, kActionFight);
    }
    return kGoOn;
}

// Alternates between moving to a starting point beside the target and charging across the arena,
// until no charges are left.
int bhv_Charges()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef boss = RefOf(me);
    fn_KeepOnGrid(boss, 32);
    fn_Target_Sense(boss);
    const float dt = Get(self, mf_FrameTime);
    const MATH_Vector target = Get(self, mv_TargetPos);
    const MATH_Vector position = Get(self, mv_Position);
    if (AI_Act_GetAction(me) == kActionCharge)
    {
        std::int32_t can = 0;
        fni_ActorComm_Ask(boss, &can, Get(self, mo_Target), 0x200, 0x1000000, 0);
        // mv_Destination still holds the point the charge began from. The product is positive
        // until the boss passes the target: from 0 with the target at 20, position 10 gives 20 *
        // 10 and it keeps turning, while position 25 gives 20 * -5 and it runs on straight.
        if (can == 1 && COL_Dot(COL_Sub(target, Get(self, mv_Destination)), COL_Sub(target, position)) > 0.0f)
        {
            fn_TurnToward(boss, COL_Sub(target, position));
        }
        // Closes part of the gap each frame: at 0.02 s it is 6 percent, so the speed builds up
        // instead of jumping.
        Set(self, mf_AnimSpeed,
            AI_Math_Lerp(Get(self, mf_AnimSpeed), Get(self, mf_ChargeSpeed) * kChargeAnimSpeed, dt * 3.0f));
    }
    else
    {
        OBJ_GameObject* arena = Keys().Object(kArena);
        MATH_Vector arenaX{};
        MATH_Vector arenaSight{};
        AI_Obj_GetWorldAxisX(arena, &arenaX);
        AI_Obj_GetSight(arena, &arenaSight);
        // The starting point lies 20 along the arena's x axis from the target, which is why the
        // boss faces along -x below: that looks back at the target.
        const MATH_Vector aim = COL_Add(target, COL_Mul(arenaX, 20.0f));
        const MATH_Vector a = COL_Add(aim, COL_Mul(arenaSight, 40.0f));
        const MATH_Vector b = COL_Sub(aim, COL_Mul(arenaSight, 40.0f));
        const MATH_Vector ab = COL_Sub(b, a);
        const float lengthSq = COL_LengthSq(ab);
        // The nearest point to aim on the line from a to b, as a share of its length. The ends lie
        // equally far on both sides of aim, so the share is 0.5: with a unit axis, 3200 / 6400.
        // The length test avoids dividing by zero.
        const float t = lengthSq > 0.0f ? std::clamp(COL_Dot(COL_Sub(aim, a), ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
        MATH_Vector destination = COL_Add(a, COL_Mul(ab, t));
        destination.z += 2.0f;
        Set(self, mv_Destination, destination);
        fn_DriveToward(boss, destination);
        fn_TurnToward(boss, COL_Mul(arenaX, -1.0f));
        if (AI_Act_IsActionEnded(me) != 0 && COL_LengthSq(COL_Sub(destination, position)) < kChargeTurnDistanceSq &&
            Get(self, mf_Now) > Get(self, mf_TurnTime))
        {
            // An absolute time of 2 s, as the fight has always kept it: later turns depend on the distance.
            Set(self, mf_TurnTime, 2.0f);
            // Half a turn reverses the arena's x axis, so the next starting point is on the other
            // side of the target.
            AI_Obj_RotateGlobalZ(arena, kPi);
            // Counted when a charge starts, not when it ends: with 2 left, the first charge ends
            // at 1 and the boss walks to another start, and the second ends at 0 and the phase is
            // over.
            Set(self, mi_ChargesLeft, Get(self, mi_ChargesLeft) - 1);
            fn_Attack_Start(boss, kActionCharge);
        }
        else
        {
            Set(self, mf_AnimSpeed, AI_Math_Lerp(Get(self, mf_AnimSpeed), kChargeAnimSpeed, dt * 3.0f));
        }
    }
    if (AI_Act_IsActionEnded(me) != 0)
    {
        if (Get(self, mi_ChargesLeft) >= 1)
        {
            AI_Act_SetAction(me, kActionWalk);
        }
        else
        {
            // Cleared before the boss goes to its post, or Fight would hand over to fn_PhaseChange
            // again on arrival.
            Set(self, mi_PhaseChange, 0);
            fn_Camera_Event(boss, kCameraChargesEnd);
            fn_GoToPost(boss);
        }
    }
    AI_Ani_SetSpeed(me, 0, Get(self, mf_AnimSpeed));
    return kGoOn;
}

// Slides the boss to mv_Destination while the action plays, then decides what follows.
int bhv_KnockBack()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef boss = RefOf(me);
    if (AI_Act_IsActionEnded(me) == 0)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(me, &at);
        // A share of the remaining way, so the slide slows down as it nears the end: at 0.05 s a
        // frame covers 10 percent of what is left.
        const float t = Get(self, mf_FrameTime) * 2.0f;
        AI_Obj_SetPosition(me, COL_Add(at, COL_Mul(COL_Sub(Get(self, mv_Destination), at), t)));
        fn_TurnToward(boss, COL_Sub(Get(self, mv_TargetPos), at));
        return kGoOn;
    }
    // Death is decided first, so a boss without hit points starts no new phase. Charges still left
    // lead back to the phase change and not to the post.
    if (Get(self, mf_HitPoints) <= 0.0f)
    {
        fn_Die(boss);
    }
    else if (Get(self, mi_PhaseChange) != 0 || Get(self, mi_ChargesLeft) > 0)
    {
        fn_PhaseChange(boss);
    }
    else
    {
        fn_GoToPost(boss);
    }
    return kGoOn;
}

// Ends the fight for the others involved: the camera gets the death event, the target's saved word
// is set to 0, and the boss leaves through LeaveOnce, which bhv_Sink calls too.
int bhv_Release()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef boss = RefOf(AI_CurObject);
    fn_Camera_Event(boss, kCameraDeath);
    Talvan::fn_SetSavedWord(Get(self, mo_Target), 0);
    LeaveOnce(self);
    return kGoOn;
}

} // namespace scripts::Horde_Boss
