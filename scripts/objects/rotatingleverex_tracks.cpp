// The lever's set-up, start, message function, movement watch, activation timer, removal and saved state.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/objects/rotatingleverex_sounds.h"
#include "scripts/objects/rotatingleverex_vars.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::RotatingLeverEx
{
namespace
{
constexpr float kDegrees = 0.017453f;
constexpr std::int32_t kTypeLever = 3;
constexpr std::int32_t kStepMessagesOn = 712;
constexpr std::int32_t kStepMessagesOff = 713;
constexpr std::int32_t kNotifyLeave = 5;
constexpr std::int32_t kFollowAngle = 3;
constexpr std::int32_t kFollowRatio = 1;
constexpr const char* kNoOwnerText =
    "The Owner's Key is not set. The object will not be where it is currently, "
    "but will be replace to it's original position";

// The leading non-empty entries of a list, at most its size.
std::int32_t Leading(const AI_Instance* self, Run<std::uint32_t> list)
{
    std::int32_t n = 0;
    while (n < static_cast<std::int32_t>(list.count) && GetAt(self, list, n) != kNoObject)
    {
        ++n;
    }
    return n;
}

void ListenForRemoval(OBJ_GameObject* lever)
{
    static KeyCache keys({KeySpec{type::Function, kRemovalKey}});
    keys.Refresh();
    AI_Flow_SetEventListener(lever, lever, kEventRemoval, keys.Function(0));
}

// The saved value: the flags, the direction at bit 8 and the quarter from bit 9.
std::int32_t Packed(const AI_Instance* self)
{
    const auto word = [&](Var<std::int32_t> var) { return static_cast<std::uint32_t>(Get(self, var)); };
    return static_cast<std::int32_t>(word(mi_Flags) + 512u * word(mi_Quarter) + 256u * word(mi_Direction));
}

void Unpack(AI_Instance* self, std::int32_t value)
{
    Set(self, mi_Flags, value & 0xFF);
    Set(self, mi_Direction, (value >> 8) & 1);
    Set(self, mi_Quarter, (value >> 9) & 0xF);
}

void TakeVector(AI_Instance* self, const MATH_Vector& saved)
{
    Set(self, mf_Angle, saved.x);
    Set(self, mf_TargetAngle, saved.y);
}
} // namespace

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* lever = AI_CurObject;
    AI_Msg_EnableReceive(lever);
    const float max = Get(self, mf_MaxAngle);
    const float min = Get(self, mf_MinAngle);
    if (max < 0.0f)
    {
        Diag_Hook("");
    }
    if (min > 0.0f)
    {
        Diag_Hook("");
    }
    const std::int32_t owner = Get(self, mk_owner);
    if (owner != objects::kNone)
    {
        objects::CheckOwnerKey(owner, "");
    }
    if (!Get(self, mi_FreeRotation) && max <= 0.0f && min >= 0.0f)
    {
        Diag_Hook("");
    }
    Set(self, mf_MaxAngle, max * kDegrees);
    Set(self, mf_MinAngle, min * kDegrees);
    MATH_Vector sight{};
    AI_Obj_GetSight(lever, &sight);
    Set(self, mv_RestSight, sight);
    Set(self, mi_SlaveCount, WrappingSum(Get(self, mi_SlaveCount), Leading(self, mao_Slaves)));
    Set(self, mi_EventObjectCount,
        WrappingSum(Get(self, mi_EventObjectCount), Leading(self, mao_EventObjects)));
    ListenForRemoval(lever);
    return kGoOn;
}

int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* lever = AI_CurObject;
    const ObjRef ref = RefOf(lever);
    if (Get(self, mi_Interactive))
    {
        IO_Manager::fn_AddTypedIO(IO_Manager::Object(), kTypeLever, ref);
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), ref, Get(self, mi_IOId));
    }
    fn_Mem_Load(ref);
    const float max = Get(self, mf_MaxAngle);
    const float min = Get(self, mf_MinAngle);
    if (max > 0.0f || min < 0.0f)
    {
        const float angle = Get(self, mf_Angle);
        if (max == angle)
        {
            Raise(self, kAtMax);
        }
        if (angle == min)
        {
            Raise(self, kAtMin);
        }
    }
    Orient(lever, self);
    ListenForRemoval(lever);
    return kGoOn;
}

int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kRemovalKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef lever = RefOf(object);
    int result = kGoOn;
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       if (result != kGoOn)
                       {
                           return;
                       }
                       float applied = 0.0f;
                       switch (message.id)
                       {
                       case objects::kMsgEvent:
                           if (message.i1 == kStepMessagesOn)
                           {
                               Set(self, mi_StepMessagesOn, 1);
                               fn_SendStepMessages(lever, 0, 1);
                           }
                           else if (message.i1 == kStepMessagesOff)
                           {
                               Set(self, mi_StepMessagesOn, 0);
                           }
                           break;
                       case objects::kMsgNotify:
                           if (message.i1 == objects::kNotifyCheckpoint)
                           {
                               fn_Mem_Save(lever);
                           }
                           else if (message.i1 == kNotifyLeave)
                           {
                               Diag_Hook("RotatingLeverEx: leaving");
                               AI_Flow_RemoveEventListener(object, object, kEventRemoval);
                               result = AI_Flow_CallFunction(keys.Function(0));
                           }
                           break;
                       case objects::kMsgSwitchOn:
                           Clear(self, kLocked);
                           break;
                       case objects::kMsgSwitchOff:
                           Raise(self, kLocked);
                           break;
                       case objects::kMsgFollow:
                           if (message.i1 == kFollowAngle)
                           {
                               fn_Rotate(lever, &applied, message.f1, 0);
                           }
                           else if (message.i1 == kFollowRatio)
                           {
                               const float min = Get(self, mf_MinAngle);
                               fn_Rotate(lever, &applied, min + (Get(self, mf_MaxAngle) - min) * message.f1,
                                         0);
                           }
                           else
                           {
                               Diag_Hook("RotatingLeverEx: unknown slave turn");
                               fn_Rotate(lever, &applied, 0.0f, 0);
                           }
                           break;
                       default:
                           break;
                       }
                   });
    return result;
}

int bhv_Watch()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mf_Delta) == 0.0f || Has(self, kAtStop))
    {
        if (Has(self, kMoving))
        {
            Play(ms_Stop);
        }
        EndOfMovement();
        Set(self, mf_Delta, 0.0f);
        fn_SendLimitMessages(RefOf(AI_CurObject), 2, 0);
        Clear(self, kMoving);
        AI_Flow_StopTrack(2);
    }
    Set(self, mf_Delta, 0.0f);
    return kGoOn;
}

int bhv_ActivationTimer()
{
    const AI_Instance* self = AI_CurInstance;
    if (AI_Time_IsElapsed(Get(self, mf_ActivationTime), Get(self, mf_ActivationDelay)))
    {
        fn_SendEventValue(RefOf(AI_CurObject), objects::kEventActivated);
        AI_Flow_StopTrack(3);
    }
    return kGoOn;
}

int bhv_Removal()
{
    const ObjRef lever = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        if (Get(AI_CurInstance, mi_Interactive))
        {
            IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), kTypeLever, lever);
        }
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), lever);
    }
    fn_Mem_Save(lever);
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Mem_Save(ObjRef lever)
{
    Procedure frame(lever, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef memory = Get(self, mo_Memory);
    const std::int32_t value = Packed(self);
    const MATH_Vector vector{Get(self, mf_Angle), Get(self, mf_TargetAngle), 0.0f};
    objects::SavedState state;
    state.extended = true;
    state.hasValue = memory == kNoObject;
    state.value = value;
    state.hasVector = memory == kNoObject;
    state.vector = vector;
    const std::int32_t owner = Get(self, mk_owner);
    objects::SaveRecord(owner, kNoOwnerText, state);
    if (owner == objects::kNone)
    {
        return;
    }
    for (const ObjRef storage : {memory, Get(self, mo_MemoryCopy)})
    {
        if (storage != kNoObject)
        {
            levels::fn_Memory_SetValue(storage, -1, value);
            levels::fn_Memory_SetVector(storage, 0, vector);
        }
    }
}

void fn_Mem_Load(ObjRef lever)
{
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef memory = Get(self, mo_Memory);
    if (memory != kNoObject)
    {
        std::int32_t storageOwner = objects::kNone;
        objects::fni_GetFirstInt(memory, &storageOwner);
        if (objects::HasRecord(storageOwner))
        {
            std::int32_t value = 0;
            MATH_Vector saved{};
            levels::fn_Memory_GetValue(memory, &value, -1);
            levels::fn_Memory_GetVector(memory, &saved, 0);
            Unpack(self, value);
            TakeVector(self, saved);
            Orient(frame.object(), self);
        }
        return;
    }
    objects::SavedState state;
    const objects::LoadResult result = objects::LoadRecord(Get(self, mk_owner), kNoOwnerText, &state);
    if (result == objects::LoadResult::NoOwner)
    {
        return;
    }
    if (result == objects::LoadResult::NoRecord)
    {
        fn_Announce(lever);
        return;
    }
    if (state.hasValue)
    {
        Unpack(self, state.value);
    }
    if (state.hasVector)
    {
        TakeVector(self, state.vector);
        Set(self, mf_LastStopAngle, kStopUnknown);
        Orient(frame.object(), self);
    }
    if (Get(self, mi_AnnounceOnLoad) == 1)
    {
        fn_Announce(lever);
    }
}

} // namespace scripts::RotatingLeverEx
