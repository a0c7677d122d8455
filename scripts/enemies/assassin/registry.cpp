/*
 * Ties each of the Assassin's behaviour keys to the function that runs it and hands the rows out
 * as one table.
 */
#include "scripts/enemies/assassin/registry.h"

#include "scripts/enemies/assassin/assassin_death.h"
#include "scripts/enemies/assassin/assassin_model.h"
#include "scripts/enemies/assassin/assassin_tracks.h"
#include "scripts/enemies/assassin/assassin_walling.h"

namespace scripts::assassin
{
namespace
{
// Each row takes kAnyPosition, so no row asks for a place of its own. A key paired with the wrong
// function would still compile, as the functions are listed by hand.
constexpr Row kRows[] = {
    {kAnyPosition, Assassin::kRestoreKey, Assassin::bhv_Restore},
    {kAnyPosition, Assassin::kSetupKey, Assassin::bhv_Setup},
    {kAnyPosition, Assassin::kStartKey, Assassin::bhv_Start},
    {kAnyPosition, Assassin::kRemoveKey, Assassin::bhv_Remove},
    {kAnyPosition, Assassin::kMessagesKey, Assassin::bhv_Messages},
    {kAnyPosition, Assassin::kFrameKey, Assassin::bhv_Frame},
    {kAnyPosition, Assassin::kDeathKey, Assassin::bhv_Death},
    {kAnyPosition, Assassin::kWallWaitKey, Assassin::bhv_WallWait},
    {kAnyPosition, Assassin::kWallKey, Assassin::bhv_Wall},
    {kAnyPosition, Assassin::kWallStartKey, Assassin::bhv_WallStart},
    {kAnyPosition, Assassin::kHideEdgeKey, Assassin::bhv_HideEdge},
    {kAnyPosition, Assassin::kHideWallKey, Assassin::bhv_HideWall},
    {kAnyPosition, Assassin::kSlideInKey, Assassin::bhv_SlideIn},
    {kAnyPosition, Assassin::kSlideOutKey, Assassin::bhv_SlideOut},
};
} // namespace

// The rows have static storage, so a reference to them stays valid after the return.
Table Registry()
{
    return kRows;
}

} // namespace scripts::assassin
