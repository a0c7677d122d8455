// The message track shared by the Assassin and the Pouncer: newest message first, a hurt, an animation
// event and a life message to the model's procedures, 110 and 111 switching its flags on and off.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

namespace scripts::common
{

struct MessagesCopy
{
    void (*hurt)(ObjRef actor, std::int32_t* answer, const AI_Message& message);
    void (*event)(ObjRef actor, AI_Message* answer, const AI_Message& message);
    void (*life)(ObjRef actor, AI_Message* answer, const AI_Message& message);
    Var<std::int32_t> flags;
    // 110 clears this flag; 111 sets the flags to the offline word.
    std::int32_t deactivated;
    std::int32_t offline;
};
void Messages_Take(const MessagesCopy& copy, OBJ_GameObject* object, AI_Instance* self);

} // namespace scripts::common
