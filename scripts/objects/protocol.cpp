/*
 * Builds Event messages and sends them at once or after a delay, and tests incoming ids against
 * configured pairs. Both senders do nothing without a target object.
 */
#include "scripts/objects/protocol.h"

#include "scripts/kit/objref.h"

namespace scripts::objects
{

bool MatchesPair(std::int32_t pair, std::int32_t id, std::int32_t parameter)
{
    // Must come first: 999999 is above 0xFFFF and would otherwise be split like a real pair.
    if (pair == kPairUnset)
    {
        return false;
    }
    const std::uint32_t bits = static_cast<std::uint32_t>(pair);
    if (static_cast<std::int32_t>(bits & 0xFFFFu) != id)
    {
        return false;
    }
    // With 0x00010007, id 7 matches only with parameter 1; plain 7 matches it with any.
    return bits < 0x10000u || static_cast<std::int32_t>(bits >> 16) == parameter;
}

AI_Message EventMessage(std::uint32_t sender, std::int32_t code, std::int32_t value)
{
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = sender;
    message.id = kMsgEvent;
    message.i1 = code;
    message.i2 = value;
    return message;
}

void SendEvent(std::uint32_t sender, std::uint32_t target, std::int32_t code, std::int32_t value)
{
    if (OBJ_GameObject* to = ObjectOf(target))
    {
        AI_Message message = EventMessage(sender, code, value);
        AI_Msg_Send(to, &message);
    }
}

void SendAfter(OBJ_GameObject* target, AI_Message message, float delay)
{
    if (!target)
    {
        return;
    }
    if (delay > 0.0f)
    {
        AI_Msg_SendDelayed(target, &message, delay);
    }
    else
    {
        AI_Msg_Send(target, &message);
    }
}

} // namespace scripts::objects
