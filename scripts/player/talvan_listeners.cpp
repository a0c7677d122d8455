/*
 * Registers the player as listener to its own enter and leave events, with the player as both
 * source and receiver, and leaves out a null hook.
 */
#include "scripts/player/talvan_listeners.h"

#include "engine/ai/natives/aiflow.h"

namespace scripts::Talvan
{
namespace
{
constexpr int kListenersEnterEvent = 10;
constexpr int kListenersLeaveEvent = 11;
} // namespace

void ListenToOwnEvents(OBJ_GameObject* player, AI_Function* enter, AI_Function* leave)
{
    if (enter)
    {
        AI_Flow_SetEventListener(player, player, kListenersEnterEvent, enter);
    }
    if (leave)
    {
        AI_Flow_SetEventListener(player, player, kListenersLeaveEvent, leave);
    }
}

} // namespace scripts::Talvan
