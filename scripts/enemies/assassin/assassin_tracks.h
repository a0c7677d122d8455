// The Assassin's own tracks: set-up, start, messages, the frame's status and time factor, the restore and
// the removal, and the procedures that apply its status word and let go of what it holds.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Assassin
{

int bhv_Setup();
int bhv_Start();
int bhv_Messages();
int bhv_Frame();
int bhv_Restore();
int bhv_Remove();

// The changes of the status word: presence, striking parts, the fight, life and the camera's notice.
void fn_Flags_Apply(ObjRef actor);
// Deactivated: out of its spawner's list and into the death behaviour at action 0. Reactivated by a
// rewind: back in the list; by the spawner: back on its wall point, finding its wall again.
void fn_Life_Toggle(ObjRef actor);
// Each manager left that the universe says is in use.
void fn_Managers_Leave(ObjRef actor);
// The weapon freed of its grip (forget as given), off the actor and destroyed.
void fn_Weapon_Destroy(ObjRef actor, std::int32_t forget);

} // namespace scripts::Assassin
