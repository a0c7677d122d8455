/*
 * Ties the keys of the Sivrena model's behaviours to the functions that run them, from set-up and
 * start to fight, cinematic and messages, and hands them out as one table.
 */
#include "scripts/enemies/boss_fights/registry.h"

#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_model.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"

namespace scripts::boss_fights
{
namespace
{
// A behaviour needs its row here as well as its key and function in the model's headers. None of
// the rows is bound to a position.
constexpr Row kRows[] = {
    {kAnyPosition, Sivrena::kModeWatchKey, Sivrena::bhv_ModeWatch},
    {kAnyPosition, Sivrena::kInitKey, Sivrena::bhv_Init},
    {kAnyPosition, Sivrena::kStartKey, Sivrena::bhv_Start},
    {kAnyPosition, Sivrena::kRemoveKey, Sivrena::bhv_Remove},
    {kAnyPosition, Sivrena::kUpdateKey, Sivrena::bhv_Update},
    {kAnyPosition, Sivrena::kMonitorKey, Sivrena::bhv_Monitor},
    {kAnyPosition, Sivrena::kPlacementKey, Sivrena::bhv_Placement},
    {kAnyPosition, Sivrena::kSpecialKey, Sivrena::bhv_Special},
    {kAnyPosition, Sivrena::kIdleKey, Sivrena::bhv_Idle},
    {kAnyPosition, Sivrena::kFightKey, Sivrena::bhv_Fight},
    {kAnyPosition, Sivrena::kCinematicKey, Sivrena::bhv_Cinematic},
    {kAnyPosition, Sivrena::kMessagesKey, Sivrena::bhv_Messages},
};
} // namespace

// Returns the same constant rows on each call.
Table Registry()
{
    return kRows;
}

} // namespace scripts::boss_fights
