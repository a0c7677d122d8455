// The checkpoint sectors (types 5 and 13) and the progress points (type 13 with its progress flag): the
// entry actions that record the player's progress, and the restore after a load that one checkpoint takes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sector
{

// At start, for types 5 and 13: whether this checkpoint takes the restore after a load, and the restore
// itself (the main actor at the respawn object in its world, music, text, fade and weapon).
void fn_Sector_CheckpointRestore(ObjRef sector);
// The entry actions of types 5 and 13: the checkpoint (refused 1 while the player cannot take it: the
// entry action then stays on track 4 and tries again) and the progress point.
void fn_Sector_Checkpoint(ObjRef sector, std::int32_t* refused);
void fn_Sector_ProgressPoint(ObjRef sector);

} // namespace scripts::Sector
