// The Brute's set-up, start and removal tracks, its online and offline set-ups, its position and speed
// histories, the grid cell it occupies and the links to its spawner.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Brute
{
namespace
{
constexpr std::int32_t kSetUpStateByte = 127;
constexpr std::uint32_t kSetUpDynamicsFlags = 0x40000004;
constexpr std::uint32_t kStillDynamics = 0x20000000;
constexpr std::int32_t kAllBits = -1;
constexpr std::int32_t kAllGeometry = 255;
constexpr std::int32_t kTouchable = 2;
constexpr float kRemovalDelay = 10.6f;
// Read in step with kTurnAccel: bhv_Setup copies both tables into the instance with one loop over
// indices 0 to 4, so a change in length has to be made in both tables and in that loop.
constexpr float kTurnMaxSpeed[] = {1.5f, 2.0f, 2.0f, 5.0f, 1.0f};
constexpr float kTurnAccel[] = {30.0f, 60.0f, 5.0f, 160.0f, 90.0f};
constexpr std::int32_t kScarGroups = 3;

// One bone to look up when the Brute goes online: the variable that receives the object, the
// animation channel it comes from and the text reported when the channel has none. With plate set,
// the row is used for the light type alone.
struct Bone
{
    Var<ObjRef> variable;
    std::int32_t channel;
    const char* missing;
    bool plate;
};
// fn_Setup_Online walks this table, so a bone added here is resolved and reported without further
// code.
constexpr Bone kBones[] = {
    {mo_Bone_Head, 30, "Head Channel not set", false},
    {mo_Bone_Pelvis, 3, "Channel not in the shape set for the pelvis", false},
    {mo_Bone_LeftToe, 15, "Channel not in the shape set for the left toe", false},
    {mo_Bone_RightToe, 16, "Channel not in the shape set for the right toe", false},
    {mo_Bone_LeftHand, 8, "Channel not in the shape set for the left hand", false},
    {mo_Bone_RightHand, 9, "Channel not in the shape set for the right hand", false},
    {mo_Bone_HelmetPlateA, 80, "Channel not in the shape set for helmet plate A", true},
    {mo_Bone_HelmetPlateB, 81, "Channel not in the shape set for helmet plate B", true},
};

// The maxima of the type before the difficulty: the light and heavy Brutes start from their bases, so
// that going online again restores the same scaled life; another type keeps what it holds.
void BaseMaxima(AI_Instance* self)
{
    // The constants replace the maximum instead of adjusting it, so a factor cannot pile up. With
    // a factor of 1.5 a light Brute gets 500 * 1.5 = 750 each time it goes online, not 750 and
    // then 1125.
    switch (Get(self, mi_Type))
    {
    case kTypeLight:
        Set(self, mi_HP_Max, 500);
        Set(self, mi_FootHP_Max, 300);
        break;
    case kTypeHeavy:
        Set(self, mi_HP_Max, 4000);
        Set(self, mi_FootHP_Max, 1200);
        break;
    default:
        break;
    }
}

// Tested before the grid cells are read or written here; with no grid loaded the marking steps are
// skipped and the rest of the set-up goes on.
bool GridLoaded()
{
    return AI_Grid_GetCount() > 0;
}
} // namespace

// Brings the instance variables to a known start: the recorded position first, then an empty
// target, the turn tables, the throw, scar, zone and hand states. Difficulty, current life and
// bones are left to fn_Setup_Online.
int bhv_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    common::Body_InitDynamics(object, kSetUpStateByte, kSetUpDynamicsFlags);
    AI_Col_ChangeZoneMaskB(object, 0x4020, 0);
    switch (Get(self, mi_Type))
    {
    case kTypeLight:
        // These are the unscaled maxima; fn_Setup_Online sets them again before it applies the
        // difficulty.
        BaseMaxima(self);
        break;
    case kTypeHeavy:
        // Slot 1 is filled for the heavy type alone, and bhv_Remove empties it under the same type
        // test, so the two have to change together.
        AI_Glob_SetObject(object, 1);
        BaseMaxima(self);
        break;
    default:
        // An unknown type is reported but does not stop the set-up; its maxima stay as they were.
        Diag_Hook("Brute::bhv_Setup: unknown Brute type", {static_cast<float>(Get(self, mi_Type))});
        break;
    }
    // Has to come before fn_Target_Set, which reads mo_Me to name this Brute to the fight manager.
    Set(self, mo_Me, me);
    // Records mv_Home, the position from which fn_Target_Set later measures the vectors to an
    // enemy.
    fn_History_Init(me);
    // With no object this zeroes the enemy vectors and empties mo_Enemy, so the first real enemy
    // is treated as new and fills the enemy speed history.
    fn_Target_Set(me, kNoObject);
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SetAt(self, maf_Turn_MaxSpeed, i, kTurnMaxSpeed[i]);
        SetAt(self, maf_Turn_Accel, i, kTurnAccel[i]);
    }
    Set(self, mb_Charge_Stop, 0);
    Set(self, mi_Nav_NeedPath, 0);
    Set(self, mb_Path_Hold, 0);
    Set(self, mf_Charge_Time, 0.0f);
    Set(self, mo_Throw_Hand, kNoObject);
    Set(self, mv_Throw_Direction, MATH_Vector{});
    Set(self, mv_Throw_SightStart, MATH_Vector{});
    Set(self, mv_Throw_Target, MATH_Vector{});
    Set(self, mv_Throw_SightEnd, MATH_Vector{});
    Set(self, mf_Throw_Angle, 0.0f);
    Set(self, mf_Death_Time, 0.0f);
    Set(self, mi_Scars_LeftFoot_Count, 0);
    Set(self, mi_Scars_RightFoot_Count, 0);
    Set(self, mi_Scars_Head_Count, 0);
    Set(self, mb_DeathFX_Done, 0);
    Set(self, mi_Cinematic_State, 0);
    for (std::int32_t zone = 0; zone < static_cast<std::int32_t>(kZones); ++zone)
    {
        SetAt(self, mai_AttackZone_State, zone, 0);
        SetAt(self, mao_AttackZone, zone, kNoObject);
    }
    SetAt(self, mai_Hand_State, 0, 0);
    SetAt(self, mai_Hand_State, 1, 0);
    Set(self, mo_Hand_A, kNoObject);
    Set(self, mo_Hand_B, kNoObject);
    Set(self, mf_Charge_LastTime, 1.0f);
    // A random start between 2 and 15, so Brutes set up together do not as a rule share the same
    // elapsed time.
    Set(self, mf_State_Elapsed, AI_Rand_Float(2.0f, 15.0f));
    // The Brute stays in this mode until BehaviourWaits, called by a behaviour, moves it on to
    // fighting.
    fn_Mode_Set(me, kModeOnline);
    fn_AttackZone_ClearTouched(me);
    // Zones 0 to 3 start with no cooldown left and count as restored.
    for (std::int32_t zone = 0; zone < 4; ++zone)
    {
        SetAt(self, maf_AttackZone_Cooldown, zone, 0.0f);
        SetAt(self, mab_AttackZone_Restored, zone, 1);
    }
    Set(self, mf_Hit_LastTime, 0.0f);
    Set(self, mf_Turn_Wait, 0.0f);
    // 40 is 32 + 8, so the mask includes the kActorMark bit and a cell marked with it matches in a
    // test such as Blocked.
    Set(self, mi_Grid_BlockMask, 40);
    return kGoOn;
}

// Prepares the look of the Brute, gives it the main actor as its target and hands over to the idle
// behaviour. It uses the pelvis bone that fn_Setup_Online stores.
int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    fn_Scars_Reset(me, Get(self, mo_Bone_Pelvis));
    fn_Visual_MakeUnique(me);
    fn_Action_Set(me, 14, -1);
    // Type 12 holds while the main actor does not resolve to an object; the test below turns it
    // into 1 when it does. mo_Target names the main actor in both cases.
    Set(self, mi_Combat_TargetType, 12);
    Set(self, mo_Target, kMainActor);
    if (ObjectOf(kMainActor))
    {
        Set(self, mi_Combat_TargetType, 1);
    }
    Set(self, mb_Combat_TargetSet, 1);
    Set(self, mo_LookAt, kMainActor);
    // Comes last, so the idle function finds the target and look-at variables already filled.
    fn_Behaviour_Switch(me, FunctionIn(self, mfn_Idle));
    return kGoOn;
}

// Undoes the global slot taken in bhv_Setup and marks the Brute as removed. In that mode a leave
// through fn_Managers_Register returns at once.
int bhv_Remove()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_Type) == kTypeHeavy)
    {
        AI_Glob_ClearObject(1);
    }
    fn_Mode_Set(RefOf(AI_CurObject), kModeRemoved);
    return kGoOn;
}

// Makes the Brute live: body at rest, grid cell marked, maxima scaled and life filled, bones
// resolved, the last hurt forgotten, and then its tracks started. The order matters where one step
// reads what an earlier one stored.
void fn_Setup_Online(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    AI_Dyn_SetAuxValue2(object, 0.5f);
    const MATH_Vector still{};
    // Zero gravity and zero speed, so no movement from before going online carries over.
    AI_Dyn_SetGravity(object, &still);
    AI_Dyn_SetSpeed(object, &still);
    common::Body_OnlineCollision(object, Get(self, mi_AlliedType));
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_ChangeMiscFlags(object, kTouchable, 0);
    const MATH_Vector here = PositionOf(brute);
    // fn_Grid_MarkCell and fn_Grid_RestoreCell both address the grid through this stored position,
    // so it has to be set before the call below.
    Set(self, mv_Home_Online, here);
    const MATH_Vector home = Get(self, mv_Home);
    // A cell that already equals kActorMark is skipped. Saving it would make 32 the previous
    // value, and the later restore would then write the mark back instead of lifting it.
    if (GridLoaded() && AI_Grid_GetCellAtPoint(&home) != kActorMark)
    {
        // What the cell held comes back when the Brute leaves it, not a cleared cell.
        Set(self, mi_Grid_PreviousCell, AI_Grid_GetCellAtPoint(&home));
        AI_Grid_SetCellAtPoint(&home, kActorMark);
        // Without this flag neither fn_Grid_MarkCell nor fn_Grid_RestoreCell touches the grid.
        Set(self, mb_Grid_CellMarked, 1);
    }
    fn_Grid_MarkCell(brute);
    // Has to precede the scaling below, which multiplies whatever the maxima hold.
    BaseMaxima(self);
    // The level stays 1 if the call below writes nothing.
    std::int32_t level = 1;
    Global::fni_GetDifficulty(Keys()[kGlobal], &level);
    // Without a factor for the level the base maxima stand. With a factor of 1.5, a light Brute
    // would get 750 life and 300 * 1.5 = 450 foot life.
    if (const auto factor = common::DifficultyFactor(level))
    {
        Set(self, mi_HP_Max, AI_RoundToInt(static_cast<float>(Get(self, mi_HP_Max)) * *factor));
        Set(self, mi_FootHP_Max, AI_RoundToInt(static_cast<float>(Get(self, mi_FootHP_Max)) * *factor));
    }
    // A zero maximum is reported and nothing more: the set-up goes on and the Brute starts with
    // zero life.
    if (Get(self, mi_HP_Max) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
    if (Get(self, mi_FootHP_Max) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid Foot HP");
    }
    // Filled after the scaling, so the Brute starts at its full scaled life.
    Set(self, mi_HP, Get(self, mi_HP_Max));
    Set(self, mi_FootHP, Get(self, mi_FootHP_Max));
    const bool light = Get(self, mi_Type) == kTypeLight;
    for (const Bone& bone : kBones)
    {
        if (bone.plate && !light)
        {
            continue;
        }
        OBJ_GameObject* channel = AI_Ani_GetChannelObject(object, bone.channel);
        if (!channel)
        {
            Diag_Hook(bone.missing);
        }
        // Written even when the channel has no object, so a bone from an earlier time online does
        // not stay in the variable.
        Set(self, bone.variable, RefOf(channel));
    }
    fn_Hurt_Reset(brute);
    Set(self, mi_Hurt_Source, 0);
    Set(self, mi_Hurt_BitsB16, 0);
    Set(self, mi_Hurt_Rank, 0);
    Set(self, mv_Hurt_Direction, MATH_Vector{});
    Set(self, mi_Hurt_Power, 0);
    Set(self, mi_Hurt_Flags, 0);
    Set(self, mo_Hurt_Sender, kNoObject);
    Set(self, mi_Hurt_BitsB19, 0);
    Set(self, mi_Hurt_BitsA19, 0);
    Set(self, mi_Hurt_Direction, 0);
    Set(self, mv_Hurt_Position, MATH_Vector{});
    Set(self, mf_Hurt_Damage, 0.0f);
    // Started last, once the life, bones and hurt variables are in place. fn_Setup_Offline stops
    // both tracks again.
    AI_Flow_SwitchTrack(0, Keys().Function(kFrameUpdateFn));
    AI_Flow_SwitchTrack(4, Keys().Function(kBodyFollowFn));
}

// Takes the Brute out of play: managers, spawner, target, grid and camera are released first, then
// the body is switched off and the tracks are stopped, apart from track 2, which gets the offline
// function.
void fn_Setup_Offline(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Has to run before the mode becomes offline or removed, because in those modes the leave
    // returns without doing anything.
    fn_Managers_Register(brute, 0);
    // Tells the spawner whether this was a death or a plain removal, judged by the life left at
    // this moment.
    fn_Spawner_NotifyEnd(brute);
    fn_Target_Set(brute, kNoObject);
    fn_Grid_RestoreCell(brute);
    fn_Pelvis_SetType28(brute, 0);
    fn_Camera_FocusOff(brute, brute);
    const MATH_Vector still{};
    AI_Dyn_SetGravity(object, &still);
    AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
    AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    AI_Dyn_SetFlags(object, kStillDynamics, 0);
    AI_Mdf_SetDisabled(object, 6, -1, 1);
    // A Brute that arrives here in another state is reported and forced into the offline state
    // with a delay of 10.6. One already in that state keeps the delay it holds.
    if (Get(self, mi_State) != kStateOffline)
    {
        Diag_Hook("Brute:: Setup Offline: State Set");
        Set(self, mi_State, kStateOffline);
        Set(self, mf_Death_Delay, kRemovalDelay);
    }
    AI_Flow_StopTrack(0);
    AI_Flow_StopTrack(1);
    AI_Flow_SwitchTrack(2, FunctionIn(self, mfn_Offline));
    AI_Flow_StopTrack(3);
    AI_Flow_StopTrack(4);
}

// Records the current position and sight, and adds one speed sample.
void fn_History_Init(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    Set(self, mv_Home, PositionOf(brute));
    Set(self, mv_Sight, sight);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(object, &speed);
    // One sample moves the window by one place, so five older entries still count in the average.
    fn_SpeedHistory_Add(brute, speed);
}

// Keeps the last six speeds, oldest first, and their average. With x values 1 to 6 held and a
// sample of 7, the history becomes 2 to 7, the sum is 27 and the average 4.5.
void fn_SpeedHistory_Add(ObjRef brute, const MATH_Vector& sample)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    constexpr std::int32_t kSamples = 6;
    MATH_Vector sum{};
    for (std::int32_t i = 0; i < kSamples; ++i)
    {
        // Going upwards, entry i + 1 is read before the next pass overwrites it; the last place
        // takes the new sample.
        const MATH_Vector v = i + 1 < kSamples ? GetAt(self, mav_Speed_History, i + 1) : sample;
        SetAt(self, mav_Speed_History, i, v);
        sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
    }
    const float sixth = 1.0f / 6.0f;
    Set(self, mv_Speed_Average, MATH_Vector{sum.x * sixth, sum.y * sixth, sum.z * sixth});
}

// Gives all ten entries the same speed, so the average equals the sample at once and nothing of an
// earlier enemy remains.
void fn_EnemySpeedHistory_Fill(ObjRef brute, const MATH_Vector& sample)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < 10; ++i)
    {
        SetAt(self, mav_Enemy_SpeedHistory, i, sample);
    }
    Set(self, mv_Enemy_SpeedAverage, sample);
}

// Puts the mark back on the online cell. It needs the blocker flag as well as the marked flag,
// while the restore needs the marked flag alone.
void fn_Grid_MarkCell(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Grid_Blocker) != 0 && Get(self, mb_Grid_CellMarked) != 0 && GridLoaded())
    {
        const MATH_Vector at = Get(self, mv_Home_Online);
        AI_Grid_SetCellAtPoint(&at, kActorMark);
    }
}

// Leaves mb_Grid_CellMarked set, so that fn_Grid_MarkCell can put the mark back afterwards;
// GridMarks_Off and GridMarks_On depend on this.
void fn_Grid_RestoreCell(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Grid_CellMarked) != 0 && GridLoaded())
    {
        const MATH_Vector at = Get(self, mv_Home_Online);
        AI_Grid_SetCellAtPoint(&at, Get(self, mi_Grid_PreviousCell));
    }
}

// Clears the link after telling the spawner, so a second call does nothing.
void fn_Spawner_RemoveReference(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner != kNoObject)
    {
        Enemies_Spawner::fn_Child_RemoveReference(spawner, Get(self, mo_Me));
        Set(self, mo_Spawner, kNoObject);
    }
}

void fn_Spawner_NotifyEnd(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject || !ObjectOf(spawner))
    {
        return;
    }
    // Life of 1 or less counts as killed; from 2 upwards the Brute is reported as removed.
    // mo_Spawner is kept, so fn_Spawner_RemoveReference can still use it.
    if (Get(self, mi_HP) < 2)
    {
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, Get(self, mo_Me));
    }
    else
    {
        Enemies_Spawner::fn_Child_Remove(spawner, Get(self, mo_Me));
    }
}

void fn_Visual_MakeUnique(ObjRef brute)
{
    Procedure frame(brute, kModel);
    // Without a pelvis object nothing is made unique.
    if (OBJ_GameObject* pelvis = ObjectOf(Get(frame.instance(), mo_Bone_Pelvis)))
    {
        AI_Vis_MakeUnique(pelvis);
    }
}

void fn_Scars_Reset(ObjRef brute, ObjRef pelvis)
{
    Procedure frame(brute, kModel);
    // Other types return here, so the scar groups are touched for the light Brute alone.
    if (Get(frame.instance(), mi_Type) != kTypeLight)
    {
        return;
    }
    for (std::int32_t group = 0; group < kScarGroups; ++group)
    {
        fn_FX_Visual_Scars_ShowMeterials(brute, pelvis, group, 0);
    }
}

} // namespace scripts::Brute
