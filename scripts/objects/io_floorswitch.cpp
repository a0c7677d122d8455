// The plate's set-up, message function, removal, keeping in place and saved state.
#include "scripts/objects/io_floorswitch.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_floorswitch_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>

namespace scripts::IO_FloorSwitch
{
namespace
{
constexpr int kStateByte = 64;
constexpr std::int32_t kFlagChecked = 0x1000;
constexpr std::int32_t kFlagPlaced = 0x100;
// The distance between the up and down poses. The zone height below is half of the zone's z size
// (0.2939 / 2 = 0.14695).
constexpr float kSink = 0.15f;
constexpr float kZoneHeight = 0.14695f;
constexpr MATH_Vector kZoneSize{1.5f, 1.5f, 0.2939f};
// A squared distance, so the plate may stray 10 units before it is put back.
constexpr float kDisplacedSquared = 100.0f;
constexpr std::int32_t kNotifyReseat = 107;
constexpr std::int32_t kMsgRestart = 104;
constexpr std::int32_t kCountMax = 15;
constexpr const char* kNoOwnerText = "The Owner's Key is not set. The object will not be where it is currently, "
                                     "but will be replace to it's original position";

// Moves a point along the plate's own up axis, turned into world space, so a tilted plate sinks
// along its tilt. For an upright plate at height 2, -0.15 gives 1.85.
MATH_Vector Offset(OBJ_GameObject* plate, const MATH_Vector& at, float up)
{
    const MATH_Vector local{0, 0, up};
    MATH_Vector world{};
    AI_Obj_DirToWorld(plate, &local, &world);
    return {at.x + world.x, at.y + world.y, at.z + world.z};
}

// The poses, the zone top above the up pose and the detection zone there.
void SetPoses(OBJ_GameObject* plate, AI_Instance* self, const MATH_Vector& up, const MATH_Vector& down)
{
    Set(self, mv_UpPosition, up);
    Set(self, mv_DownPosition, down);
    // Must be stored before PlaceZone, which reads it back to work out the zone's centre.
    Set(self, mv_ZoneTop, Offset(plate, Get(self, mv_UpPosition), kZoneHeight));
    PlaceZone(plate, self);
    AI_Col_SetZoneSize(plate, 2, kZoneSize);
}

AI_Function* PlateFunction()
{
    static KeyCache keys({KeySpec{type::Function, kPlateKey}});
    keys.Refresh();
    return keys.Function(0);
}

// The count cut to its four saved bits: more than 15 saves as 15, which still reads as pressed.
std::uint32_t Count(const AI_Instance* self, Var<std::int32_t> var)
{
    // The clamp also turns a negative count into 0. mi_TargetsTold can drop below 0, as each close
    // request takes one off.
    return static_cast<std::uint32_t>(std::clamp(Get(self, var), 0, kCountMax));
}

// From the lowest bit up: four bits of targets told, four of pressers, one each for return
// requested and stopped, then five of each mask. Three told, one presser and press mask 3 give 3 +
// 16 + 3072 = 3091. fn_Mem_Load must read the same positions.
std::int32_t Packed(const AI_Instance* self)
{
    const auto bits = [&](Var<std::int32_t> var, std::uint32_t width)
    { return static_cast<std::uint32_t>(Get(self, var)) & ((1u << width) - 1u); };
    // Five bits cover the near targets only. The far targets' bits of mi_PressMask are dropped, so
    // after a load their first delay applies again.
    return static_cast<std::int32_t>(Count(self, mi_TargetsTold) | Count(self, mi_Pressers) << 4 |
                                     bits(mb_ReturnRequested, 1) << 8 | bits(mb_Stopped, 1) << 9 |
                                     bits(mi_PressMask, 5) << 10 | bits(mi_ReleaseMask, 5) << 15);
}
} // namespace

// The zone's centre is relative to the plate and would sink along with it. Working it out again
// from the fixed world point mv_ZoneTop keeps the zone still: an upright plate sunk by 0.15 gets a
// local height of 0.14695 + 0.15 = 0.29695.
void PlaceZone(OBJ_GameObject* plate, const AI_Instance* self)
{
    const MATH_Vector top = Get(self, mv_ZoneTop);
    const MATH_Vector at = PositionOf(RefOf(plate));
    const MATH_Vector world{top.x - at.x, top.y - at.y, top.z - at.z};
    MATH_Vector local{};
    AI_Obj_DirToLocal(plate, &world, &local);
    AI_Col_SetZoneCenter(plate, 2, local);
}

// Makes the plate's present position the pose that fits its state and derives the other from it. A
// plate that is not up counts as down, so at height 5 its up pose becomes 5.15.
void Reseat(OBJ_GameObject* plate, AI_Instance* self)
{
    const MATH_Vector at = PositionOf(RefOf(plate));
    const bool up = Get(self, mi_PlateState) == kUp;
    SetPoses(plate, self, up ? at : Offset(plate, at, kSink), up ? Offset(plate, at, -kSink) : at);
}

// The event carries the plate's id and the object that pressed it. A delay of exactly 0 sends at
// once.
void Tell(ObjRef plate, const AI_Instance* self, ObjRef target, std::int32_t code, float delay)
{
    AI_Message message = objects::EventMessage(plate, code, Get(self, mi_IOId));
    message.object = Get(self, mo_Presser);
    if (delay == 0.0f)
    {
        AI_Msg_Send(ObjectOf(target), &message);
    }
    else
    {
        AI_Msg_SendDelayed(ObjectOf(target), &message, delay);
    }
}

// Runs on track 2 and ends by handing that track to the plate function or stopping it. The order
// matters: poses first, since the load may move the plate to the down pose, and the load before
// mb_StartActive is tested, since it may set that flag.
int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* plate = AI_CurObject;
    AI_Inst_SetStateByte(plate, kStateByte);
    AI_Msg_EnableReceive(plate);
    // Cleared before fn_Mem_Load, which may set both flags again from the record.
    Set(self, mb_Stopped, 0);
    Set(self, mb_ReturnRequested, 0);
    const MATH_Vector at = PositionOf(RefOf(plate));
    SetPoses(plate, self, at, Offset(plate, at, -kSink));
    for (const std::int32_t flag : {kFlagChecked, kFlagPlaced})
    {
        // A missing flag or owner key is only reported; the set-up goes on regardless.
        if (!AI_Obj_TestExtendedFlags(plate, static_cast<std::uint32_t>(flag)))
        {
            Diag_Hook("IO_FloorSwitch: the object's extended flags do not fit the plate");
        }
    }
    const std::int32_t owner = Get(self, mk_owner);
    if (owner == objects::kNone)
    {
        Diag_Hook("IO_FloorSwitch: the owner key is not set");
    }
    objects::CheckOwnerKey(owner, "IO_FloorSwitch: the owner key is not the plate's own key");
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), RefOf(plate), Get(self, mi_IOId));
    }
    fn_Mem_Load(RefOf(plate));
    AI_Flow_SwitchTrack(0, keys.Function(0));
    if (Get(self, mb_StartActive))
    {
        // This is track 2, which the plate function takes over from here. In the other case the
        // track stays empty until a switch-on message starts it.
        AI_Flow_SwitchCurrentTrack(PlateFunction());
    }
    else
    {
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* plate = AI_CurObject;
    ForEachMessage(plate,
                   [&](const AI_Message& message)
                   {
                       const std::int32_t state = Get(self, mi_PlateState);
                       switch (message.id)
                       {
                       case objects::kMsgEvent:
                       case objects::kMsgClosed:
                           if (message.id == objects::kMsgEvent && message.i1 == objects::kEventOn)
                           {
                               // Goes straight to kSinking and skips kPressed, the state that
                               // tells the targets, so a forced press sends them nothing.
                               Set(self, mb_ForcedPress, 1);
                               Set(self, mi_PlateState, kSinking);
                           }
                           else if (state >= kPressed && state <= kReleased)
                           {
                               // Only noted here: the plate may still be sinking or held down, and
                               // bhv_Plate acts on the flag once it reaches kReleased. Requests
                               // that come in other states are dropped.
                               Set(self, mb_ReturnRequested, 1);
                           }
                           break;
                       case objects::kMsgNotify:
                           if (message.i1 == objects::kNotifyCheckpoint)
                           {
                               fn_Mem_Save(RefOf(plate));
                           }
                           else if (message.i1 == kNotifyReseat)
                           {
                               Reseat(plate, self);
                           }
                           break;
                       case kMsgRestart:
                       case objects::kMsgSwitchOn:
                           Set(self, mb_Stopped, 0);
                           AI_Flow_SwitchTrack(2, PlateFunction());
                           break;
                       case objects::kMsgSwitchOff:
                           // The flag is saved, unlike the track's state. After a load bhv_Plate
                           // finds it set and stops its track again.
                           Set(self, mb_Stopped, 1);
                           AI_Flow_StopTrack(2);
                           break;
                       case objects::kMsgAskClose:
                       {
                           // Each request takes one off the count made when the plate was pressed,
                           // and the one that finds it at 1 sets off the close event to every
                           // target. With three told, the first two requests only count down from
                           // 3 to 1 and the third sends.
                           const std::int32_t told = Get(self, mi_TargetsTold);
                           Set(self, mi_TargetsTold, WrappingSum(told, -1));
                           if (told != 1)
                           {
                               break;
                           }
                           for (const auto& list : {mao_NearTargets, mao_FarTargets})
                           {
                               for (std::uint32_t i = 0; i < list.count; ++i)
                               {
                                   const ObjRef target = GetAt(self, list, i);
                                   if (target != kNoObject)
                                   {
                                       Tell(RefOf(plate), self, target, objects::kEventClose, 0.0f);
                                   }
                               }
                           }
                           break;
                       }
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

int bhv_Remove()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), RefOf(AI_CurObject));
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_KeepInPlace()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* plate = AI_CurObject;
    if (!Get(self, mb_KeepInPlace))
    {
        return kGoOn;
    }
    const MATH_Vector at = PositionOf(RefOf(plate));
    const MATH_Vector up = Get(self, mv_UpPosition);
    // Measured from the up pose in all states, as the sink of 0.15 is far too small to matter. The
    // square is rounded to a whole number first, so 100.4 still counts as in place.
    if (static_cast<float>(AI_RoundToInt(MATH_Vec3DistanceSq(&at, &up))) > kDisplacedSquared)
    {
        AI_Obj_SetPosition(plate, Get(self, mi_PlateState) != kUp ? Get(self, mv_DownPosition) : up);
    }
    return kGoOn;
}

void fn_Mem_Save(ObjRef plate)
{
    Procedure frame(plate, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    state.value = Packed(self);
    objects::SaveRecord(Get(self, mk_owner), kNoOwnerText, state);
}

void fn_Mem_Load(ObjRef plate)
{
    Procedure frame(plate, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    objects::SavedState state;
    const objects::LoadResult result = objects::LoadRecord(Get(self, mk_owner), kNoOwnerText, &state);
    // No record and a failed load differ: only the first announces the plate to the manager, the
    // second leaves the instance as it is.
    if (result == objects::LoadResult::NoRecord)
    {
        fn_Announce(plate);
        return;
    }
    if (result != objects::LoadResult::Restored || !state.hasValue)
    {
        return;
    }
    const std::int32_t v = state.value;
    Set(self, mi_TargetsTold, AI_List_GetBitField(v, 0, 4));
    Set(self, mi_Pressers, AI_List_GetBitField(v, 4, 4));
    Set(self, mb_ReturnRequested, AI_List_GetBitField(v, 8, 1));
    Set(self, mb_Stopped, AI_List_GetBitField(v, 9, 1));
    Set(self, mi_PressMask, AI_List_GetBitField(v, 10, 5));
    Set(self, mi_ReleaseMask, AI_List_GetBitField(v, 15, 5));
    // The plate is put straight into kDown, past kPressed, so loading does not send the press
    // events again. mb_StartActive makes bhv_Init run the plate function, which is needed to
    // notice when the plate is freed.
    if (Get(self, mi_Pressers) > 0)
    {
        Set(self, mb_StartActive, 1);
        AI_Obj_SetPosition(frame.object(), Get(self, mv_DownPosition));
        Set(self, mf_MoveStart, AI_Time_GetCurrent());
        Set(self, mi_PlateState, kDown);
    }
}

void fn_Announce(ObjRef plate)
{
    Procedure frame(plate, kModel);
    const std::int32_t id = Get(frame.instance(), mi_IOId);
    if (!frame.instance() || id == objects::kNone)
    {
        return;
    }
    AI_Message message = objects::EventMessage(frame.self(), objects::kEventRequest, id);
    AI_Msg_Send(ObjectOf(IO_Manager::Object()), &message);
}

} // namespace scripts::IO_FloorSwitch
