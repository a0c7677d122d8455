// The Silhouette's per-frame tracks while it is online: the update on track 0 (timers, sensors, grid keeping,
// paths and the target kept fresh), the movement on track 4 (turning, animation speed, the frame's hurt data
// cleared, the fall far from its location) and the look-at after the pose.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_sensing.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_slowmotion.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/enemies/silhouette/silhouette_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"

namespace scripts::Silhouette
{
namespace
{
using common::CountDown;
using common::InRange;

// The report that bhv_Update waits for in states 179 and 180 before it checks for an obstacle.
constexpr std::int32_t kUpdateGroundReport = 64;
constexpr std::int32_t kItemTurns = 0x1;
// Item flag that sets the hold bit in mi_WaitFlags for as long as the item carries it.
constexpr std::int32_t kItemHolds = 0x80;
constexpr std::uint32_t kMoveDynamics = 0x800000;
constexpr std::uint32_t kUpdateStillDynamics = 0x20000000;
// Largest height difference from the location that bhv_Movement accepts before it starts the
// dissolve.
constexpr float kDissolveDistance = 100.0f;

// Outside the kill and death states 160 to 180.
bool Reacting(std::int32_t state)
{
    // True inside the range, so callers negate it around work that must stop in those states.
    return InRange(state, 160, 180);
}

// Reads each timer, lowers it by the frame time and writes it back. Other code tests timers
// against 0 exactly, as fn_Turn_Update does with mf_TurnWindow, so an expired timer has to read 0.
void CountDownAll(AI_Instance* self, std::initializer_list<Var<float>> timers, float dt)
{
    for (const Var<float> timer : timers)
    {
        Set(self, timer, CountDown(Get(self, timer), dt));
    }
}
} // namespace

// Runs timers first, then position and sensors, then navigation, and the target last, so each
// stage works on values already refreshed in this frame. Navigation is skipped once the actor is
// killed or reacting.
int bhv_Update()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    Keys();
    const float dt = AI_Time_GetFrameTime();
    // This copy serves only the test just below. Later tests read mi_State again, since the calls
    // between them may change it.
    const std::int32_t state = Get(self, mi_State);
    if ((state == 179 || state == 180) && AI_Col_HasReport(object, kUpdateGroundReport) != 0)
    {
        std::int32_t ahead = 0;
        fnb_IsObstacleAhead(me, &ahead, 1);
    }
    // These timers run down even during a cinematic, unlike the group further down.
    CountDownAll(self,
                 {mf_Timer12, mf_TurnWindow, mf_Timer588, mf_Timer3132, mf_Nav_PathDelay, mf_Nav_CheckDelay,
                  mf_DeathTimer, mf_AlertB_Timer, mf_Timer292},
                 dt);
    for (std::int32_t slot = 0; slot < 3; ++slot)
    {
        SetAt(self, maf_Attachment_FadeTime, slot, CountDown(GetAt(self, maf_Attachment_FadeTime, slot), dt));
    }
    // Both clocks count up without a limit here and keep running through cinematics.
    Set(self, mf_Clock572, Get(self, mf_Clock572) + dt);
    Set(self, mf_Clock224, Get(self, mf_Clock224) + dt);
    // These five timers stand still while a cinematic runs, so their remaining time is the same
    // when it ends.
    if (!CinematicRunning())
    {
        CountDownAll(self, {mf_Timer168, mf_Timer96, mf_Timer148, mf_Timer48, mf_AttackStartDelay}, dt);
    }
    if (Get(self, mb_AnimSpeedFixed) == 0)
    {
        const bool hold = AI_Ani_HasSecondaryIndex(object) != 0 || (AI_Act_GetItemFlags(object) & kItemHolds) != 0;
        // Changes the hold bit alone and keeps the other wait flags. With the animation speed
        // fixed, the bit stays as it was last set.
        Set(self, mi_WaitFlags, hold ? Get(self, mi_WaitFlags) | kWaitHold : Get(self, mi_WaitFlags) & ~kWaitHold);
    }
    fn_Player_Float_Update(me);
    fn_Gravity_Restore(me);
    if (!Reacting(Get(self, mi_State)))
    {
        fn_Reaction_Slide_Update(me);
        fn_Grid_KeepInside(me);
        Combat_Manager::fn_ScanGrid_ResetFlags(Keys()[kCombatManager]);
    }
    const MATH_Vector position = Get(self, mv_Nav_Position);
    // Remembers the position only when its grid cell is free, so mv_LastGoodPosition keeps the
    // last usable spot while the actor stands on a taken cell.
    if (common::CellIsFree(AI_Grid_GetCellAtPoint(&position)))
    {
        Set(self, mv_LastGoodPosition, position);
    }
    fn_Sensors_Update(me);
    const std::int32_t action = CurrentAction(object);
    // Recorded only in the two attack actions and without a secondary animation; at other times
    // both variables keep their last values.
    if ((action == 51 || action == 52) && AI_Ani_HasSecondaryIndex(object) == 0)
    {
        Set(self, mi_ItemFlags, AI_Act_GetItemFlags(object));
        Set(self, mi_NextItemBits, AI_Act_GetNextItemBits(object));
    }
    AI_Dyn_SetFlags(object, kMoveDynamics, 0);
    fn_SlowMotion_Update(me);
    fn_FX_Flash_Update(me);
    fn_AnimSync_Step(me, Get(self, mo_Location));
    if (!Reacting(Get(self, mi_State)))
    {
        fn_Reaction_EndWhenActionDone(me);
    }
    // Turns the flag into 0 or 1 for fn_Turn_Update, which runs from the movement track and reads
    // it there.
    Set(self, mb_ItemTurn, (AI_Act_GetItemFlags(object) & kItemTurns) != 0 ? 1 : 0);
    if (Get(self, mb_Killed) == 0 && !Reacting(Get(self, mi_State)))
    {
        fn_Target_CheckLineOfSight(me);
        fn_Reactions_Expire(me);
        fn_Navigation_PathDebugDisplay(me);
        fn_Navigation_FollowPath(me);
        fn_Navigation_UpdateRequest(me);
    }
    // Read after the navigation calls, so a target changed by them is the one used.
    const ObjRef target = Get(self, mo_Target);
    if (target != kNoObject)
    {
        fn_SetTarget(me, target);
        // Has to follow fn_SetTarget, so that the destination is the position it leaves for this
        // frame.
        const MATH_Vector aim = Get(self, mv_Target_Position);
        if (Get(self, mb_Debug) != 0)
        {
            const MATH_Vector from = Get(self, mv_Nav_Position);
            Diag_Hook("Silhouette: target line", {from.x, from.y, from.z, aim.x, aim.y, aim.z});
        }
        fn_SetDestination(me, aim);
        // Samples the target's speed on alternate frames, so a run of samples covers twice as many
        // frames.
        if (AI_Flow_EveryOtherFrame(object) != 0)
        {
            MATH_Vector speed{};
            AI_Dyn_GetSpeed(ObjectOf(target), &speed);
            fn_Target_SmoothSpeed(me, speed);
        }
    }
    return kGoOn;
}

// Turns first, then advances the animation speed, then clears the hurt data, which therefore stays
// readable until this point of the frame.
int bhv_Movement()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    fn_Turn_Update(me);
    if (Get(self, mb_AnimSpeedFixed) == 0)
    {
        fn_AnimSpeed_Update(me);
    }
    fn_Hurt_Reset(me);
    const std::int32_t frames = Get(self, mi_FrameCount);
    // Counts 0, 1, 2 and stops. The dynamics flag is changed on the second run only, and later
    // runs skip both branches.
    if (frames == 0)
    {
        Set(self, mi_FrameCount, 1);
    }
    else if (frames == 1)
    {
        AI_Dyn_SetFlags(object, 0, kUpdateStillDynamics);
        Set(self, mi_FrameCount, 2);
    }
    Set(self, mi_Dying, 0);
    if (Get(self, mb_Killed) == 0)
    {
        const float locationZ = PositionOf(Get(self, mo_Location)).z;
        // Only height is compared: with the location at z 0, an actor at z -130 is 130 away and
        // dissolves, however near it is in x and y.
        if (AI_Math_IsNear(locationZ, Get(self, mf_PositionZ), kDissolveDistance) == 0)
        {
            fn_Dissolve(me, 27, 0.0f);
        }
    }
    return kGoOn;
}

// Sits apart from the movement because it adjusts the look after the pose has been made.
int bhv_LookAt()
{
    fn_LookAt_Update(RefOf(AI_CurObject));
    return kGoOn;
}

} // namespace scripts::Silhouette
