// The moving door's set-up, start, refresh, removal and save functions.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_movingdoor_sounds.h"
#include "scripts/objects/io_movingdoor_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_MovingDoor
{
namespace
{
constexpr int kStateByte = 64;
constexpr std::int32_t kFlagChecked = 0x1000;
constexpr std::int32_t kFlagSliding = 0x100;
constexpr std::int32_t kFlagTurning = 0x200;

// Only reports a mismatch; the set-up carries on with the door as it is.
void CheckFlag(std::int32_t flag)
{
    if (!AI_Obj_TestExtendedFlags(AI_CurObject, static_cast<std::uint32_t>(flag)))
    {
        Diag_Hook("IO_MovingDoor: the object's extended flags do not fit the door");
    }
}

// The geometry of the state: all bits set when the switch is on, all cleared when it is off.
void SwitchGeometry(std::int32_t on, std::int32_t mask)
{
    // Bits outside the mask appear in neither argument and stay unchanged: 255 touches the low
    // eight bits, -1 all 32.
    if (Get(AI_CurInstance, mi_CollisionSwitching) && AI_Obj_TestIdentityFlags(AI_CurObject, 0x100))
    {
        AI_Col_ChangeGeometryFlags(AI_CurObject, on ? mask : 0, on ? 0 : mask);
    }
}
} // namespace

// Works out the start and end poses from the door's data and leaves the door standing at its
// start. A translation, world or local, makes the poses positions; without one they are sight
// directions. Turning decides by the rotation axis instead, so a sliding door must have a zero
// axis for the two to agree.
int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* door = AI_CurObject;
    AI_Inst_SetStateByte(door, kStateByte);
    AI_Msg_EnableReceive(door);
    AI_Obj_ChangeExtendedBits(door, 1, 0);
    CheckFlag(kFlagChecked);
    const std::int32_t owner = Get(self, mk_owner);
    if (owner == objects::kNone)
    {
        Diag_Hook("IO_MovingDoor: the owner key is not set");
    }
    objects::CheckOwnerKey(owner, "IO_MovingDoor: the owner key is not the door's own key");
    Set(self, mi_StopRequest, 0);
    Set(self, mi_CloseAllowed, 0);
    Set(self, mi_Retrigger, 0);
    const MATH_Vector position = PositionOf(RefOf(door));
    const MATH_Vector translation = Get(self, mv_Translation);
    const MATH_Vector local = Get(self, mv_LocalTranslation);
    const bool placedAtEnd = Get(self, mi_PlacedAtEnd) != 0;
    if (!MATH_Vec3IsZero(&translation) || !MATH_Vec3IsZero(&local))
    {
        MATH_Vector offset = translation;
        // The world translation wins when both are given; the local one is turned into world axes
        // by the door's orientation at this moment.
        if (MATH_Vec3IsZero(&translation))
        {
            AI_Obj_DirToWorld(door, &local, &offset);
        }
        // With an offset of 3 along x, a door placed at its end at x = 10 starts at 7 and ends at
        // 10; placed at its start, it runs from 10 to 13.
        const MATH_Vector start =
            placedAtEnd ? MATH_Vector{position.x - offset.x, position.y - offset.y, position.z - offset.z} : position;
        Set(self, mv_StartPose, start);
        Set(self, mv_EndPose, MATH_Vector{start.x + offset.x, start.y + offset.y, start.z + offset.z});
        if (placedAtEnd)
        {
            AI_Obj_SetPosition(door, start);
        }
        CheckFlag(kFlagSliding);
    }
    else
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(door, &sight);
        const MATH_Vector localAxis = Get(self, mv_RotationAxis);
        MATH_Vector axis{};
        AI_Obj_DirToWorld(door, &localAxis, &axis);
        const float angle = Get(self, mf_RotationAngle);
        MATH_Vector other{};
        // The placed sight is one end of the turn and this result the other. A door placed at its
        // end is turned back by the negative angle, and the two are then stored the other way
        // round.
        AI_Vec_RotateAroundAxis(&sight, &axis, placedAtEnd ? -angle : angle, &other);
        Set(self, mv_StartPose, placedAtEnd ? other : sight);
        Set(self, mv_EndPose, placedAtEnd ? sight : other);
        if (placedAtEnd)
        {
            AI_Obj_SetSight(door, other);
        }
        CheckFlag(kFlagTurning);
    }
    if (Get(self, mi_GridMode))
    {
        // The position is read again because the door may just have been moved back to its start.
        // The volume's corners are relative to it, so the sum gives a box in world axes at the
        // start pose.
        const MATH_Vector at = PositionOf(RefOf(door));
        MATH_Vector low{}, high{};
        AI_Col_GetBVMin(door, &low);
        AI_Col_GetBVMax(door, &high);
        Set(self, mv_GridMin, MATH_Vector{at.x + low.x, at.y + low.y, at.z + low.z});
        Set(self, mv_GridMax, MATH_Vector{at.x + high.x, at.y + high.y, at.z + high.z});
    }
    return kGoOn;
}

// Brings the door into the level: registration, saved state, messages, collision, grid. The saved
// state has to be loaded before the refresh, which chooses sounds and geometry by mi_State.
int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMotionKey}, KeySpec{type::Function, kMessagesKey},
                          KeySpec{type::Function, kRefreshKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef door = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), door, Get(self, mi_IOId));
    }
    fn_Mem_Load(door);
    AI_Flow_SwitchTrack(0, keys.Function(1));
    // Gives the geometry its closed setting first. The refresh then chooses again by state, but in
    // states that use mask 255 the higher bits keep what this call gave them.
    fn_SetCollision(door, Get(self, mi_CollisionClosed));
    const int refreshed = AI_Flow_CallFunction(keys.Function(2));
    // Another result ends the start here and goes back to the caller, before the grid is marked.
    if (refreshed != kGoOn)
    {
        return refreshed;
    }
    fn_GridClose(door);
    // Both switches are needed. The opening then replaces whatever state was loaded.
    if (Get(self, mi_ActiveAtStart) && Get(self, mi_OpenAtStart))
    {
        Set(self, mi_State, static_cast<std::int32_t>(kOpenStart));
        AI_Flow_SwitchTrack(2, keys.Function(0));
    }
    else
    {
        AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
    }
    return kGoOn;
}

// Brings sounds and geometry into line with mi_State without moving the door or changing its
// state. Each case stops the sounds that do not belong to the state and leaves the others to play
// on.
int bhv_Refresh()
{
    const std::int32_t state = Get(AI_CurInstance, mi_State);
    switch (state)
    {
    case kClosed:
        for (auto handle : {mh_Move, mh_OpenStart, mh_OpenEnd, mh_CloseStart, mh_MoveBack, mh_CloseEnd})
        {
            Stop(handle);
        }
        SwitchGeometry(Get(AI_CurInstance, mi_CollisionClosed), -1);
        break;
    case kOpenStart:
    case kOpening:
        // The move sound is stopped only at the start of the opening; in kOpening it may belong to
        // the movement under way. The opening's own start sound is left alone in both states.
        if (state == kOpenStart)
        {
            Stop(mh_Move);
        }
        for (auto handle : {mh_OpenEnd, mh_CloseStart, mh_MoveBack, mh_CloseEnd})
        {
            Stop(handle);
        }
        SwitchGeometry(Get(AI_CurInstance, mi_CollisionOpening), -1);
        break;
    case kOpen:
        for (auto handle : {mh_Move, mh_OpenStart, mh_OpenEnd, mh_CloseStart, mh_MoveBack, mh_CloseEnd})
        {
            Stop(handle);
        }
        SwitchGeometry(Get(AI_CurInstance, mi_CollisionOpen), 255);
        break;
    case kCloseStart:
    case kClosing:
        // The same split as for opening: kClosing keeps the move sound. The sounds of both starts
        // and of moving back are left to play out.
        if (state == kCloseStart)
        {
            Stop(mh_Move);
        }
        Stop(mh_OpenEnd);
        Stop(mh_CloseEnd);
        SwitchGeometry(Get(AI_CurInstance, mi_CollisionClosing), 255);
        break;
    case kClosedEnd:
        // mh_CloseEnd is missing from this list, so the sound of the closing's end can finish;
        // kClosed stops it as well.
        for (auto handle : {mh_Move, mh_OpenStart, mh_OpenEnd, mh_CloseStart, mh_MoveBack})
        {
            Stop(handle);
        }
        SwitchGeometry(Get(AI_CurInstance, mi_CollisionClosed), 255);
        break;
    default:
        break;
    }
    return kGoOn;
}

// The state is saved whether or not the manager is ready; only the removal from its list depends
// on that.
int bhv_Unregister()
{
    const ObjRef door = RefOf(AI_CurObject);
    fn_Mem_Save(door);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), door);
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

} // namespace scripts::IO_MovingDoor
