// The hooks a player behaviour registers on the player itself: its enter hook for event 10 and its leave
// hook for event 11.
#pragma once

struct AI_Function;
struct OBJ_GameObject;

namespace scripts::Talvan
{

// Each hook that resolved (not null) listens to its event of the player.
void ListenToOwnEvents(OBJ_GameObject* player, AI_Function* enter, AI_Function* leave);

} // namespace scripts::Talvan
