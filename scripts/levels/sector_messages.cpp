// The sector's message function: switching from outside, the manager's triggers, the checkpoint.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::Sector
{
namespace
{
// With no function on track 4 or 1 the sector sleeps until a message arrives.
void SleepWhenIdle()
{
    // Track 4 carries the enter and leave functions; sleeping while one is set there would hold it
    // up until the next message.
    if (!AI_Flow_GetTrackFunction(4) && !AI_Flow_GetTrackFunction(1))
    {
        AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
    }
}
} // namespace

int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kEnterKey}, KeySpec{type::Function, kLeaveKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef sector = RefOf(AI_CurObject);
    const OBJ_GameObject* manager = ObjectOf(Sector_Manager::Object());
    ForEachMessage(
        AI_CurObject,
        [&](const AI_Message& message)
        {
            // The test for a manager comes first because, in a level without one, a sender that
            // resolves to no object would otherwise compare equal to it.
            const bool fromManager = manager && ObjectOf(message.sender) == manager;
            const bool event = message.id == objects::kMsgEvent;
            const bool broadcast = event && message.i1 == objects::kEventBroadcast &&
                                   Get(self, mi_ListensToChannel) == 1 && message.i2 == Get(self, mi_Channel);
            // A used-up sector ignores both on and off messages, whoever sends them, but still
            // answers the checkpoint notification below.
            const bool usedUp = (Get(self, mi_StateFlags) & kUsedUp) != 0;
            // The same request is handled by its source. The manager's means an actor has entered,
            // so the entry action starts on track 4. A broadcast on the sector's channel switches
            // the sector on and starts the entry action only if mi_EntryAtStart is set. Any other
            // sender just switches it on.
            if (message.id == objects::kMsgSwitchOn || (event && message.i1 == objects::kEventOn) || broadcast)
            {
                if (usedUp)
                {
                    return;
                }
                if (fromManager)
                {
                    ObjRef actor = message.object;
                    // The actor the manager found is the starting value; with mi_ActorFromZone at
                    // 1, fn_Sector_FindZoneActor gets the chance to replace it before it is
                    // stored.
                    if (Get(self, mi_ActorFromZone) == 1)
                    {
                        fn_Sector_FindZoneActor(sector, &actor);
                    }
                    Set(self, mo_Actor, actor);
                    Set(self, mf_RetriggerTimer, Get(self, mf_RetriggerDelay));
                    AI_Flow_SwitchTrack(4, keys.Function(0));
                }
                else if (broadcast)
                {
                    levels::fn_Sector_SwitchOn(sector);
                    if (Get(self, mi_EntryAtStart))
                    {
                        Set(self, mo_Actor, message.object);
                        Set(self, mf_RetriggerTimer, Get(self, mf_RetriggerDelay));
                        AI_Flow_SwitchTrack(4, keys.Function(0));
                    }
                }
                else if (Get(self, mi_WantedMember) == 0)
                {
                    levels::fn_Sector_SwitchOn(sector);
                }
            }
            else if (message.id == objects::kMsgSwitchOff || (event && message.i1 == objects::kEventOff))
            {
                if (usedUp)
                {
                    return;
                }
                if (fromManager)
                {
                    // The leave function goes on the same track as the enter function, so the two
                    // do not run side by side.
                    AI_Flow_SwitchTrack(4, keys.Function(1));
                }
                else if (Get(self, mi_WantedMember) == 1)
                {
                    levels::fn_Sector_SwitchOff(sector);
                }
            }
            else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
            {
                fn_Sector_SaveState(sector);
                // Its own notification comes back a frame after the checkpoint sent it, when every
                // object has saved its state in answer: what they saved becomes what a retry after a
                // death goes back to (the world's re-initialisation drops every record not committed).
                if (ObjectOf(message.sender) == AI_CurObject)
                {
                    AI_InstRec_CommitAllRecords();
                }
                SleepWhenIdle();
            }
        });
    // Needed besides the call in the handler, as it also covers a run with no message or with
    // messages of other kinds.
    SleepWhenIdle();
    return kGoOn;
}

} // namespace scripts::Sector
