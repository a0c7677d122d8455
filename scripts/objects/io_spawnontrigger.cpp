/*
 * Waits for a trigger message and then places one copy of a fixed template object where the
 * spawner stands. The set-up function puts the message function on track 0, and that function
 * stops the track once a trigger has been handled. Both take their keys from one shared cache, so
 * the order of its entries matters to both.
 */
#include "scripts/objects/io_spawnontrigger.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_SpawnOnTrigger
{
namespace
{
constexpr int kEndRun = 0;

// The static cache is built on the first call and refreshed on each one. Callers use positions in
// this list: 0 is the template object, 1 the message function.
KeyCache<2>& Keys()
{
    static KeyCache keys({KeySpec{type::Object, kTemplateKey}, KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    return keys;
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* spawner = AI_CurObject;
    ForEachMessageUntil(spawner,
                        [&](const AI_Message& message)
                        {
                            // An event message counts only when its first parameter is the "on"
                            // event; other events are passed over and reading goes on.
                            const bool trigger = message.id == objects::kMsgSwitchOn ||
                                                 (message.id == objects::kMsgEvent && message.i1 == objects::kEventOn);
                            if (!trigger)
                            {
                                return kGoOn;
                            }
                            // A missing template does not keep the trigger waiting: the track is
                            // stopped below all the same, so the one chance is used up.
                            if (OBJ_GameObject* source = Keys().Object(0))
                            {
                                if (OBJ_GameObject* copy =
                                        AI_Obj_Duplicate(source, PositionOf(RefOf(spawner)), spawner))
                                {
                                    // Reached only when the duplication gave an object.
                                    AI_Obj_SetWorldToMain(copy);
                                }
                            }
                            // Later messages are never read: at most one copy.
                            AI_Flow_StopTrack(0);
                            return kEndRun;
                        });
    return kGoOn;
}

int bhv_Setup()
{
    AI_Flow_SwitchTrack(0, Keys().Function(1));
    return kGoOn;
}

} // namespace scripts::IO_SpawnOnTrigger
