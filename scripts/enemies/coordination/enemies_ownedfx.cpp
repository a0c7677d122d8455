/*
 * Ends the life of an effect object and takes it out of the reference lists that name it. A stop
 * message stores the current time and switches track 2 to the expiry procedure, which destroys the
 * object once the afterglow has passed. Release removes the object from its owner and, if
 * different, from its father.
 */
#include "scripts/enemies/coordination/enemies_ownedfx.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_OwnedFX
{
namespace
{
constexpr std::int32_t kStopId = 2;
constexpr std::int32_t kGeneratedFlag = 0x20000;
constexpr std::int32_t kHierarchyFlag = 0x400000;

KeyCache<2>& Keys()
{
    static KeyCache<2> keys({KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Function, kExpireKey}});
    keys.Refresh();
    return keys;
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(me,
                   [&](const AI_Message& message)
                   {
                       if (message.id == kStopId && message.i1 == kStopCode)
                       {
                           // Stored before the switch, because bhv_Expire measures the afterglow
                           // from this time.
                           Set(self, mf_StopTime, AI_Time_GetCurrent());
                           AI_Flow_SwitchTrack(2, Keys().Function(1));
                       }
                   });
    return kGoOn;
}

int bhv_Release()
{
    OBJ_GameObject* me = AI_CurObject;
    const ObjRef owner = Get(AI_CurInstance, mo_Owner);
    const ObjRef manager = Keys()[0];
    if (owner != kNoObject)
    {
        Diag_Hook("Enemies_OwnedFX - Release : the owner drops its reference");
        Combat_Manager::fn_Reference_RemoveFromActor(manager, owner, RefOf(me));
    }
    if (AI_Obj_TestIdentityFlags(me, kHierarchyFlag))
    {
        OBJ_GameObject* father = AI_Obj_GetFather(me);
        // A father that is also the owner was handled above, so the reference is not removed
        // twice.
        if (father && !Designates(owner, RefOf(father)))
        {
            Combat_Manager::fn_Reference_RemoveFromActor(manager, RefOf(father), RefOf(me));
        }
    }
    return kGoOn;
}

int bhv_Expire()
{
    OBJ_GameObject* me = AI_CurObject;
    // Only objects with the generated flag are destroyed; others stay even after the afterglow.
    if (AI_Obj_TestIdentityFlags(me, kGeneratedFlag) && AI_Time_IsElapsed(Get(AI_CurInstance, mf_StopTime), kAfterglow))
    {
        // Any result but kGoOn goes straight back to the caller.
        if (const int result = AI_Obj_Destroy(me); result != kGoOn)
        {
            return result;
        }
    }
    return kGoOn;
}

} // namespace scripts::Enemies_OwnedFX
