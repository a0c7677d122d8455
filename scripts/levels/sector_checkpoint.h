// stand-in: the sectors' checkpoints and progress points are not built yet. Each logs the sector in the
// stand-ins' log (talvan_calllog.h) while a test records; the checkpoint also stops the sector's track 4,
// where its entry action runs.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Sector
{

// At start, for types 5 and 13: whether this checkpoint takes the restore after a load.
void fn_Sector_CheckpointRestore(ObjRef sector);
// The entry actions of types 5 and 13.
void fn_Sector_Checkpoint(ObjRef sector);
void fn_Sector_ProgressPoint(ObjRef sector);

} // namespace scripts::Sector
