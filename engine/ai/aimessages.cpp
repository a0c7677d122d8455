// stand-in: see aimessages.h.
#include "engine/ai/aimessages.h"

#include "engine/world/gameobject.h"

void AI_Msg_Send(OBJ_GameObject* object, AI_Message* message)
{
    constexpr std::uint32_t kHasAi = 0x40000;
    if (!object || !object->extended || !object->extended->messageQueue || !(object->secondFlags & kHasAi) ||
        !(object->identityFlags & OBJ_ID_MESSAGE_QUEUE))
    {
        return;
    }
    AI_MessageQueue* queue = object->extended->messageQueue;
    if (queue->count < 5)
    {
        queue->messages[queue->count++] = *message;
    }
}

void AI_DropDelayedMessages(const OBJ_GameObject* object) {}
