/*
 * Runs the CrowMaster's upkeep once per update on track 0 and holds the contact test that other
 * behaviours call. The steps pass data to each other through the instance's variables, so their
 * order counts: timers run first, then the snap to the grid and the pushed motion, then the
 * weapon, the path and the target. The contact test is tied to the update through mi_AlertB_State:
 * it does nothing unless that state is 0, and the update puts it back to 0 when a push's action
 * ends.
 */
#include "scripts/enemies/crowmaster/crowmaster_frame.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/pointonscreen.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_weapon.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kHolds = 2;
constexpr std::int32_t kHoldItem = 128;
constexpr std::int32_t kStepsOff = 0x800000;
constexpr std::int32_t kSeenAgainBlocked = 0x200000;
constexpr std::int32_t kTouching = 128;
// Both the size of the array and the upper limit of the count in fnb_Contact_Check, so the two
// cannot drift apart.
constexpr std::int32_t kMostTouching = 4;
constexpr std::int32_t kPushing = 2;
constexpr std::int32_t kCounterEvent = 570;
constexpr float kPushCooldown = 4.0f;

using common::CountDown;

// The extras hidden while the camera does not see the CrowMaster, shown again once it does.
void CameraWatch(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // In these cases the watch stops entirely, so extras it has already hidden stay as they are
    // until it runs again.
    if (Get(self, mi_NoCameraHide) != 0 || InRange(Get(self, mi_State), 84, 86))
    {
        return;
    }
    std::int32_t seen = 0;
    camera::fnb_IsPointOnScreen(Keys()[kCameraObject], &seen, Get(self, mv_Nav_Position), -0.07f, -0.05f);
    // This variable remembers what was last done, so the cloth is toggled once per change and not
    // on every frame. When a control flag blocks the showing, it stays 1 and the showing is tried
    // again on the next frame.
    const std::int32_t hidden = Get(self, mi_CameraHidden);
    if (seen == 0 && hidden == 0)
    {
        fn_Cloth_Toggle(me, 1);
        Set(self, mi_CameraHidden, 1);
    }
    else if (seen == 1 && hidden == 1 && (AI_Obj_GetControlFlags(object) & kSeenAgainBlocked) == 0)
    {
        fn_Cloth_Toggle(me, 0);
        Set(self, mi_CameraHidden, 0);
    }
}

void Timers(AI_Instance* self, float dt)
{
    for (Var<float> timer : kCountdowns)
    {
        Set(self, timer, CountDown(Get(self, timer), dt));
    }
    // The fade timer is an element of an array variable, so it is counted down apart from the
    // plain timers in the list.
    SetAt(self, maf_Weapon_FadeTimer, 0, CountDown(GetAt(self, maf_Weapon_FadeTimer, 0), dt));
    // Unlike the timers above, this one grows with time and has no upper limit here.
    Set(self, mf_Attack_Readiness, Get(self, mf_Attack_Readiness) + dt);
}

void Target(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        return;
    }
    fn_SetTarget(me, target);
    fn_SetDestination(me, Get(self, mv_Target_Position));
    fn_TargetState_Update(me, target);
    OBJ_GameObject* t = ObjectOf(target);
    // The target's speed is sampled on every other frame only, so the smoothing gets half as many
    // samples as there are frames. Changing this rhythm changes how quickly the smoothed speed
    // follows.
    if (t && AI_Flow_EveryOtherFrame(object) != 0)
    {
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(t, &speed);
        fn_Target_SmoothSpeed(me, speed);
    }
}
} // namespace

int bhv_UpdateTrack0()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    CameraWatch(me, self, object);
    Timers(self, AI_Time_GetFrameTime());
    const bool holds = AI_Ani_HasSecondaryIndex(object) != 0 || (AI_Act_GetItemFlags(object) & kHoldItem) != 0;
    // Only bit 2 follows the holding state and the other wait bits are kept: 5 becomes 7 while
    // something holds, and 7 goes back to 5 afterwards.
    Set(self, mi_WaitFlags, holds ? Get(self, mi_WaitFlags) | kHolds : Get(self, mi_WaitFlags) & ~kHolds);
    fn_Attached_Update(me);
    fn_Ground_Snap(me);
    fn_SlowMotion_Update(me);
    fn_Push_EndCheck(me);
    fn_Push_Move(me);
    fn_Navigation_UpdateState(me);
    // Outside actions 12 to 39 the two variables keep what the last such action left in them.
    if (InRange(AI_Act_GetAction(object), 12, 39))
    {
        Set(self, mi_ItemFlags, AI_Act_GetItemFlags(object));
        Set(self, mi_NextItemBits, AI_Act_GetNextItemBits(object));
    }
    AI_Dyn_SetFlags(object, kStepsOff, 0);
    fn_Weapon_FadeUpdate(me);
    // The hit test runs only while the first attachment's state is 1. Its result is not used here,
    // so only the effects of the call itself count.
    if (GetAt(self, mai_Attachment_State, 0) == 1)
    {
        std::int32_t hit = 0;
        fn_Attack_HitActors(me, &hit, GetAt(self, mao_Attachment, 0));
    }
    fn_Guard_SetItemFlag(me, AI_Act_GetItemFlags(object) & 1);
    fn_Path_Follow(me);
    fn_Path_DebugDisplay(me);
    fn_Path_Refresh(me);
    fn_Grid_UpdateOccupation(me);
    Target(me, self, object);
    return kGoOn;
}

void fn_Ground_Snap(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    // The CrowMaster's own cell is given up before the query and taken again at the end. Any new
    // early return between the two would leave it without a mark in the grid.
    fn_Grid_ReleaseCell(actor);
    // The query is for where the CrowMaster stands now: the sampled position is the last frame's, and
    // snapping to it would undo every move.
    MATH_Vector here{};
    AI_Obj_GetPosition(object, &here);
    MATH_Vector found{};
    AI_Grid_QueryFromPoint(0.4f, static_cast<std::int32_t>(Get(self, mo_GridFilter)), &here, &found);
    // A zero vector stands for no position found, and the last sampled position is used instead.
    if (found.x == 0.0f && found.y == 0.0f && found.z == 0.0f)
    {
        found = Get(self, mv_Nav_Position);
    }
    else
    {
        // The snap may lower the CrowMaster but never raise it: standing at height 2.0, a found
        // height of 2.3 gives 2.0 and one of 1.8 gives 1.8.
        found.z = std::min(found.z, here.z);
    }
    AI_Obj_SetPosition(object, found);
    // Sampled again after the move and before the cell is marked, so the navigation state matches
    // the new place.
    fn_Navigation_UpdateState(actor);
    fn_Grid_OccupyCell(actor);
}

void fn_Attached_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (self && Get(self, mi_AttachedOn) == 1)
    {
        fn_Attached_Place(actor, GetAt(self, mao_Attachment, 0), {0.0f, -1.0f, 1.0f});
    }
}

void fn_Attached_Place(ObjRef actor, ObjRef object, const MATH_Vector& offset)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* me = frame.object();
    OBJ_GameObject* placed = ObjectOf(object);
    if (!me || !placed)
    {
        return;
    }
    MATH_Vector at{};
    MATH_Vector turned{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(me, &at);
    // The offset is turned as a direction and the position is added afterwards. With the actor at
    // (10, 5, 0) and its axes along the world's, the offset (0, -1, 1) puts the object at (10, 4,
    // 1).
    AI_Obj_DirToWorld(me, &offset, &turned);
    AI_Obj_GetSight(me, &sight);
    AI_Obj_SetPosition(placed, COL_Add(at, turned));
    AI_Obj_SetSight(placed, sight);
}

// Resets only the alert state; mi_Pushing and the push time belong to fn_Push_Move, which ends the
// motion by its own clock.
void fn_Push_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_AlertB_State, 0);
}

void fn_Push_EndCheck(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (self && Get(self, mi_AlertB_State) == kPushing && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        fn_Push_Clear(actor);
    }
}

void fn_Push_Move(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Pushing) == 0)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    // Clamped so that the end test below can compare with exactly 0. On the frame the time runs
    // out, no more speed is set.
    const float left = std::max(Get(self, mf_Push_Time) - dt, 0.0f);
    Set(self, mf_Push_Time, left);
    if (left == 0.0f)
    {
        Set(self, mi_Pushing, 0);
        return;
    }
    // The ramp grows by 10 per second up to 1, so a push reaches full strength in 0.1 seconds:
    // from 0 with frames of 0.02 it goes 0.2, 0.4 and so on to 1.0 on the fifth. It is not reset
    // here.
    const float ramp = std::min(Get(self, mf_Push_Ramp) + 10.0f * dt, 1.0f);
    Set(self, mf_Push_Ramp, ramp);
    MATH_Vector speed = Get(self, mv_Push_Direction);
    // The length is the distance for this frame, not a speed per second: a push speed of 5, a
    // frame of 0.02 and a ramp of 0.4 give 0.04. The stored direction's own length therefore has
    // no influence.
    AI_Vec_SetLength(&speed, dt * Get(self, mf_Push_Speed) * ramp);
    AI_Dyn_SetSpeed(frame.object(), &speed);
}

void fn_Guard_SetItemFlag(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Guard_ItemFlag, value);
}

void fnb_Contact_Check(ObjRef actor, std::int32_t* out, std::int32_t testOnly)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    // A running alert, a cooldown that is not exactly 0 or the lack of a touch report each end the
    // test with out 0.
    if (!self || Get(self, mi_AlertB_State) != 0 || Get(self, mf_AlertB_Timer) != 0.0f ||
        AI_Col_HasReport(object, kTouching) == 0)
    {
        return;
    }
    std::uint32_t bodies[kMostTouching] = {};
    // The returned count is clamped to the array's size, so the loop cannot read past the four
    // entries.
    const std::int32_t n = std::clamp(
        AI_Col_CollectReportObjects(object, {bodies, kMostTouching}, kMostTouching, kTouching), 0, kMostTouching);
    for (std::int32_t i = 0; i < n; ++i)
    {
        OBJ_GameObject* body = ObjectOf(bodies[i]);
        if (!body || (AI_Obj_GetMiscFlags(body) & 2) == 0)
        {
            continue;
        }
        *out = 1;
        // A pure test stops here, before any message, push or cooldown.
        if (testOnly != 0)
        {
            return;
        }
        std::int32_t counter = 0;
        fnb_Contact_CanCounter(actor, &counter, AI_Act_GetAction(object));
        if (counter != 0)
        {
            fn_Contact_Counter(actor, RefOf(body), Get(self, mv_Nav_Position));
            // The counter starts the cooldown itself, so no new contact is handled for 4 seconds.
            // The other branch leaves the reaction to fn_Alert_SetB, which gets the position of
            // the touching body.
            Set(self, mf_AlertB_Timer, kPushCooldown);
        }
        else
        {
            MATH_Vector at{};
            AI_Obj_GetPosition(body, &at);
            fn_Alert_SetB(actor, at);
        }
        // Only the first body that qualifies is handled; any others touching in the same frame are
        // ignored.
        return;
    }
}

// Depends on the action alone: 20 allows a counter, 40 does not.
void fnb_Contact_CanCounter(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = InRange(action, 12, 39) ? 1 : 0;
}

void fn_Contact_Counter(ObjRef actor, ObjRef object, const MATH_Vector& position)
{
    Procedure frame(actor, kModel);
    // The message starts zeroed, so the fields not set below reach the receiver as 0.
    AI_Message m{};
    m.vec1 = position;
    m.i1 = kCounterEvent;
    m.id = 2;
    AI_Msg_Send(ObjectOf(object), &m);
}

} // namespace scripts::CrowMaster
