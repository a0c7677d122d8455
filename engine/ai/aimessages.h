#pragma once

#include <cstdint>

struct OBJ_GameObject;

// stand-in: the AI messages are not built yet: the 52-byte message between AI instances (objects as
// 32-bit addresses), an object's queue of five, and a send that only appends to a queue with room.
struct AI_Message
{
    std::uint32_t sender;
    std::uint32_t object;
    float vector1[3];
    float vector2[3];
    float float1;
    float float2;
    std::int32_t int1;
    std::int32_t int2;
    std::uint32_t id;
};
static_assert(sizeof(AI_Message) == 52);

struct AI_MessageQueue
{
    AI_Message messages[5];
    std::uint32_t count;
};

// stand-in: the AI messages are not built yet: appends a copy of the message to the queue of an object
// with extended data, a queue, an AI and identity flag 0x8000, when the queue has room; no event is raised
// and nothing is delayed.
void AI_Msg_Send(OBJ_GameObject* object, AI_Message* message);

// stand-in: the AI messages are not built yet: drops the delayed messages that name the object.
void AI_DropDelayedMessages(const OBJ_GameObject* object);
