/*
 * Keeps a throw target in the typed list while it exists and carries its active and single-use
 * flags across saves. Starting loads the flags and joins the list; a checkpoint message, the save
 * function and removal write them back. The record belongs to mk_owner, and a target without an
 * owner is neither saved nor loaded. Both flags travel as bits of one value, so saving and loading
 * must agree on the bits.
 */
#include "scripts/objects/io_throwtarget.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_ThrowTarget
{
namespace
{
constexpr auto _i_ActiveStatus = VarOf<std::int32_t>(kVars, "_i_ActiveStatus");
constexpr auto mi_Order = VarOf<std::int32_t>(kVars, "mi_Order");
constexpr auto mi_SingleUse = VarOf<std::int32_t>(kVars, "mi_SingleUse");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
// Both flags share one saved value: active alone is 0x1000000, active and single-use together
// 0x3000000.
constexpr std::int32_t kActiveBit = 1 << 24;
constexpr std::int32_t kSingleUseBit = 1 << 25;
constexpr int kStateByte = 64;
} // namespace

int bhv_Init()
{
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    AI_Msg_EnableReceive(AI_CurObject);
    Set(AI_CurInstance, mi_Order, 0);
    // The default for a target without a record. It has to be set before fn_Mem_Load runs, or it
    // would overwrite the restored status.
    Set(AI_CurInstance, _i_ActiveStatus, 1);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    const ObjRef target = RefOf(AI_CurObject);
    // Loaded before joining, so that whoever finds the target in the list meets its restored
    // status.
    fn_Mem_Load(target);
    IO_Manager::JoinTypedList(objects::kTypeThrowTarget, target);
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

int bhv_Messages()
{
    const ObjRef target = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(target);
                       }
                   });
    return kGoOn;
}

int bhv_Remove()
{
    const ObjRef target = RefOf(AI_CurObject);
    IO_Manager::LeaveTypedList(objects::kTypeThrowTarget, target);
    // Written here too, so changes since the last checkpoint are kept when the target goes.
    fn_Mem_Save(target);
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// A save keeps only zero or nonzero, so just 0 and 1 come back from a load unchanged.
void fn_SetActiveStatus(ObjRef target, std::int32_t status)
{
    Procedure frame(target, kModel);
    if (status != 0 && status != 1)
    {
        Diag_Hook("IO_ThrowTarget::fn_SetActiveStatus : invalid value for _i_ActiveStatus");
    }
    Set(frame.instance(), _i_ActiveStatus, status);
}

void fn_IsSingleUse(ObjRef target, std::int32_t* out)
{
    Procedure frame(target, kModel);
    *out = Get(frame.instance(), mi_SingleUse);
}

void fn_Mem_Save(ObjRef target)
{
    Procedure frame(target, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mk_owner);
    if (!self || owner == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    state.value = (Get(self, _i_ActiveStatus) ? kActiveBit : 0) | (Get(self, mi_SingleUse) ? kSingleUseBit : 0);
    objects::SaveRecord(owner, "", state);
}

// Changes the flags only when a record with a value is found; otherwise the target keeps those it
// has.
void fn_Mem_Load(ObjRef target)
{
    Procedure frame(target, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t owner = Get(self, mk_owner);
    if (owner == objects::kNone)
    {
        // Without an owner nothing can be remembered. That is reported only for a single-use
        // target, whose use would be forgotten.
        if (Get(self, mi_SingleUse))
        {
            Diag_Hook("IO_ThrowTarget: Object has no mk_owner to use to save it's data");
        }
        return;
    }
    objects::SavedState state;
    // No record is the normal case for a target not saved before, so it passes without a report,
    // unlike a record that holds no value.
    if (objects::LoadRecord(owner, "", &state) == objects::LoadResult::NoRecord)
    {
        return;
    }
    if (!state.hasValue)
    {
        Diag_Hook("IO_ThrowTarget::fn_Mem_Load : FACT_IsFlagAvailable returned FALSE");
        return;
    }
    Set(self, _i_ActiveStatus, (state.value & kActiveBit) ? 1 : 0);
    Set(self, mi_SingleUse, (state.value & kSingleUseBit) ? 1 : 0);
}

} // namespace scripts::IO_ThrowTarget
