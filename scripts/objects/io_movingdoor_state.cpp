// The moving door's saved state, announcement, collision switch and grid marking.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_movingdoor_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <cmath>

namespace scripts::IO_MovingDoor
{
namespace
{
// The low four bits hold the state and the flags begin at bit 4, so the two parts cannot overlap.
// An open door (6) with closing allowed and its openers notified is saved as 6 + 0x10 + 0x80 =
// 0x96.
constexpr std::int32_t kStateBits = 0xF;
constexpr std::int32_t kSavedCloseAllowed = 0x10;
constexpr std::int32_t kSavedRetrigger = 0x20;
constexpr std::int32_t kSavedStopRequest = 0x40;
constexpr std::int32_t kSavedNotified = 0x80;
constexpr std::int32_t kSavedStayOpen = 0x100;
constexpr std::int32_t kSavedManualClose = 0x200;
constexpr std::int32_t kCollisionSwitchable = 0x100;
constexpr float kGridStep = 0.2f;
// A grid line never takes more steps than a grid rectangle may hold cells.
constexpr int kMaxGridSteps = 200;

// Pairs a bit of the saved value with the variable it stands for.
struct Flag
{
    std::int32_t bit;
    Var<std::int32_t> var;
};
// Saving and loading both walk this table, so a new flag needs one row here, with a bit outside
// kStateBits that no other row uses.
constexpr Flag kFlags[] = {
    {kSavedCloseAllowed, mi_CloseAllowed}, {kSavedRetrigger, mi_Retrigger}, {kSavedStopRequest, mi_StopRequest},
    {kSavedNotified, mi_OpenersNotified},  {kSavedStayOpen, mi_StayOpen},   {kSavedManualClose, mi_ManualClose},
};

// The saved state: the moves end where they lead, and a door that stays open is saved closed.
std::int32_t SavedState(std::int32_t state, bool stayOpen)
{
    if (stayOpen)
    {
        // The result is 3 and not 0: a non-zero state makes fn_Mem_Load start the motion track
        // again.
        return kClosedEnd;
    }
    switch (state)
    {
    case kCloseStart:
    case kClosing:
        return kClosedEnd;
    case kOpenStart:
    case kOpening:
        return kOpen;
    default:
        // The resting states 0, 3 and 6 pass unchanged; the mask keeps an odd value from spilling
        // into the flag bits.
        return state & kStateBits;
    }
}

} // namespace

// Gives the share of the way from one point to the other as a ratio of straight distances: from 0
// to 4 along one axis, a point at 1 gives 0.25. The ratio has no sign and exceeds 1 beyond the far
// end; equal ends give 1, which avoids a division by zero.
float Covered(const MATH_Vector& from, const MATH_Vector& to, const MATH_Vector& at)
{
    MATH_Vector whole{to.x - from.x, to.y - from.y, to.z - from.z};
    MATH_Vector done{at.x - from.x, at.y - from.y, at.z - from.z};
    const float length = MATH_Vec3Length(&whole);
    return length > 0.0f ? MATH_Vec3Length(&done) / length : 1.0f;
}

// Packs the state and the flags into one integer and stores it under the owner key. A door without
// an instance or an owner key saves nothing.
void fn_Mem_Save(ObjRef door)
{
    Procedure frame(door, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mk_owner);
    if (!self || owner == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    state.value = SavedState(Get(self, mi_State), Get(self, mi_StayOpen) != 0);
    for (const Flag& flag : kFlags)
    {
        state.value |= Get(self, flag.var) ? flag.bit : 0;
    }
    objects::SaveRecord(owner, "", state);
}

// Unpacks what fn_Mem_Save stored. A door barred from restoring, or one without a record, is
// announced to the manager instead; a record without a value changes nothing.
void fn_Mem_Load(ObjRef door)
{
    static KeyCache keys({KeySpec{type::Function, kMotionKey}});
    keys.Refresh();
    Procedure frame(door, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_NoRestore) == 1)
    {
        fn_Announce(door);
        return;
    }
    objects::SavedState state;
    const objects::LoadResult result =
        objects::LoadRecord(Get(self, mk_owner), "The owner key is not set for this object", &state);
    if (result == objects::LoadResult::NoRecord)
    {
        fn_Announce(door);
        return;
    }
    if (!state.hasValue)
    {
        return;
    }
    // Flags are only set here: a bit that is 0 leaves its variable as it stands and does not clear
    // it.
    for (const Flag& flag : kFlags)
    {
        if (state.value & flag.bit)
        {
            Set(self, flag.var, 1);
        }
    }
    const std::int32_t restored = state.value & kStateBits;
    Set(self, mi_State, restored);
    // A state other than 0, such as a saved 3 or 6, is handed to the motion function on track 2.
    if (restored != kClosed)
    {
        AI_Flow_SwitchTrack(2, keys.Function(0));
    }
    // Of the saved states, open alone needs the door moved away from its start pose. The state's
    // time becomes the time of loading, since a time from the earlier run would mean nothing here.
    if (restored == kOpen)
    {
        fn_SnapToEnd(door);
        Set(self, mf_StateTime, AI_Time_GetCurrent());
    }
}

void fn_Announce(ObjRef door)
{
    Procedure frame(door, kModel);
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

// Sets or clears all the geometry bits at once, whatever the door's state. The door's own switch
// and the identity flag are both needed, otherwise the geometry stays as it is.
void fn_SetCollision(ObjRef door, std::int32_t on)
{
    Procedure frame(door, kModel);
    if (Get(frame.instance(), mi_CollisionSwitching) && AI_Obj_TestIdentityFlags(frame.object(), kCollisionSwitchable))
    {
        AI_Col_ChangeGeometryFlags(frame.object(), on ? -1 : 0, on ? 0 : -1);
    }
}

// Writes the value into the cells at points 0.2 apart, with the start included and the end left
// out: a vector of length 0.5 gives ceil(2.5) = 3 points, at 0, 0.2 and 0.4.
void fn_SetGridAlongSegment(ObjRef door, const MATH_Vector& point, const MATH_Vector& vector, std::int32_t value)
{
    Procedure frame(door, kModel);
    if (!Get(frame.instance(), mi_GridMode) || AI_Grid_GetCount() <= 0)
    {
        return;
    }
    MATH_Vector direction = vector;
    // The length has to be taken before the next call, which normalizes the vector in place.
    const float length = MATH_Vec3Length(&direction);
    MATH_Vec3Normalize(&direction);
    // Whole steps of 0.2 below the length, counted once: a float loop would never end on a huge vector.
    const float steps = std::isfinite(length) && length > 0.0f ? std::ceil(length / kGridStep) : 0.0f;
    // The limit is tested on the float, before the cast, because converting a float too large for
    // an int is undefined. Lines longer than about 40 units are cut at 200 points.
    const int count = steps < kMaxGridSteps ? static_cast<int>(steps) : kMaxGridSteps;
    for (int i = 0; i < count; ++i)
    {
        const float d = kGridStep * static_cast<float>(i);
        const MATH_Vector at{point.x + d * direction.x, point.y + d * direction.y, point.z + d * direction.z};
        AI_Grid_SetCellAtPoint(&at, value);
    }
}

namespace
{
// Mode 1 marks a line through the door's present position, mode 2 the box that bhv_Init stored;
// other modes mark nothing. The handle passed in selects the open or the closed value.
void MarkGrid(ObjRef door, Var<std::int32_t> value)
{
    Procedure frame(door, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t mode = Get(self, mi_GridMode);
    if (mode == 1)
    {
        const MATH_Vector local = Get(self, mv_GridAxis);
        MATH_Vector axis{};
        // The axis is turned by the door's present orientation, so the line follows a door that
        // has turned.
        AI_Obj_DirToWorld(frame.object(), &local, &axis);
        const float half = Get(self, mf_GridHalfLength);
        const MATH_Vector at = PositionOf(frame.self());
        // The line is centred on the door: with a half length of 1 along x and the door at x = 5,
        // it starts at 4 and its vector is 2 long.
        fn_SetGridAlongSegment(door, {at.x - half * axis.x, at.y - half * axis.y, at.z - half * axis.z},
                               {2 * half * axis.x, 2 * half * axis.y, 2 * half * axis.z}, Get(self, value));
    }
    else if (mode == 2)
    {
        const MATH_Vector low = Get(self, mv_GridMin);
        const MATH_Vector high = Get(self, mv_GridMax);
        AI_Grid_StampRect(&low, &high, Get(self, value));
    }
}
} // namespace

void fn_GridOpen(ObjRef door)
{
    MarkGrid(door, mi_GridValueOpen);
}

void fn_GridClose(ObjRef door)
{
    MarkGrid(door, mi_GridValueClosed);
}

// Puts the door into the open state at its end pose in one step, without any motion or sound.
void fn_SnapToEnd(ObjRef door)
{
    Procedure frame(door, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_State, static_cast<std::int32_t>(kOpen));
    const MATH_Vector end = Get(self, mv_EndPose);
    // The end pose is a sight direction for a turning door and a position for a sliding one, so
    // the wrong branch would read a direction as a place.
    if (Turning(self))
    {
        AI_Obj_SetSightAndUp(frame.object(), end, {0, 0, 1});
    }
    else
    {
        AI_Obj_SetPosition(frame.object(), end);
        AI_Col_SetZoneMatrixPosition(frame.object(), end);
    }
}

// Switches only when track 2 is not already on the motion function, so a repeated call leaves a
// running motion alone.
void fn_StartMotion(ObjRef door)
{
    static KeyCache keys({KeySpec{type::Function, kMotionKey}});
    keys.Refresh();
    Procedure frame(door, kModel);
    if (frame.instance() && !AI_Flow_IsTrackFunction(2, keys.Function(0)))
    {
        AI_Flow_SwitchTrack(2, keys.Function(0));
    }
}

} // namespace scripts::IO_MovingDoor
