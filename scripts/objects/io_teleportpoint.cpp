/*
 * Keeps a teleport point in the manager's typed list and carries two small numbers across its
 * removal. Start restores the numbers and then joins the list; removal leaves the list and saves
 * them, and a separate function saves on demand. Saving and loading pack both numbers into one
 * record under the owner key and have to agree on its bits.
 */
#include "scripts/objects/io_teleportpoint.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_TeleportPoint
{
namespace
{
constexpr auto mi_Level = VarOf<std::int32_t>(kVars, "mi_Level");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mi_Value = VarOf<std::int32_t>(kVars, "mi_Value");
// The mask for one number, 0 to 63. It must match the shift below, or the two numbers would
// overlap.
constexpr std::int32_t kSixBits = 0x3F;
constexpr int kLevelShift = 6;
constexpr int kStateByte = 64;
} // namespace

int bhv_Init()
{
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    return kGoOn;
}

int bhv_Start()
{
    const ObjRef point = RefOf(AI_CurObject);
    // Loading comes first, so the point is listed with its restored numbers.
    fn_Mem_Load(point);
    IO_Manager::JoinTypedList(objects::kTypeTeleportPoint, point);
    return kGoOn;
}

int bhv_Remove()
{
    const ObjRef point = RefOf(AI_CurObject);
    IO_Manager::LeaveTypedList(objects::kTypeTeleportPoint, point);
    fn_Mem_Save(point);
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Mem_Save(ObjRef point)
{
    Procedure frame(point, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mk_owner);
    // Without an owner key there is nothing to file the record under, so nothing is saved.
    if (!self || owner == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    // Value 5 and level 3 give 5 | (3 << 6) = 197. Larger numbers lose their upper bits: 64 is
    // stored as 0.
    state.value = (Get(self, mi_Value) & kSixBits) | ((Get(self, mi_Level) & kSixBits) << kLevelShift);
    objects::SaveRecord(owner, "", state);
}

void fn_Mem_Load(ObjRef point)
{
    Procedure frame(point, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    objects::SavedState state;
    const objects::LoadResult result = objects::LoadRecord(
        Get(self, mk_owner), "IO_TeleportPoint: Object has no mk_owner to use to save it's data", &state);
    // The variables keep the values they already had when there is no owner or no record.
    if (result == objects::LoadResult::NoOwner || result == objects::LoadResult::NoRecord)
    {
        return;
    }
    if (!state.hasValue)
    {
        Diag_Hook("IO_TeleportPoint::fn_Mem_Load : FACT_IsFlagAvailable returned FALSE");
        return;
    }
    // Undoes the packing: 197 & 63 = 5, and 197 >> 6 = 3.
    Set(self, mi_Value, state.value & kSixBits);
    Set(self, mi_Level, (state.value >> kLevelShift) & kSixBits);
}

} // namespace scripts::IO_TeleportPoint
