// The action pack's registered functions.
#pragma once

namespace scripts::ActionPack
{

// Lends the pack's actions to the main actor's kit, then sets the pack's extended bit 0x4000 (it sleeps).
int bhv_Lend();
// Takes the lent actions back out of the main actor's kit.
int bhv_Unload();

} // namespace scripts::ActionPack
