#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_registry.h"

namespace scripts::player
{
namespace
{
constexpr Row kRows[] = {
    {946, Talvan::kGroundMoveKey, Talvan::bhv_GroundMove},
    {947, Talvan::kOrientToObjectKey, Talvan::bhv_OrientToObject},
    {949, Talvan::kAirKey, Talvan::bhv_Air},
    {951, Talvan::kHangKey, Talvan::bhv_Hang},
    {953, Talvan::kWallingKey, Talvan::bhv_Walling},
    {955, Talvan::kEdgeClimbKey, Talvan::bhv_EdgeClimb},
    {956, Talvan::kPoleKey, Talvan::bhv_Pole},
    {957, Talvan::kJumpTakeOffKey, Talvan::bhv_JumpTakeOff},
    {959, Talvan::kUpkeepKey, Talvan::bhv_Upkeep},
    {960, Talvan::kFrameUpdateKey, Talvan::bhv_FrameUpdate},
    {963, Talvan::kColumnClimbKey, Talvan::bhv_ColumnClimb},
    {965, Talvan::kBeamWalkKey, Talvan::bhv_BeamWalk},
    {kAnyPosition, Talvan::kMountBeamOrEdgeKey, Talvan::bhv_MountBeamOrEdge},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::player
