// The actor manager's registered functions and the saved value it keeps in its instance record.
#include "scripts/enemies/brute/actor_manager.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Actor_Manager
{
namespace
{
constexpr std::int32_t kMsgStore = 7;
constexpr int kStateByte = 30;
// The initial value of mi_SavedValue_Key, meaning that no record is tied to the manager; restore
// and store then do nothing.
constexpr std::int32_t kNoRecord = -1;
constexpr std::int32_t kRecordKept = 32;

// Raises or lowers the flag in the game state's block, not in the manager's own: bhv_Init sets it
// and bhv_OnRemove clears it.
void SetReady(std::int32_t ready)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    Set(GameStateOf(keys[0]), kUniverseReady, ready);
}
} // namespace

int bhv_Listen()
{
    AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
    const ObjRef manager = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // The store request needs both the id and a first integer of 1; any other
                       // message is passed over.
                       if (message.id == kMsgStore && message.i1 == 1)
                       {
                           fn_SavedValue_Store(manager);
                       }
                   });
    return kGoOn;
}

int bhv_Wait_Start()
{
    static KeyCache keys({KeySpec{type::Function, kWaitKey}});
    keys.Refresh();
    Set(AI_CurInstance, mf_Wait_StartTime, AI_Time_GetCurrent());
    // The start time is written before the switch, since bhv_Wait itself records nothing.
    AI_Flow_SwitchCurrentTrack(keys.Function(0));
    return kGoOn;
}

// Nothing follows the wait: the track runs it again every turn, elapsed or not.
int bhv_Wait()
{
    return kGoOn;
}

int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Object, kObjectKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
    for (std::int32_t type = 0; type < static_cast<std::int32_t>(kTypes); ++type)
    {
        for (std::int32_t s = 0; s < static_cast<std::int32_t>(kSlots); ++s)
        {
            SetAt(self, mao_ActiveActors, {s, type}, kNoObject);
        }
    }
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(kSlots); ++s)
    {
        // A stamp of 0 is out of date once the clock reaches 0.25, so a slot's first cached query
        // after that casts a ray instead of trusting an old result.
        SetAt(self, maf_RayCheck_Time, s, 0.0f);
        SetAt(self, mai_RayCheck_Clear, s, 0);
    }
    // The mismatch is only reported; the flag is still raised below.
    if (AI_CurObject != keys.Object(0))
    {
        Diag_Hook("Actor_Manager::bhv_Init runs on another object than the manager");
    }
    // Raised last, when the lists and the ray cache have been reset, so a reader that sees the
    // flag does not find old entries.
    SetReady(1);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kListenKey}, KeySpec{type::Function, kOnRemoveKey}});
    keys.Refresh();
    AI_Flow_SwitchTrack(0, keys.Function(0));
    // The manager listens for its own removal, which is what brings bhv_OnRemove to run and store
    // the value.
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, kEventRemoval, keys.Function(1));
    fn_SavedValue_Restore(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_OnRemove()
{
    // Readiness is withdrawn first, then the value is stored while the instance can still be read.
    SetReady(0);
    fn_SavedValue_Store(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_SavedValue_Restore(ObjRef manager)
{
    Procedure frame(manager, kModel);
    const std::int32_t key = Get(frame.instance(), mi_SavedValue_Key);
    // The order matters: the flag test and the read below take no key and work on the record that
    // the find has just selected. If any part fails, mi_SavedValue keeps what it had.
    if (key != kNoRecord && AI_InstRec_Find(key) && AI_InstRec_TestFlags(kRecordKept))
    {
        Set(frame.instance(), mi_SavedValue, AI_InstRec_GetValue());
    }
}

void fn_SavedValue_Store(ObjRef manager)
{
    Procedure frame(manager, kModel);
    const std::int32_t key = Get(frame.instance(), mi_SavedValue_Key);
    if (key == kNoRecord)
    {
        return;
    }
    // Setting the value takes no key either, so a record must be current by then: the one found,
    // or else the one attached here.
    if (!AI_InstRec_Find(key))
    {
        AI_InstRec_Attach(key);
    }
    AI_InstRec_SetValue(Get(frame.instance(), mi_SavedValue));
}

} // namespace scripts::Actor_Manager
