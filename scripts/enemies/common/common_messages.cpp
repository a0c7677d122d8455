/*
 * Walks an actor's messages and routes them by id: hurt, event and life go to the model's own
 * procedures, while online and offline change the actor's flag variable directly. Other ids are
 * ignored. A message is handled before the next, so a later one sees the flags an earlier one
 * left.
 */
#include "scripts/enemies/common/common_messages.h"

#include "scripts/kit/messages.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kMessageHurt = 1;
constexpr std::int32_t kMessageEvent = 2;
constexpr std::int32_t kMessageLife = 7;
constexpr std::int32_t kMessageOnline = 110;
constexpr std::int32_t kMessageOffline = 111;
} // namespace

void Messages_Take(const MessagesCopy& copy, OBJ_GameObject* object, AI_Instance* self)
{
    const ObjRef me = RefOf(object);
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       // Made anew for each message, so nothing written for one carries over to
                       // the next.
                       AI_Message answer{};
                       switch (message.id)
                       {
                       case kMessageHurt:
                       {
                           std::int32_t hurt = 0;
                           copy.hurt(me, &hurt, message);
                           break;
                       }
                       case kMessageEvent:
                           copy.event(me, &answer, message);
                           break;
                       case kMessageLife:
                           copy.life(me, &answer, message);
                           break;
                       case kMessageOnline:
                           // Clears only the deactivated bits: flags 0x9 with deactivated 0x8
                           // become 0x1.
                           Set(self, copy.flags, Get(self, copy.flags) & ~copy.deactivated);
                           break;
                       case kMessageOffline:
                           // Overwrites the whole word, so bits set earlier are lost and a later
                           // online message does not bring them back.
                           Set(self, copy.flags, copy.offline);
                           break;
                       default:
                           break;
                       }
                   });
}

} // namespace scripts::common
