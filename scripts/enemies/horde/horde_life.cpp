// The Horde actor's life: its set-up, start and removal, the two per-frame updates, the rewind watcher,
// the head look-at and the empty behaviour; the behaviour switch and the joining of the coordination
// managers.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_actionmodes.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_navigation_horde_model.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/enemies/horde/horde_hits.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_slowmotion.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_turn.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/enemies/horde/horde_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kSetUpStateByte = 48;
constexpr std::uint32_t kSetUpDynamicsFlags = 0x40000004;
constexpr std::int32_t kExtendedBitCleared = 0x4000;
constexpr std::int32_t kZoneMaskBCleared = 32;
constexpr std::uint32_t kDynamicsFlagEachFrame = 0x800000;
constexpr std::uint32_t kDynamicsFlagSecondFrame = 0x20000000;
constexpr std::int32_t kLifeGroundContact = 64;
constexpr std::int32_t kItemFlagSuspends = 128;
constexpr std::int32_t kItemFlagTurn = 1;
constexpr std::int32_t kPelvisEntryUpdate = 40;
// On a switch the fight manager is told at most one of these three values, picked in
// fn_Behaviour_OnSwitch; the cinematic and down behaviours send none.
constexpr std::int32_t kModeBitsFight = 0x200000;
constexpr std::int32_t kModeBitsIdleTarget = 0x100000;
constexpr std::int32_t kModeBitsFree = 0x80000;
constexpr float kFallGuardHeight = 100.0f;
constexpr std::int32_t kFallDeathAction = 124;

using common::FunctionIn;

bool InStates(std::int32_t state, std::int32_t first, std::int32_t last)
{
    return state >= first && state <= last;
}

// One action sequence of the set-up: its state, its steps, and the windows given as (window, step, action
// or -1, opens at, closes at); a window's closing ratio of -1 leaves the data's.
struct Window
{
    std::int32_t window;
    std::int32_t step;
    std::int32_t action;
    float opens;
    float closes;
};
struct SequenceRow
{
    std::int32_t state;
    std::int32_t actions[kSequenceSteps];
    // The list is a view: its elements live as long as the row they were written in, so a copy of
    // a row must not outlive the table.
    std::initializer_list<Window> windows;
};

// Writes over parts of the sequence tables: each row sets a state, its actions up to 23 and its
// windows. The arrays are flat, so SeqStep and SeqWindow turn (step, sequence) and (window, step,
// sequence) into one index.
void FillSequences(AI_Instance* self)
{
    constexpr float kKeep = -1.0f;
    // The row for state 301 writes 40, 41, 0, 42 and 23 to steps 0 to 4 and leaves steps 5 and 6;
    // the 0 does not end it. Window 0 of step 1 gets action 42, the sequence's own step 3, with
    // the ratios 0 and 1. The row's other five windows get -1 and keep their ratios.
    const SequenceRow rows[kSequences] = {
        {320,
         {46, 47, 48, 49, 50, 51, 23},
         {{0, 0, -1, 0.0f, kKeep},
          {1, 0, -1, 0.0f, kKeep},
          {2, 0, -1, 0.0f, kKeep},
          {0, 1, -1, 0.0f, kKeep},
          {1, 1, -1, 0.0f, kKeep},
          {2, 1, -1, 0.0f, kKeep}}},
        {310,
         {55, 56, 57, 23},
         {{0, 0, -1, kKeep, kKeep},
          {1, 0, -1, kKeep, kKeep},
          {2, 0, -1, kKeep, kKeep},
          {0, 1, -1, 0.0f, 1.0f},
          {1, 1, -1, kKeep, kKeep},
          {2, 1, -1, kKeep, kKeep}}},
        {301,
         {40, 41, 0, 42, 23},
         {{0, 0, -1, kKeep, kKeep},
          {1, 0, -1, kKeep, kKeep},
          {2, 0, -1, kKeep, kKeep},
          {0, 1, 42, 0.0f, 1.0f},
          {1, 1, -1, kKeep, kKeep},
          {2, 1, -1, kKeep, kKeep}}},
        {302,
         {37, 38, 0, 39, 23},
         {{0, 0, -1, kKeep, kKeep},
          {1, 0, -1, kKeep, kKeep},
          {2, 0, -1, kKeep, kKeep},
          {0, 1, 39, 0.0f, 1.0f},
          {1, 1, -1, kKeep, kKeep},
          {2, 1, -1, kKeep, kKeep}}},
        {21,
         {9, 10, 11, 0, 12, 23},
         {{0, 0, -1, kKeep, kKeep},
          {1, 0, -1, kKeep, kKeep},
          {2, 0, -1, kKeep, kKeep},
          {0, 1, 12, 0.0f, 1.0f},
          {1, 1, -1, kKeep, kKeep},
          {2, 1, -1, kKeep, kKeep},
          {0, 2, 12, 0.0f, 1.0f},
          {1, 2, -1, kKeep, kKeep},
          {2, 2, -1, kKeep, kKeep}}},
    };
    for (std::int32_t e = 0; e < static_cast<std::int32_t>(kSequences); ++e)
    {
        const SequenceRow& row = rows[e];
        SetAt(self, mai_Seq_State, e, row.state);
        // A sequence's steps stop at its idle action 23; the data keeps the steps after it.
        for (std::int32_t f = 0; f < static_cast<std::int32_t>(kSequenceSteps); ++f)
        {
            SetAt(self, mai_Seq_Action, SeqStep(f, e), row.actions[f]);
            if (row.actions[f] == 23)
            {
                break;
            }
        }
        for (const Window& w : row.windows)
        {
            const std::int64_t at = SeqWindow(w.window, w.step, e);
            // Unlike the ratios this has no keep marker: -1 is stored and replaces the value that
            // was there.
            SetAt(self, mai_Seq_Param, at, w.action);
            if (w.opens != kKeep)
            {
                SetAt(self, maf_Seq_ParamA, at, w.opens);
            }
            if (w.closes != kKeep)
            {
                SetAt(self, maf_Seq_ParamB, at, w.closes);
            }
        }
    }
}

void FillMoveTables(OBJ_GameObject* object, AI_Instance* self)
{
    constexpr std::int32_t kMoveActions[] = {110, 108, 109, 108, 109};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SetAt(self, maf_Move_Delay, i, 0.5f);
        SetAt(self, mai_Move_Action, i, kMoveActions[i]);
        // An action of 2 seconds gets a window of 1.6 seconds, shorter than the action itself.
        SetAt(self, maf_Move_Window, i, 0.8f * ActionDurationSeconds(object, kMoveActions[i]));
    }
}

// Moves the actor's clocks on by the frame time t. bhv_Update0 calls it first, so its later steps
// see this frame's values. A new countdown has to join the list here to run down with the others.
void CountDownTimers(AI_Instance* self, float t)
{
    for (auto timer : {mf_Idle_Delay, mf_Reaction_Timer, mf_TurnTimer, mf_Taunt_Delay, mf_Path_Hold, mf_Repath_Timer,
                       mf_Death_Timer, mf_Bump_Timer, mf_LOS_Cooldown, mf_Wall_Timer})
    {
        Set(self, timer, CountDown(Get(self, timer), t));
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        SetAt(self, maf_WeaponTrailFade, i, CountDown(GetAt(self, maf_WeaponTrailFade, i), t));
    }
    // The action timer stands still during a cinematic, while the timers above and the clocks
    // below go on.
    if (!CinematicRunning())
    {
        Set(self, mf_Action_Timer, CountDown(Get(self, mf_Action_Timer), t));
    }
    Set(self, mf_Engage_Clock, Get(self, mf_Engage_Clock) + t);
    Set(self, mf_LOS_SinceRequest, Get(self, mf_LOS_SinceRequest) + t);
    // Not stopped at 0 like the others: 0.01 less a frame of 0.03 leaves -0.02, and then it rests.
    // Readers must take 0 and anything below as run out.
    if (Get(self, mf_Layout_Timer) > 0.0f)
    {
        Set(self, mf_Layout_Timer, Get(self, mf_Layout_Timer) - t);
    }
}

// The last free position is the previous frame's, taken before the refresh, with the own cell given back.
void KeepLastFreePosition(ObjRef actor, AI_Instance* self)
{
    // The cell has to be given back before the question below, or the actor's own mark could make
    // its cell count as taken.
    fn_Cell_Release(actor);
    const MATH_Vector here = Get(self, mv_Position);
    std::int32_t free = 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, AI_Grid_GetCellAtPoint(&here));
    const std::int32_t state = Get(self, mi_State);
    // An occupied cell, one of the four listed states or surface 2 leaves the older position in
    // place. States 301 and 302 are two of those set up by FillSequences.
    if (free != 0 && state != 0 && state != 20 && state != 301 && state != 302 && Get(self, mi_Surface) != 2)
    {
        Set(self, mv_LastFreePosition, here);
    }
    fn_Cell_Mark(actor);
    fn_Self_Refresh(actor);
}
} // namespace

// Built on the first call and refreshed on every call, so callers should fetch an entry when they
// need it and not hold on to it. A KeyIndex picks a row by its place, so a new key needs its row
// here and its index at the same position.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Enemies_FightManager::kObjectKey},
         KeySpec{type::Object, Actor_Manager::kObjectKey}, KeySpec{type::Object, Global::kObjectKey},
         KeySpec{type::Object, kGameStateKey}, KeySpec{type::Model, Enemies_Navigation_Horde::kModelKey},
         KeySpec{type::Function, kUpdate0Key}, KeySpec{type::Function, kUpdate4Key},
         KeySpec{type::Model, Weapon::kModelKey}, KeySpec{type::Model, Enemies_Spawner::kModelKey},
         KeySpec{type::Model, kHitEffectModelKey}, KeySpec{type::Object, DialogManager::kObjectKey},
         KeySpec{type::Model, kPlayerHitModelKey}, KeySpec{type::Model, Enemies_CinematicLink::kModelKey},
         KeySpec{type::SoundEvent, kSwitchOffSoundKey}});
    keys.Refresh();
    return keys;
}

bool RunsModel(ObjRef object, KeyIndex model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(Keys()[model]);
    return m && AI_Inst_IsModel(ObjectOf(object), m) != 0;
}

// Compares the function on track 2 with the one in the variable, both as 32-bit addresses. The
// test for 0 keeps an unset variable from matching an empty track.
bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> behaviour)
{
    const std::uint32_t f = Get(self, behaviour);
    return f != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == f;
}

bool CinematicRunning()
{
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &running);
    return running != 0;
}

// Takes t off a running timer and stops at exactly 0: 0.01 less 0.03 gives 0. A value at or below
// 0 comes back as it is, so -1 stays -1. A timer that started above 0 can therefore be compared
// with 0.0f exactly.
float CountDown(float value, float t)
{
    if (value <= 0.0f)
    {
        return value;
    }
    const float left = value - t;
    return left < 0.0f ? 0.0f : left;
}

// Gives the share of the animation played, such as 0.25 at frame 15 of 60. An animation without
// frames gives 0 instead of a division by zero.
float Progress(OBJ_GameObject* object)
{
    const std::int32_t count = AI_Ani_GetFrameCount(object, 0);
    return count > 0 ? AI_Ani_GetFrame(object, 0) / static_cast<float>(count) : 0.0f;
}

void PelvisEntry(AI_Instance* self, std::int32_t entry)
{
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Pelvis)))
    {
        AI_Mdf_TriggerType47Entry(pelvis, entry);
    }
}

// Brings the actor to kModeActive; bhv_Empty, or a request seen by bhv_RewindWatch, takes it on to
// kModeEngaged. mo_Self is stored before the helpers run, and the tables are filled before the
// mode is set. mb_Charger must already hold its value, because fn_Attack_TableInit picks the
// attacks by it.
int bhv_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(object);
    common::Body_InitDynamics(object, kSetUpStateByte, kSetUpDynamicsFlags);
    AI_Dyn_SetSecondLimit(object, 20.0f);
    AI_Obj_ChangeExtendedBits(object, 0, kExtendedBitCleared);
    AI_Col_ChangeZoneMaskB(object, 0, kZoneMaskBCleared);
    Set(self, mo_Self, actor);
    fn_Self_Refresh(actor);
    fn_Target_Set(actor, kNoObject);
    fn_Anim_SetFrequencyFactor(actor, 1, 1.0f);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        SetAt(self, mao_Weapon, i, kNoObject);
        SetAt(self, mai_WeaponHit, i, 0);
        // With 2 bhv_RewindWatch keeps the weapon's modifier off until the trail is set to 1.
        SetAt(self, mai_WeaponTrail, i, 2);
    }
    Set(self, mf_Taunt_Delay, AI_Rand_Float(5.0f, 20.0f));
    Set(self, mf_LOS_Cooldown, AI_Rand_Float(0.5f, 1.0f));
    Set(self, mi_Anim_LastAction, -1);
    Set(self, mi_Anim_LastItem, -1);
    Set(self, mf_Engage_Clock, 0.0f);
    Set(self, mo_LastInteractor, kNoObject);
    Set(self, mb_TargetVisible, 1);
    FillSequences(self);
    FillMoveTables(object, self);
    fn_Attack_TableInit(actor);
    fn_SetMode(actor, kModeActive);
    fn_GridSnap_Clear(actor);
    fn_Pelvis_Setup(actor);
    fn_Player_Float_Reset(actor);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        // kWeaponSlots fits here because the history also has five places; if either size changes,
        // this loop needs a bound of its own.
        SetAt(self, mao_ZDE_History, i, kNoObject);
    }
    fn_LOS_Reset(actor);
    return kGoOn;
}

// Sets the targets first and switches to the free behaviour last; through fn_Behaviour_OnSwitch
// that switch also reports the free mode bits to the fight manager.
int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(AI_CurObject);
    fn_PartGen_Attach(actor);
    fn_ExtraChannels_Randomise(actor);
    fn_Action_Set(actor, 1, -1, 1, 1);
    // Without a main actor the fight target is none and its flag 0, so the two agree. The look
    // target is set in either case.
    const bool main = AI_Glob_GetObject(0) != nullptr;
    Set(self, mo_FightTarget, main ? kMainActor : kNoObject);
    Set(self, mb_HasFightTarget, main ? 1 : 0);
    Set(self, mo_LookTarget, kMainActor);
    fn_Behaviour_Switch(actor, FunctionIn(self, mfn_Behaviour_Free));
    return kGoOn;
}

int bhv_Remove()
{
    fn_SetMode(RefOf(AI_CurObject), kModeRemoved);
    return kGoOn;
}

// The order matters: timers first, then pushes and grid snap for a living actor, then the position
// refresh, and after it sight, path and navigation. The steps that need a target come last and are
// skipped without one.
int bhv_Update0()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(object);
    CountDownTimers(self, AI_Time_GetFrameTime());
    const bool suspended =
        AI_Ani_HasSecondaryIndex(object) != 0 || AI_Act_TestItemFlags(object, kItemFlagSuspends) != 0;
    // Replaces just the bit of value 2: flags of 5 become 7 while suspended and 5 again
    // afterwards.
    Set(self, mi_WaitFlags, (Get(self, mi_WaitFlags) & ~2) | (suspended ? 2 : 0));
    fn_Player_Float_Tick(actor);
    fn_Gravity_FromFloat(actor);
    fn_ActionHistory_Push(actor, AI_Act_GetAction(object), 0);
    const std::int32_t state = Get(self, mi_State);
    const bool living = !InStates(state, 1000, 1500);
    if (living)
    {
        fn_Push_Update(actor);
        fn_GridSnap_Update(actor);
        Combat_Manager::fn_ScanGrid_ResetFlags(Keys()[kCombatManager]);
    }
    KeepLastFreePosition(actor, self);
    const std::int32_t action = AI_Act_GetAction(object);
    // Copies the item details while an action from 64 to 91 other than 66 runs without a secondary
    // index, for example attack 79. At other times the values of the last attack stay.
    if (action >= 64 && action <= 91 && action != 66 && AI_Ani_HasSecondaryIndex(object) == 0)
    {
        Set(self, mi_Attack_ItemFlags, AI_Act_GetItemFlags(object));
        Set(self, mi_Attack_ItemBits, AI_Act_GetNextItemBits(object));
    }
    fn_ZDE_Update(actor);
    AI_Dyn_SetFlags(object, kDynamicsFlagEachFrame, 0);
    fn_SlowMotion_Update(actor);
    fn_WeaponTrail_Fade(actor);
    fn_Boost_Update(actor);
    if (AI_Col_HasReport(object, kLifeGroundContact) != 0)
    {
        // Without the report the last position stored here stays.
        Set(self, mv_Action_StartPos, PositionOf(actor));
    }
    fn_FreeZone_Update(actor);
    // Worked out anew on each run, so the 0 that fn_Behaviour_OnSwitch writes for a cinematic
    // lasts no longer than the next run.
    Set(self, mi_TurnAllowed, AI_Act_TestItemFlags(object, kItemFlagTurn) != 0 ? 1 : 0);
    if (Get(self, mo_Target) != kNoObject)
    {
        fn_Target_Set(actor, Get(self, mo_Target));
    }
    fn_Layout_Update(actor);
    // Reads the state again instead of using the earlier copy, since a step above may have ended
    // the actor's life.
    if (Get(self, mi_Removed) == 0 && !InStates(Get(self, mi_State), 1000, 1500))
    {
        fn_LOS_Update(actor);
        fn_Reaction_Expire(actor);
        fn_Path_DebugDraw(actor);
        fn_Path_Advance(actor);
        fn_Navigation_Update(actor);
        fn_Cell_Update(actor);
    }
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        return kGoOn;
    }
    if (Get(self, mi_Surface) == 1)
    {
        fn_LookAt_Set(actor, Get(self, mv_TargetPos));
    }
    fn_Reaction_Update(actor, target);
    // One sample every other frame means that ten samples, the size of mav_TargetVelocityHistory,
    // span about 20 frames.
    if (AI_Flow_EveryOtherFrame(object) != 0)
    {
        MATH_Vector velocity{};
        AI_Dyn_GetSpeed(ObjectOf(target), &velocity);
        fn_TargetVelocity_Record(actor, velocity);
    }
    return kGoOn;
}

int bhv_Update4()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(object);
    fn_Turn_Update(actor);
    fn_Anim_UpdateFrequency(actor);
    fn_HurtInfo_Reset(actor);
    Enemies_FightManager::fn_Actor_SetParamA(Keys()[kFightManager], Get(self, mo_Self), Get(self, mi_State));
    // Goes 0, 1, 2 and then rests. The flag is passed on the second run, and Wake sets the counter
    // back to 0 so that this happens again.
    const std::int32_t frames = Get(self, mi_FrameCounter);
    if (frames == 0)
    {
        Set(self, mi_FrameCounter, 1);
    }
    else if (frames == 1)
    {
        AI_Dyn_SetFlags(object, 0, kDynamicsFlagSecondFrame);
        Set(self, mi_FrameCounter, 2);
    }
    Set(self, mi_LowStage, 0);
    if (Get(self, mi_Removed) == 0)
    {
        const float spawnHeight = PositionOf(Get(self, mo_SpawnPoint)).z;
        // Heights alone are compared: a spawn point at 20 and an actor at -90 are 110 apart, past
        // the limit of 100, so the actor dies however near it is sideways.
        if (AI_Math_IsNear(spawnHeight, Get(self, mv_Position).z, kFallGuardHeight) == 0)
        {
            fn_Fall_Die(actor, kFallDeathAction, 0.0f);
        }
    }
    return kGoOn;
}

// Works in two halves: the engagement request, the trails and the target are looked at on each
// run, the rest just when a rewind is finishing, to bring mode, action and modifiers back in line.
int bhv_RewindWatch()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(object);
    const std::int32_t request = Get(self, mi_ModeRequest);
    if (request != Get(self, mi_Mode) && request == kModeEngaged)
    {
        // Has to come before mi_Mode is written, because fn_Managers_Join joins nothing for an
        // actor whose mode is already kModeEngaged.
        fn_Managers_Join(actor, 1);
        if (Get(self, mo_Spawner) != kNoObject)
        {
            Enemies_Spawner::fn_Child_Activate(Get(self, mo_Spawner), Get(self, mo_Self));
        }
        fn_Update_Enable(actor, 1);
        Set(self, mi_Mode, request);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        // A shown trail (1) is on, no trail or a fading one (0, 2) off; any other value leaves it.
        const std::int32_t trail = GetAt(self, mai_WeaponTrail, i);
        OBJ_GameObject* weapon = ObjectOf(GetAt(self, mao_Weapon, i));
        if (weapon && trail >= 0 && trail <= 2)
        {
            AI_Mdf_EnableType9(weapon, 0, trail == 1 ? 1 : 0);
        }
    }
    // A difference means that the target changed without being registered; passing it on brings
    // the two fields together again.
    if (Get(self, mo_Target) != Get(self, mo_RegisteredTarget))
    {
        fn_Target_Set(actor, Get(self, mo_Target));
    }
    if (AI_Vcr_IsRewindFinishing() == 0)
    {
        return kGoOn;
    }
    if (Get(self, mi_Mode) == 0)
    {
        fn_SetMode(actor, kModeActive);
        // The exact test for 0 works because CountDown stops there.
        const bool entryMay = Get(self, mf_Idle_Delay) == 0.0f && !CinematicRunning();
        // An actor in action 1, the one bhv_Start sets, gets an entry action even when the delay
        // or a cinematic rules out the usual one; the request then carries 1 instead of 0.
        if (entryMay || AI_Act_GetAction(object) == 1)
        {
            std::int32_t entry = 0;
            fni_Entry_GetAction(actor, &entry, entryMay ? 0 : 1);
            fn_Action_Set(actor, entry, -1, 1, 1);
        }
    }
    fn_SlowMotion_CheckRelease(actor);
    const std::int32_t action = AI_Act_GetAction(object);
    if (OBJ_GameObject* head = ObjectOf(Get(self, mo_Head)))
    {
        AI_Mdf_SetDisabled(head, 46, -1, action == 145 || action == 146 ? 1 : 0);
    }
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Pelvis));
    if (Get(self, mi_Removed) == 0 && pelvis)
    {
        // The resets come before fn_Update_Enable, which triggers pelvis entry 40.
        AI_Mdf_ResetType47(pelvis, 50);
        AI_Mdf_ResetType47(pelvis, 0);
        fn_HeadModifier_Set(actor, Get(self, mo_Head), 1, 1);
        fn_Update_Enable(actor, 1);
    }
    return kGoOn;
}

int bhv_HeadLookAt()
{
    struct Limits
    {
        float yaw0;
        float yaw1;
        float pitch0;
        float pitch1;
    };
    // Angles are in radians. Side 0 allows a yaw of 60 degrees both ways; sides 1 and 2 mirror
    // each other, with 15 degrees one way and 60 the other. The pitch values are 30 and 40 degrees
    // for side 0 and 50 for the other two.
    constexpr Limits kBySide[] = {{-1.047198f, 1.047198f, 0.523599f, 0.698132f},
                                  {-0.261799f, 1.047198f, 0.872665f, 0.872665f},
                                  {-1.047198f, 0.261799f, 0.872665f, 0.872665f}};
    AI_Instance* self = AI_CurInstance;
    const std::int32_t side = Get(self, mi_WallSide);
    // The side is the index into the table, so a value outside its three rows leaves the head
    // alone.
    if (side < 0 || side > 2)
    {
        return kGoOn;
    }
    const Limits& l = kBySide[side];
    fn_Head_LookAt(RefOf(AI_CurObject), 0, Get(self, mo_Head), l.yaw0, l.yaw1, l.pitch0, l.pitch1);
    return kGoOn;
}

// Moves an active actor on to kModeEngaged; in every other mode a run changes nothing.
int bhv_Empty()
{
    if (Get(AI_CurInstance, mi_Mode) == kModeActive)
    {
        fn_SetMode(RefOf(AI_CurObject), kModeEngaged);
    }
    return kGoOn;
}

void fn_Behaviour_Switch(ObjRef actor, AI_Function* behaviour)
{
    common::Behaviour_Switch(
        {.model = ModelKey{kModelKey}, .previous = mfn_PreviousBehaviour, .onEnter = fn_Behaviour_OnSwitch}, actor,
        behaviour);
}

// Tells the fight manager what kind of behaviour the actor enters. The behaviour is matched
// against the instance's own variables, so an actor with another function in one of them is still
// sorted correctly. An idle actor without a target counts as free, and the down behaviour has no
// branch here.
void fn_Behaviour_OnSwitch(ObjRef actor, AI_Function* behaviour)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !behaviour)
    {
        return;
    }
    const ObjRef fight = Keys()[kFightManager];
    const ObjRef me = Get(self, mo_Self);
    if (behaviour == FunctionIn(self, mfn_Behaviour_Fight))
    {
        objects::fni_SetSecondInt(Get(self, mo_Spawner), 1);
        Enemies_FightManager::fn_Actor_SetModeBits(fight, me, kModeBitsFight);
    }
    else if (behaviour == FunctionIn(self, mfn_Behaviour_Idle))
    {
        Enemies_FightManager::fn_Actor_SetModeBits(
            fight, me, Get(self, mo_Target) != kNoObject ? kModeBitsIdleTarget : kModeBitsFree);
    }
    else if (behaviour == FunctionIn(self, mfn_Behaviour_Free))
    {
        Enemies_FightManager::fn_Actor_SetModeBits(fight, me, kModeBitsFree);
    }
    else if (behaviour == FunctionIn(self, mfn_Behaviour_Cinematic))
    {
        Set(self, mi_TurnAllowed, 0);
        Set(self, mf_TurnTimer, 0.0f);
    }
}

// A join value of 1 joins, any other leaves. The mode read here is the one the actor still has, so
// callers must call this before they write the new one; that is what keeps an engaged actor from
// joining twice.
void fn_Managers_Join(ObjRef actor, std::int32_t join)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_Mode);
    const common::ManagerSet managers{Keys()[kActorManager], Keys()[kCombatManager], Keys()[kFightManager],
                                      Keys()[kGameState]};
    if (join == 1)
    {
        if (mode != kModeEngaged)
        {
            common::Managers_Join(managers, Get(self, mo_Self), Get(self, mi_AlliedType));
        }
        return;
    }
    if (mode != kModeRemoved && mode != kModeOff)
    {
        common::Managers_Leave(managers, Get(self, mo_Self), Get(self, mi_AlliedType));
    }
}

// With 1 updates go on and the pelvis entry is triggered; any other value turns them off and
// leaves the pelvis alone.
void fn_Update_Enable(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    if (on == 1)
    {
        PelvisEntry(frame.instance(), kPelvisEntryUpdate);
        AI_Obj_SetUpdateDisabled(frame.object(), 0);
        return;
    }
    AI_Obj_SetUpdateDisabled(frame.object(), 1);
}

// Fills the first places of the attack table: two for a charger, three for the others. The places
// after those keep what they held, and the second loop gives them a weight and fresh counts too if
// they hold an attack.
void fn_Attack_TableInit(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    struct Attack
    {
        std::int32_t action;
        float reach;
    };
    constexpr Attack kCharger[] = {{76, 100.0f}, {79, 5.0f}};
    constexpr Attack kOthers[] = {{69, 20.0f}, {79, 5.0f}, {80, 7.0f}};
    const bool charger = Get(self, mb_Charger) != 0;
    const std::span<const Attack> table =
        charger ? std::span<const Attack>(kCharger) : std::span<const Attack>(kOthers);
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        SetAt(self, mai_AttackAction, static_cast<std::int64_t>(i), table[i].action);
        SetAt(self, maf_AttackRange, static_cast<std::int64_t>(i), table[i].reach);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks); ++i)
    {
        // Action 0 marks an empty place, whose weight and counts are left alone.
        if (GetAt(self, mai_AttackAction, i) != 0)
        {
            SetAt(self, mai_AttackWeight, i, AI_Rand_Int(1, 4));
            SetAt(self, mai_AttackUses, i, 0);
            SetAt(self, mai_AttackHits, i, 0);
        }
    }
}

// Clears the last hurt once: the kind goes back to 0 with the rest, so later calls return at once.
// A hurt therefore needs a kind other than 0 for its fields to be cleared.
void fn_HurtInfo_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_HurtKind) == 0)
    {
        return;
    }
    for (auto field : {mi_HurtKind, mi_HurtSubKind, mi_HurtStyle, mi_HurtDirection, mi_HurtExtra, mi_HurtSize,
                       mi_HurtFlags, mi_HurtExtra2})
    {
        Set(self, field, 0);
    }
    Set(self, mo_LastAggressor, kNoObject);
    Set(self, mo_HurtObject, kNoObject);
    Set(self, mf_HurtDamage, 0.0f);
    Set(self, mv_HurtPos, MATH_Vector{});
    Set(self, mv_HurtDir, MATH_Vector{});
    // The resting value of the power is 1, not 0 as for the other numbers.
    Set(self, mi_HurtPower, 1);
}

} // namespace scripts::Horde
