// The box's pushed track: the shove, the blockers, the dust of a sliding box, the tip over an edge, the
// leash and the distance watch.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_box_body.h"
#include "scripts/objects/io_box_directions.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan.h"

#include <array>
#include <cmath>

namespace scripts::IO_Box
{
namespace
{
constexpr float kShoveLength = 0.3f;
// Units per second: the 0.3 of kShoveLength takes 0.15 s, followed by the 2 s of kShovePause.
constexpr float kShoveSpeed = 2.0f;
constexpr float kShovePause = 2.0f;
constexpr float kMoved = 0.01f;
constexpr float kAcross = 0.707f;
constexpr float kFacing = 0.707107f;
constexpr std::int32_t kGroundReport = 64;
constexpr std::int32_t kTouchReport = 128;
constexpr std::int32_t kSmallActorGround = 512;
constexpr std::int32_t kSoftGround = 0x10;
constexpr std::int32_t kBoxPushHidden = 0x40000;
constexpr std::int32_t kShapeZone = 2;
constexpr float kSmallActor = 1.0f;
constexpr std::int32_t kShoveAside = 20;

// Drops the blockers across the movement and the one behind it.
void DropPassedBlockers(AI_Instance* self, const Axes& axes, const MATH_Vector& moved)
{
    MATH_Vector d = moved;
    MATH_Vec3Normalize(&d);
    const float alongZ = MATH_Vec3Dot(&d, &axes.z);
    const float alongS = MATH_Vec3Dot(&d, &axes.s);
    std::array<Slot, 4> across{};
    Slot behind = kSlotMinusZ;
    // The axes are tried in the same order as in DominantDirection: Z, S, then X. A move along +Z
    // drops both S slots, both X slots and -Z, and leaves +Z, the side the box may still be
    // pressed against.
    if (std::fabs(alongZ) >= kAcross)
    {
        across = {kSlotPlusS, kSlotMinusS, kSlotPlusX, kSlotMinusX};
        behind = alongZ >= 0.0f ? kSlotMinusZ : kSlotPlusZ;
    }
    else if (std::fabs(alongS) >= kAcross)
    {
        across = {kSlotPlusX, kSlotMinusX, kSlotPlusZ, kSlotMinusZ};
        behind = alongS >= 0.0f ? kSlotMinusS : kSlotPlusS;
    }
    else
    {
        across = {kSlotPlusS, kSlotMinusS, kSlotPlusZ, kSlotMinusZ};
        behind = MATH_Vec3Dot(&d, &axes.x) >= 0.0f ? kSlotMinusX : kSlotPlusX;
    }
    for (Slot slot : across)
    {
        SetAt(self, mao_Blockers, slot, kNoObject);
    }
    SetAt(self, mao_Blockers, behind, kNoObject);
}

// A small actor that the sliding box touches is told to step aside and blocks nothing.
void ShoveSmallActor(AI_Instance* self, OBJ_GameObject* box)
{
    // A touch report is preferred; the ground report is asked only when there is none with this
    // material.
    std::int32_t report = AI_Col_FindReportByMaterial(box, kTouchReport, kSmallActorGround);
    if (report == -1)
    {
        report = AI_Col_FindReportByMaterial(box, kGroundReport, kSmallActorGround);
    }
    if (report == -1)
    {
        return;
    }
    OBJ_GameObject* actor = AI_Col_GetReportOtherObject(box, report);
    // An actor whose zone size is exactly 1 is no longer small and stays a blocker.
    if (!actor || !(AI_Col_GetZoneSize(actor, kShapeZone) < kSmallActor))
    {
        return;
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = RefOf(box);
    message.id = objects::kMsgHurt;
    message.i1 = kShoveAside;
    AI_Msg_Send(actor, &message);
    // The same actor may fill several slots, so the search does not stop at the first match.
    for (std::uint32_t i = 0; i < mao_Blockers.count; ++i)
    {
        if (Designates(GetAt(self, mao_Blockers, i), RefOf(actor)))
        {
            SetAt(self, mao_Blockers, i, kNoObject);
        }
    }
}

// The father holding the box is told the leash broke, and lets it go.
void BreakLeash(AI_Instance* self, OBJ_GameObject* box, OBJ_GameObject* father)
{
    // The message goes out before the box is detached, while the father still holds it.
    AI_Message message = objects::EventMessage(RefOf(father), objects::kEventLeashBroken, 0);
    message.object = RefOf(box);
    AI_Msg_Send(father, &message);
    AI_Obj_DetachFromFather(box);
    fn_ClearBlockers(RefOf(box));
    fn_NotifyMoved(RefOf(box), 0);
    AI_Flow_StopTrack(2);
    Set(self, mb_LeashBroken, 1);
}

// The distance watch fires once, when the box passes the threshold in the watched sense.
void WatchDistance(AI_Instance* self, OBJ_GameObject* box)
{
    const ObjRef target = Get(self, mo_DistanceTarget);
    if (target == kNoObject)
    {
        return;
    }
    const MATH_Vector at = PositionOf(RefOf(box));
    const MATH_Vector there = PositionOf(target);
    const float d = std::sqrt(MATH_Vec3DistanceSq(&at, &there));
    const float threshold = Get(self, mf_TargetDistance);
    // Both senses are strict: with a threshold of 5, a distance of exactly 5 fires neither.
    if (Get(self, mb_TargetFarther) ? d > threshold : d < threshold)
    {
        fn_NotifyMoved(RefOf(box), 0);
        // Without a target the next call returns early, so the watch stays quiet until a new
        // target is set.
        Set(self, mo_DistanceTarget, kNoObject);
    }
}
} // namespace

// Runs a shove in two phases told apart by mf_ShovePause: 0 while moving, above 0 while pausing.
// With frames of 0.1 s and a length of 0.3, the box moves 0.2, then 0.1, and that second frame
// also sets the pause. Counting down starts on the next call.
std::int32_t fn_Shove(ObjRef box)
{
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    if (!Get(self, mb_Shoving))
    {
        return 0;
    }
    const float dt = AI_Time_GetFrameTime();
    const float pause = Get(self, mf_ShovePause);
    if (pause > 0.0f)
    {
        Set(self, mf_ShovePause, pause - dt);
        if (pause - dt < 0.0f)
        {
            Set(self, mb_Shoving, 0);
            return 1;
        }
        return 0;
    }
    const float before = Get(self, mf_ShoveDone);
    float done = before + kShoveSpeed * dt;
    const float length = Get(self, mf_ShoveLength);
    if (done >= length)
    {
        // Clamped so that the steps add up to the shove length, whatever the frame time.
        done = length;
        Set(self, mf_ShovePause, kShovePause);
    }
    Set(self, mf_ShoveDone, done);
    MATH_Vector step = Get(self, mv_ShoveDirection);
    // The direction was normalized by fn_Push, so this scale is the distance covered this frame.
    MATH_Vec3ScaleInPlace(&step, done - before);
    AI_Obj_Translate(frame.object(), step);
    return 0;
}

// Works from the movement since mv_LastPosition, so it must run before bhv_Pushed stores the new
// position. Old blockers are dropped first and this frame's contacts entered after, so a contact
// beside the box survives the drop.
void fn_UpdateBlockers(ObjRef box)
{
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const Axes axes = AxesOf(object);
    const MATH_Vector last = Get(self, mv_LastPosition);
    const MATH_Vector at = PositionOf(frame.self());
    const MATH_Vector moved = Flat({at.x - last.x, at.y - last.y, at.z - last.z});
    // Tiny movements give no reliable direction and leave the blockers alone.
    if (MATH_Vec3Length(&moved) > kMoved)
    {
        DropPassedBlockers(self, axes, moved);
    }
    for (Slot slot : {kSlotPlusS, kSlotMinusS, kSlotPlusX, kSlotMinusX, kSlotPlusZ, kSlotMinusZ})
    {
        const MATH_Vector direction = DirectionOfSlot(axes, slot);
        std::int32_t index = 0;
        OBJ_GameObject* other = AI_Col_FindReportAgainstDir(object, &direction, kAcross, &index);
        // The player touches the box while pushing it and must not count as a blocker. A slot
        // without a contact keeps its earlier entry.
        if (other && !Designates(kMainActor, RefOf(other)))
        {
            SetAt(self, mao_Blockers, slot, RefOf(other));
        }
    }
    // Has to follow the loop above, which may just have entered the small actor as a blocker.
    ShoveSmallActor(self, object);
}

// Places dust at the trailing edge of a box that slides on the ground. Like fn_UpdateBlockers, it
// needs mv_LastPosition from the previous run; once that is overwritten, the movement is zero and
// the dust is hidden.
void fn_UpdateDust(ObjRef box)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const ObjRef own = Get(self, mo_Emitter);
    if (!AI_Col_HasReport(object, kGroundReport))
    {
        HideDust(own);
        return;
    }
    const std::int32_t material = AI_Col_GetReportMaterialFlags(object, kGroundReport);
    const MATH_Vector at = PositionOf(frame.self());
    const MATH_Vector ground = Get(self, mb_CanTip) ? BottomPoint(object) : at;
    const MATH_Vector actor = PositionOf(kMainActor);
    MATH_Vector toActor = Flat({actor.x - ground.x, actor.y - ground.y, 0.0f});
    const MATH_Vector last = Get(self, mv_LastPosition);
    MATH_Vector moved = Flat({at.x - last.x, at.y - last.y, 0.0f});
    if (MATH_Vec3IsZero(&moved))
    {
        HideDust(own);
        return;
    }
    MATH_Vec3Normalize(&moved);
    // The comma normalizes toActor only after the zero test, before the dot product reads it. The
    // absolute value makes pushing away and pulling closer count alike.
    const bool facing = !MATH_Vec3IsZero(&toActor) &&
                        (AI_Vec_NormalizeXY(&toActor), std::fabs(MATH_Vec3Dot(&moved, &toActor)) > kFacing);
    const float a = Get(self, mf_EventObject_Length_A);
    const float b = Get(self, mf_EventObject_Length_B);
    float across = facing ? b : a;
    float along = facing ? a : b;
    // Moving toward or away from the actor, across ends up as the grabbed length; moving sideways,
    // as the other one. With A 1 and B 2, grabbing A and pushing starts with across 2 and along 1,
    // and the swap gives 1 and 2. The exact comparison works because fn_GrabFace stores the box's
    // own value.
    if (Get(self, mf_GrabbedLength) == a)
    {
        std::swap(across, along);
    }
    // Half the length along the movement, backwards from the ground point: an along of 2 puts the
    // dust 1 unit behind.
    const MATH_Vector trailing{ground.x - moved.x * along / 2, ground.y - moved.y * along / 2,
                               ground.z - moved.z * along / 2};
    if (material & kSoftGround)
    {
        if (OBJ_GameObject* emitter = ObjectOf(own))
        {
            AI_PartGen_ChangeFlags(emitter, 0, kBoxPushHidden);
            AI_Obj_SetPosition(emitter, {trailing.x, trailing.y, trailing.z + 0.5f});
        }
        return;
    }
    OBJ_GameObject* dust = SharedDust();
    AI_PartGen_ChangeFlags(dust, 0, kBoxPushHidden);
    AI_Obj_SetPosition(dust, {trailing.x, trailing.y, trailing.z + 0.1f});
    // Grows with the side that lies across the movement: a length of 2 gives 0.8.
    AI_PartGen_SetParam(dust, 1, 0.4f * across);
    AI_PartGen_SetParam(dust, 2, 0.1f);
    AI_Obj_SetSightAndUp(dust, moved, {0, 0, 1});
}

// Starts a shove, but only for a resting box that is not locked. The motion state stays kResting
// during a shove, so a second push is accepted and starts the length again from 0.
void fn_Push(ObjRef box, const MATH_Vector& direction)
{
    static KeyCache keys({KeySpec{type::Function, kPushedKey}});
    keys.Refresh();
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_MotionState) != kResting || Get(self, mb_PushLocked))
    {
        return;
    }
    MATH_Vector unit{};
    AI_Vec_Normalize(&direction, &unit);
    Set(self, mb_Shoving, 1);
    Set(self, mf_ShoveDone, 0.0f);
    Set(self, mf_ShoveLength, kShoveLength);
    Set(self, mv_ShoveDirection, unit);
    // A pause left above 0 would make fn_Shove count down instead of moving the box.
    Set(self, mf_ShovePause, 0.0f);
    Set(self, mi_MotionState, static_cast<std::int32_t>(kResting));
    AI_Flow_SwitchTrack(2, keys.Function(0));
}

// One run of the pushed track: move, refresh blockers and dust, then decide whether the box tips,
// comes to rest or stays on the track. The track serves both a free shove and a box held by a
// father, and the father decides which endings apply.
int bhv_Pushed()
{
    static KeyCache keys({KeySpec{type::Function, kTipKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* box = AI_CurObject;
    const ObjRef me = RefOf(box);
    Release(box);
    const std::int32_t done = fn_Shove(me);
    fn_UpdateBlockers(me);
    fn_UpdateDust(me);
    // Stored only after the blockers and the dust have measured this run's movement against the
    // old value.
    Set(self, mv_LastPosition, PositionOf(me));
    OBJ_GameObject* father = AI_Obj_GetFather(box);
    if (Get(self, mb_CanTip) && TipsOver(box))
    {
        if (father)
        {
            HideDust(Get(self, mo_Emitter));
        }
        fn_ClearBlockers(me);
        fn_NotifyMoved(me, 0);
        // The shove is cancelled here, so that no unfinished movement is left for a later pushed
        // track.
        Set(self, mb_Shoving, 0);
        Set(self, mf_ShovePause, 0.0f);
        Set(self, mi_MotionState, static_cast<std::int32_t>(kTipping));
        Talvan::fn_AbortPushPull(kMainActor);
        AI_Dyn_SetSubRecordValue(box, 1.0f);
        AI_Flow_SwitchTrack(2, keys.Function(0));
        return kGoOn;
    }
    // With a father the box stays on this track after the shove, ready for the next one; without
    // one it is held at rest and the track stops.
    if (done == 1)
    {
        if (!father)
        {
            Hold(box);
            Set(self, mi_MotionState, static_cast<std::int32_t>(kResting));
            AI_Flow_StopTrack(2);
        }
        return kGoOn;
    }
    // The leash and the distance watch apply only to a held box.
    if (!father)
    {
        return kGoOn;
    }
    const MATH_Vector home = Get(self, mv_HomePosition);
    const MATH_Vector at = PositionOf(me);
    // Measured from mv_HomePosition, and reaching the length exactly already breaks the leash.
    // WatchDistance still runs afterwards in the same frame.
    if (Get(self, mb_Leash) && std::sqrt(MATH_Vec3DistanceSq(&home, &at)) >= Get(self, mf_LeashLength))
    {
        BreakLeash(self, box, father);
    }
    WatchDistance(self, box);
    return kGoOn;
}

} // namespace scripts::IO_Box
