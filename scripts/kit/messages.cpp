/*
 * Takes queued messages as copies and reports capped loops.
 */
#include "scripts/kit/messages.h"

#include "scripts/kit/diag.h"

namespace scripts
{

AI_Message TakeNewest(OBJ_GameObject* object)
{
    AI_Message message{};
    // Null leaves the zeroed message, so the caller sees id 0.
    if (const AI_Message* taken = AI_Msg_TakeLast(object))
    {
        message = *taken;
    }
    return message;
}

void ReportMessageCap()
{
    Diag_Hook("message loop: too many messages in one run", {static_cast<float>(kMessagesPerRun)});
}

} // namespace scripts
