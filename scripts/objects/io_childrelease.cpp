/*
 * Hands the current object's sight and position to a target, each only if its flag is set, then
 * messages the target's attached children of one model. The object then waits for a message, which
 * also happens when there is no target. Nothing records that the work was done, so a later run
 * repeats all of it.
 */
#include "scripts/objects/io_childrelease.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivcr.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

#include <array>

namespace scripts::IO_ChildRelease
{
namespace
{
constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
constexpr auto mi_CopyPosition = VarOf<std::int32_t>(kVars, "mi_CopyPosition");
constexpr auto mi_CopySight = VarOf<std::int32_t>(kVars, "mi_CopySight");

constexpr int kMostChildren = 4;
constexpr std::int32_t kReseat = 107;
// Already due at the next delivery.
constexpr float kAtOnce = -10.5f;
} // namespace

int bhv_Release()
{
    static KeyCache keys({KeySpec{type::Model, kChildModelKey}});
    keys.Refresh();
    OBJ_GameObject* release = AI_CurObject;
    const AI_Instance* self = AI_CurInstance;
    if (OBJ_GameObject* target = ObjectOf(Get(self, mo_Target)))
    {
        if (Get(self, mi_CopySight))
        {
            MATH_Vector sight;
            AI_Obj_GetSight(release, &sight);
            AI_Obj_SetSight(target, sight);
        }
        // The placement comes before the children are told to re-seat, so they get their message
        // with the target already moved.
        if (Get(self, mi_CopyPosition))
        {
            AI_Obj_SetPosition(target, PositionOf(RefOf(release)));
        }
        std::array<OBJ_GameObject*, kMostChildren> children{};
        const int found =
            AI_Obj_CollectChildrenOfModel(target, ADDR32_ToPtrAs<AI_Model>(keys[0]), children.data(), kMostChildren);
        // The second bound keeps the index inside the four-slot array even if the returned count
        // is larger than the limit passed in.
        for (int i = 0; i < found && i < kMostChildren; ++i)
        {
            AI_Message message;
            AI_Msg_Reset(&message);
            message.sender = RefOf(release);
            message.id = objects::kMsgNotify;
            message.i1 = kReseat;
            AI_Msg_SendDelayed(children[static_cast<std::size_t>(i)], &message, kAtOnce);
            AI_Vcr_MarkObject(children[static_cast<std::size_t>(i)]);
        }
    }
    // This stands outside the target test, so an object without a target goes to sleep as well.
    AI_Obj_ChangeExtendedBits(release, AI_kWaitForMessage, 0);
    return kGoOn;
}

} // namespace scripts::IO_ChildRelease
