#pragma once

#include <cstdint>

struct OBJ_GameObject;

// stand-in: the AI messages are not built yet: an object's message queue holds only its count.
struct AI_MessageQueue
{
    std::uint32_t count;
    std::uint32_t words[15];
};

// stand-in: the AI messages are not built yet: drops the delayed messages that name the object.
void AI_DropDelayedMessages(const OBJ_GameObject* object);
