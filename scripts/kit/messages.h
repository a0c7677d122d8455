// Messages as the scripts handle them: whole 52-byte copies, newest first.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/trackend.h"

namespace scripts
{

// A message loop takes at most this many messages in one run; the rest wait for the next run.
inline constexpr int kMessagesPerRun = 64;

// The newest message of the object's queue, copied whole; id 0 when the queue is empty.
AI_Message TakeNewest(OBJ_GameObject* object);
// Reports a message loop that stopped at its cap.
void ReportMessageCap();

// While the object's queue holds messages, takes the newest and hands it over (messages that arrive
// meanwhile are taken in the same run), up to the cap. A handler's answer other than 1000 (its object
// destroyed, for one) ends the loop and is returned.
template <class Handle> int ForEachMessageUntil(OBJ_GameObject* object, Handle handle)
{
    for (int taken = 0; AI_Msg_GetCount(object) > 0; ++taken)
    {
        if (taken == kMessagesPerRun)
        {
            ReportMessageCap();
            break;
        }
        if (const int result = handle(TakeNewest(object)); result != kGoOn)
        {
            return result;
        }
    }
    return kGoOn;
}
template <class Handle> void ForEachMessage(OBJ_GameObject* object, Handle handle)
{
    ForEachMessageUntil(object,
                        [&](const AI_Message& message)
                        {
                            handle(message);
                            return kGoOn;
                        });
}

} // namespace scripts
