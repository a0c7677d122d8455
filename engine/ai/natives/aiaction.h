// Use counts of the shared animation data that scripts copy between kits: actions with their track lists
// and channel maps.
#pragma once

struct ACT_Action;
struct ANI_ChannelMap;

// One more use of the action and, for each item, of each of its track lists and of its channel map.
void ACT_UseAction(ACT_Action* action);
// Gives back what ACT_UseAction took; at the action's last use frees it. The reference becomes null.
void ACT_FreeAction(ACT_Action** action, int yield);
// Lowers the map's use count; at 0 frees it. The reference becomes null.
void ANI_ReleaseChannelMap(ANI_ChannelMap** map);

struct ANI_Player;

// Every layer of the player at the time.
void AI_Ani_SetPlayerTime(ANI_Player* player, float time);
