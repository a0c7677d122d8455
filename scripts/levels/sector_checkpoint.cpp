// stand-in: see sector_checkpoint.h.
#include "scripts/levels/sector_checkpoint.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Sector
{

void fn_Sector_CheckpointRestore(ObjRef sector)
{
    Talvan::LogStandIn("Sector::fn_Sector_CheckpointRestore", sector, {});
}

void fn_Sector_Checkpoint(ObjRef sector)
{
    Talvan::LogStandIn("Sector::fn_Sector_Checkpoint", sector, {});
    Procedure frame(sector);
    AI_Flow_StopTrack(4);
}

void fn_Sector_ProgressPoint(ObjRef sector)
{
    Talvan::LogStandIn("Sector::fn_Sector_ProgressPoint", sector, {});
}

} // namespace scripts::Sector
